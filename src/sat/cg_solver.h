// CGSolver: clause groups over one CaDiCaL solver. Each group that holds clauses of two or more
// literals gets a frozen selector variable s: its clauses reach CaDiCaL as (clause or s) and are
// switched on by assuming not-s; deleting the group adds the unit s for good. CGSolver also keeps
// its own copy of every clause (clause_store), from which it lists the active formula and
// propagates without search. Variables are numbered from 0 (CaDiCaL's v + 1) and never reused.
#pragma once

#include <cadical.hpp>

#include <cstdint>
#include <vector>

#include "sat/clause_store.h"
#include "sat/sat_types.h"
#include "sat/store_propagation.h"

// The number of a selector group inside a CGSolver; -1: none.
typedef int ClauseGroup;

class CGSolver {
 public:
  CGSolver();
  CGSolver(const CGSolver&) = delete;
  CGSolver& operator=(const CGSolver&) = delete;

  variable new_variable();
  unsigned num_vars() const { return unsigned(flags.size()); }

  // The caller's freeze flag; a variable also stays frozen in CaDiCaL while it is a live
  // selector or held by hold_frozen.
  void set_frozen(variable v, bool frozen);
  // Temporary freezing of the variables of the literals that are not frozen yet; release drops
  // exactly those holds.
  void hold_frozen(const lit_set& lits);
  void release_held();

  ClauseGroup new_clause_group();
  void delete_clause_group(ClauseGroup g);
  // Adds a clause of n >= 1 literals, to selector group g or, with g = -1, for good.
  void add_clause(const literal* lits, unsigned n, ClauseGroup g);

  // Appends the negated selector of every live group.
  void add_clause_group_assumptions(lit_set& assumptions) const;
  // Solves under the unit literals and the live groups: 1 satisfiable, 0 unsatisfiable, 4 when
  // CaDiCaL gave up. A model is copied at once; otherwise every value reads as unassigned.
  int solve(const lit_set& units);
  // CaDiCaL's preprocessing rounds (0: root-level propagation only) under no assumptions; the
  // copied model stays.
  void simplify(int rounds);
  // 1 true, 0 false, -1 unassigned (no model, or a variable created after the last solve).
  int value(variable v) const { return v < model.size() ? model[v] : -1; }
  void forget_model() { model.clear(); }

  // out becomes the active formula under the unit literals and the live groups: one record
  // (1, l) per literal they assume, imply by propagation or CaDiCaL fixed at the root, then one
  // record per remaining clause reduced by them; the lone record 0 when they conflict or the
  // formula is known to be unsatisfiable. Selector variables never appear.
  void get_active_clauses(const lit_set& units, lit_set& out) const;
  // s becomes the literals of the one-literal records of get_active_clauses, sorted, each once.
  void get_unit_literals(const lit_set& units, lit_set& s) const;

  // Live clauses of two or more literals (selector counted in each group clause) and the
  // literal occurrences in them.
  unsigned num_clauses() const { return store.live_clauses(); }
  unsigned num_literals() const { return store.live_literals(); }

 private:
  enum : uint8_t { USER_FROZEN = 1, HELD = 2, SELECTOR = 4, LIVE_SELECTOR = 8, CADICAL_FROZEN = 16 };
  static int dimacs(literal l) { return l.sign() ? -int(l.var() + 1) : int(l.var() + 1); }
  void sync_frozen(variable v);
  // Runs the propagation behind get_active_clauses; false on a conflict.
  bool propagate_units(const lit_set& units) const;

  CaDiCaL::Solver sat;
  std::vector<uint8_t> flags;   // by variable
  std::vector<variable> held;   // variables frozen by hold_frozen
  std::vector<variable> selectors;           // by group number; VARIABLE_UNINITIALIZED once deleted
  std::vector<ClauseGroup> live;             // live groups in no particular order
  std::vector<unsigned> live_pos;            // by group number: position in live
  std::vector<signed char> model;            // by variable, after a satisfiable solve
  std::vector<int> scratch;                  // a clause in CaDiCaL's numbering
  bool known_unsat = false;                  // unsatisfiable without any assumption
  clause_store store;
  mutable store_propagation prop;
  mutable lit_set seeds;
};
