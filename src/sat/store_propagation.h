// store_propagation: unit propagation without search over the live clauses of a clause_store,
// with two watched literals: which literals a set of seed literals implies, and what remains of
// the formula under them. The object keeps only scratch space between runs.
#pragma once

#include <vector>

#include "sat/clause_store.h"
#include "sat/sat_types.h"

class store_propagation {
 public:
  // Assigns the seeds in order, then the live unit clauses, then propagates over the live
  // clauses to a fixpoint. False on a conflict (the trail then stops short). Every literal of
  // the seeds and the store must belong to a variable below num_vars.
  bool run(const clause_store& store, unsigned num_vars, const literal* seeds, unsigned n);

  // Literals assigned by the last run, each once, in order of assignment.
  const std::vector<literal>& trail() const { return assigned; }
  // 1 true, 0 false, -1 unassigned under the last run.
  int value(literal l) const { return val[l] == 0 ? -1 : val[l] > 0; }

  // Appends to out one record (length, literals) per live clause that the last run neither
  // satisfied nor emptied, its false literals left out, in the store's order.
  void append_reduced(const clause_store& store, lit_set& out) const;

 private:
  bool assign(literal l);
  bool propagate();

  std::vector<signed char> val;              // by literal: 1 true, -1 false, 0 unassigned
  std::vector<literal> assigned;             // the trail
  std::vector<literal> work;                 // per clause of two or more: length, literals
  std::vector<std::vector<unsigned>> watch;  // by literal: offsets in work of clauses watching it
};
