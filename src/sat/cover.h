// Two-level Boolean covers: a BoolCube is a product term over n numbered variables, a Cover a sum
// of such cubes over one fixed number of variables. A Cover owns its cubes and deletes them when
// it is emptied or destroyed.
#pragma once

#include <memory>
#include <string>

#include "core/bit_array.h"
#include "core/dyn_arr.h"

// Two bits per variable i: bit 2i is the don't-care flag, bit 2i + 1 the value. (1, 1) never
// occurs.
class BoolCube : public BitArray_templ<unsigned int> {
 public:
  // The state of one variable; the numbers are those of a CUDD cube entry.
  enum : unsigned { CUBE_VALUE_0 = 0, CUBE_VALUE_1 = 1, CUBE_DONT_CARE = 2 };

  // n variables, each at value 0.
  explicit BoolCube(unsigned n) : BitArray_templ<unsigned int>(2 * n) {}

  unsigned num_vars() const { return size() / 2; }
  unsigned get_var(unsigned i) const {
    return test(2 * i) ? CUBE_DONT_CARE : test(2 * i + 1) ? CUBE_VALUE_1 : CUBE_VALUE_0;
  }
  void set_var(unsigned i, unsigned state) {
    assign(2 * i, state == CUBE_DONT_CARE);
    assign(2 * i + 1, state == CUBE_VALUE_1);
  }
  void set_dont_care(unsigned i) { set_var(i, CUBE_DONT_CARE); }
  void set_value(unsigned i, bool value) { set_var(i, value ? CUBE_VALUE_1 : CUBE_VALUE_0); }

  // One character per variable: '0', '1', or '-' for don't care.
  std::string to_str() const;
};

class Cover {
 public:
  explicit Cover(unsigned nvars) : nvars(nvars) {}
  Cover(const Cover&) = delete;
  Cover& operator=(const Cover&) = delete;
  ~Cover() { clear(); }

  unsigned num_vars() const { return nvars; }
  // Only for an empty cover: every cube has the cover's number of variables.
  void set_num_vars(unsigned n) { nvars = n; }
  unsigned num_cubes() const { return cubes.size(); }
  BoolCube& operator[](unsigned k) { return *cubes[k]; }
  const BoolCube& operator[](unsigned k) const { return *cubes[k]; }

  // Takes ownership of c, a heap cube over num_vars() variables.
  void append(BoolCube* c) { cubes.append(c); }
  // Deletes cube k and moves the last cube into its place: the order is not kept.
  void remove_cube(unsigned k);
  // Deletes every cube.
  void clear();

  // The complement as a new cover, by the minimiser's general complementation, or, for a unate
  // cover, by its unate complementation (boolmin.cpp).
  std::unique_ptr<Cover> complement() const;
  std::unique_ptr<Cover> complement_unate() const;

  dyn_arr<BoolCube*> cubes;  // owned; changed only through append, remove_cube and clear

 private:
  unsigned nvars;
};
