/*
 * Prints cubes by indexing "01-" with each variable's state, and deletes the owned cubes on
 * removal and clearing.
 */
#include "sat/cover.h"

std::string BoolCube::to_str() const {
  std::string out;
  out.reserve(num_vars());
  for (unsigned i = 0; i < num_vars(); ++i) out += "01-"[get_var(i)];
  return out;
}

void Cover::remove_cube(unsigned k) {
  delete cubes[k];
  cubes[k] = cubes.last();
  cubes.pop();
}

void Cover::clear() {
  for (BoolCube* c : cubes) delete c;
  cubes.clear();
}
