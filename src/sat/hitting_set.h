// hitting_set_solver: a greedy solver for small hitting sets of a family of sets, generic over the
// element type (unsigned int, literal or variable, each compared and hashed as its 32-bit value).
// The solver owns the sets appended to it; it is filled, solved and emptied in one go and keeps
// its arrays for the next use.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/bit_array.h"
#include "core/dyn_arr.h"
#include "core/priority_queue.h"

template <class T>
class hitting_set_solver {
 public:
  typedef dyn_arr<T> element_set;

  hitting_set_solver() = default;
  hitting_set_solver(const hitting_set_solver&) = delete;
  hitting_set_solver& operator=(const hitting_set_solver&) = delete;
  ~hitting_set_solver() { reset(); }

  // Replaces out with the singletons (sorted, without repetition) followed by the elements chosen
  // greedily, most unhit sets first, until every set is hit; then empties the solver. A family
  // with an empty set has no hitting set: that is reported as an Error, out is left empty and the
  // result is false.
  bool solve_greedy(dyn_arr<T>& out);
  // Frees every set and empties the solver.
  void reset();

  // Filled by the caller: heap sets (the solver takes them over; none empty, no element twice in
  // one) and elements that must be in the result (repetitions allowed).
  dyn_arr<element_set*> sets;
  dyn_arr<T> singletons;

 private:
  struct entry {
    unsigned count;           // unhit sets holding the element: its bucket in the queue
    unsigned position;        // its place in that bucket
    dyn_arr<unsigned> containing;  // indices of the sets holding it, increasing
  };

  // The greedy step for a chosen element g (already out of the queue): its sets become hit, and
  // every other element of them moves one bucket down or, at count 0, leaves the index.
  void remove_element(T g);
  void enqueue(T e, entry& en);
  void dequeue(T e, const entry& en);

  BitArray hit;  // by set index: hit already
  unsigned unhit = 0;
  std::unordered_map<uint32_t, entry> index;
  dyn_arr<T> first_seen;  // the indexed elements in order of first appearance
  num_priority_queue<T> queue;
};
