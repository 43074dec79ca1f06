// Writing to a back end directly in the back-end tests: clauses given as literal lists and
// fresh variables.
#pragma once

#include <initializer_list>
#include <vector>

#include "sat/sat_wrapper.h"
#include "support/sat_names.h"

inline void add(sat_wrapper& w, std::initializer_list<literal> c, clause_group g) {
  lit_set s(c.begin(), unsigned(c.size()));
  w.add_clause(s.size(), s.data(), g);
}

inline std::vector<variable> make_vars(sat_wrapper& w, unsigned n) {
  std::vector<variable> v;
  for (unsigned i = 0; i < n; ++i) v.push_back(w.new_variable(false));
  return v;
}
