// sat_wrapper: the interface through which the solver facade (and the few users that reach past
// it) talks to one SAT back end: variables, clause groups, clauses, solving, assignments, formula
// queries and iteration over variables and clauses. The facade owns its back end; iterators
// handed out by variables_begin and clauses_begin belong to the caller, who deletes them.
#pragma once

#include "sat/sat_types.h"

// Result codes of sat_wrapper::solve.
enum sat_result : int {
  SAT_RESULT_UNSAT = 0,
  SAT_RESULT_SAT = 1,
  SAT_RESULT_TIMEOUT = 2,
  SAT_RESULT_MEMORY_OUT = 3,
  SAT_RESULT_ERROR = 4,
};

// Walks the back end's variables; exhausted when current is VARIABLE_UNINITIALIZED.
class variables_iterator_info {
 public:
  variable current = variable::VARIABLE_UNINITIALIZED;
  virtual void next() = 0;
  virtual ~variables_iterator_info() {}
};

// Walks the back end's clauses; exhausted when lits is null. The literals stay valid until the
// next call of next.
class clauses_iterator_info {
 public:
  unsigned length = 0;
  const literal* lits = nullptr;
  virtual void next() = 0;
  virtual ~clauses_iterator_info() {}
};

class sat_wrapper {
 public:
  virtual ~sat_wrapper() {}

  // A new variable; with no_branch the solver is asked never to decide on it.
  virtual variable new_variable(bool no_branch) = 0;
  // A frozen variable is never removed by the back end's preprocessing.
  virtual void set_frozen(variable v, bool frozen) = 0;
  // Unfreezes the variables the back end froze itself (never those frozen by set_frozen).
  virtual void thaw() = 0;
  // A new, empty group; CLAUSE_GROUP_UNINITIALIZED when none can be allocated.
  virtual clause_group new_clause_group() = 0;
  // Removes the group with all its clauses, unit clauses included.
  virtual void delete_clause_group(clause_group g) = 0;
  // Adds the clause of n literals (n = 0: the empty clause) to g, or for good with
  // CLAUSE_GROUP_PERSISTENT.
  virtual void add_clause(unsigned n, const literal* lits, clause_group g) = 0;
  // Preprocesses the current formula; turn_off asks to switch preprocessing off afterwards.
  virtual void simplify_instance(bool turn_off) = 0;
  virtual variables_iterator_info* variables_begin() = 0;  // caller deletes
  virtual clauses_iterator_info* clauses_begin() = 0;      // caller deletes
  // s becomes the literals of the unit clauses the back end knows.
  virtual void get_unit_clauses(lit_set& s) const = 0;
  // s becomes the active formula, one record per clause: its length, then its literals.
  virtual void get_active_clauses(lit_set& s) = 0;
  // Drops the whole formula; the back end then behaves like a new one.
  virtual void reset() = 0;
  // Solves the persistent clauses and those of all live groups: a sat_result code.
  virtual int solve(bool simplify, bool turn_off_simplification) = 0;
  // After a satisfiable solve: 1 true, 0 false, -1 unassigned.
  virtual int get_var_assignment(variable v) const = 0;
  virtual int num_variables() const = 0;
  virtual int num_clauses() const = 0;
  virtual int num_literals() const = 0;
};
