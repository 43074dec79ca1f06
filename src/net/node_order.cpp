/*
 * Orders strings by length first and then by bytes, orders nodes by such names, and puts names
 * carrying "_L:" after their kind prefix ahead of all others.
 */
#include "net/node_order.h"

#include <cstring>

#include "net/tr_name_prefix.h"

bool cmp_strings::less(const std::string& a, const std::string& b) {
  // A length difference decides alone, so "b" precedes "ab".
  if (a.size() != b.size()) return a.size() < b.size();
  return memcmp(a.data(), b.data(), a.size()) < 0;
}

bool cmp_names::less(const nnl_entity* a, const nnl_entity* b) {
  return cmp_strings::less(a->get_name(), b->get_name());
}

static bool is_L_name(const std::string& name) { return name.compare(tr_name_prefix_length(name), 3, "_L:") == 0; }

bool cmp_names_L::less(const nnl_entity* a, const nnl_entity* b) {
  std::string x = a->get_name(), y = b->get_name();
  bool lx = is_L_name(x), ly = is_L_name(y);
  // Exactly one is an L name here, and that one comes first.
  if (lx != ly) return lx;
  return cmp_strings::less(x, y);
}
