/*
 * Default implicitness test and Graphviz marking text shared by every node.
 */
#include "net/pro_node.h"

bool pro_node::is_implicit(bool ignore_marking) const {
  if (!ignore_marking && is_initially_marked()) return false;
  return preset_numit() == 1 && postset_numit() == 1;
}

std::string pro_node::get_dot_marking(const dot_options&) const {
  unsigned m = get_init_marking();
  // Example: 2 tokens give "**", 5 give "(5)".
  if (m <= 3) return std::string(m, '*');
  return "(" + std::to_string(m) + ")";
}
