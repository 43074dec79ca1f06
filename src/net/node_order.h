// Name orders of net nodes, as comparator classes for the heap sorts: cmp_strings (shorter
// first, then bytes), cmp_names (nodes by name) and cmp_names_L (transitions whose name without
// kind prefix starts with "_L:" first, then cmp_strings on the full names).
#pragma once

#include <string>

#include "net/nnl_entity.h"

struct cmp_strings {
  static bool less(const std::string& a, const std::string& b);
};

struct cmp_names {
  static bool less(const nnl_entity* a, const nnl_entity* b);
};

struct cmp_names_L {
  static bool less(const nnl_entity* a, const nnl_entity* b);
};
