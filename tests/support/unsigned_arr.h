// Arrays of numbers in tests: a dyn_arr built from a list, and a dyn_arr's contents as a vector for comparisons.
// Both hand back values the caller owns.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/dyn_arr.h"

inline dyn_arr<unsigned> arr_of(std::initializer_list<unsigned> l) {
  dyn_arr<unsigned> a;
  for (unsigned x : l) a.append(x);
  return a;
}

inline std::vector<unsigned> values_of(const dyn_arr<unsigned>& a) { return std::vector<unsigned>(a.begin(), a.end()); }
