// listed_set: a set of small numbers below a bound fixed at construction, kept both as a flag
// per number and as the list of its members in the order they joined, so that emptying it costs
// its members and not the bound. Used to undo changes made to a few entries of large arrays. It
// owns its two arrays.
#pragma once

#include "core/dyn_arr.h"

class listed_set {
 public:
  dyn_arr<unsigned> list;  // the members, each once

  // The list has room for every number below the bound from the start, so that an insertion
  // never asks the heap block for its size.
  explicit listed_set(unsigned bound) {
    listed.extend(bound);
    for (unsigned char& b : listed) b = 0;
    list.reserve_bulk(bound);
  }
  bool contains(unsigned i) const { return listed[i] != 0; }
  void insert(unsigned i) {
    if (listed[i]) return;
    listed[i] = 1;
    list.append_reserved(i);
  }
  void clear() {
    for (unsigned i : list) listed[i] = 0;
    list.clear();
  }

 private:
  dyn_arr<unsigned char> listed;  // by number
};
