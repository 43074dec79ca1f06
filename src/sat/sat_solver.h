// SAT_solver: the facade through which every SAT-based part of the library builds and solves
// formulas. It owns one back end, its list of clause groups, scratch space for clauses and an
// attached circuit (once a user attaches one). Clauses are folded as lit_set::normalize_clause
// folds them; every variable it creates is frozen at once. One thread at a time uses a facade;
// tot_SAT_time is shared by all of them.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/bit_array.h"
#include "core/dyn_arr.h"
#include "sat/sat_backend_choice.h"
#include "sat/sat_types.h"
#include "sat/sat_wrapper.h"
#include "sat/solver_circuit.h"
#include "sat/time_accumulator.h"

class BoolCube;
class Cover;

class SAT_solver {
 public:
  // Wall-clock time spent in back-end solves by every facade of the process.
  static time_accumulator tot_SAT_time;

  // kind 0 zChaff, 1 the clause-group back end; any other kind is warned about and the default
  // used. Allocates the three standing groups: slot 0 blocking clauses of enumeration, slot 1
  // per-query constraints, slot 2 the units of the minimum-cost search.
  SAT_solver(unsigned solver_kind, bool restrict_branching, bool store_cnf_formula);
  SAT_solver(const SAT_solver&) = delete;
  SAT_solver& operator=(const SAT_solver&) = delete;
  ~SAT_solver();

  // Empties the formula and the group list (and the circuit's tables; the circuit stays), then
  // allocates the three standing groups again.
  void reset();

  // ---- clause groups (addressed by their slot in groups) ----
  clause_group allocate_clause_group();
  // g must be in the group list; its slot then holds CLAUSE_GROUP_UNINITIALIZED. A group not in
  // the list is reported as an Error and nothing changes.
  void delete_clause_group(clause_group g);
  // Deletes g and puts a new group into its slot, which it returns (CLAUSE_GROUP_UNINITIALIZED,
  // with an Error, when g is not in the list).
  clause_group reallocate_clause_group(clause_group g);

  // ---- literals: fresh variables, frozen at once ----
  literal new_literal(bool no_branch);
  void add_new_literals(lit_set& s, unsigned n, bool no_branch);
  lit_set* new_literal_vector(unsigned n, bool no_branch);  // the caller deletes it

  // ---- clauses, folded (TRUE or a complementary pair drops the clause; FALSE and repeats
  // leave it); what is left, maybe nothing, goes to the back end ----
  void add_clause(std::initializer_list<literal> lits, clause_group g);  // at most eight
  void add_clause(literal a, clause_group g) { add_clause({a}, g); }
  void add_clause(literal a, literal b, clause_group g) { add_clause({a, b}, g); }
  void add_clause(literal a, literal b, literal c, clause_group g) { add_clause({a, b, c}, g); }
  void add_clause(const lit_set& lits, clause_group g);
  void add_clause(unsigned n, const literal* lits, clause_group g);
  // Each literal (negated when asked) as a unit clause of g: TRUE adds nothing, FALSE the empty
  // clause.
  void add_unit_clauses(unsigned n, const literal* lits, clause_group g, bool negate);

  // ---- solving and results ----
  // True when satisfiable. Dumps "formula.cnf" first when asked to; a back-end failure is
  // reported as an Error and answers false.
  bool solve(bool simplify, bool turn_off_simplification);
  int get_var_assignment(variable v) const { return backend->get_var_assignment(v); }
  int get_lit_assignment(literal l) const;
  // Checks the current assignment against the back end's clauses; reports a failure as an Error.
  void verify_solution();
  void print_SAT_assignment(FILE* f);
  void print_formula_statistics(FILE* f);
  // The back end's clauses in DIMACS form, variables numbered from 1.
  void print_formula(const std::string& path);

  // ---- enumeration and optimisation (enumeration.cpp); blocking clauses stay in g ----
  // Receives each projected model; the cube is valid only during the call.
  typedef void (*cube_callback)(const BoolCube& cube, void* data);
  // Calls back once per model projected on the literals (position i: variable i of the cube;
  // LITERAL_UNINITIALIZED is always don't care), at most cap times.
  void solve_all(const lit_set& projection, clause_group g, cube_callback callback, void* data, unsigned cap);
  // The models whose set of true (solve_min) or false (solve_max) projection literals is minimal:
  // one cube each, listing those literals at value 1 (0), every other position don't care.
  std::unique_ptr<Cover> solve_min(const lit_set& projection, clause_group g);
  std::unique_ptr<Cover> solve_max(const lit_set& projection, clause_group g);
  // The least cost, the last literal the most significant bit, into bits; false when the formula
  // is unsatisfiable. The decided bits stay fixed by unit clauses in the group of slot 2.
  bool solve_min_cost(const lit_set& cost, BitArray_templ<unsigned int>& bits);

  dyn_arr<clause_group> groups;  // by slot; CLAUSE_GROUP_UNINITIALIZED marks a deleted group
  literal scratch_clause[8];     // a short clause on its way to the back end
  lit_set scratch_set;           // a longer clause on its way to the back end
  std::unique_ptr<sat_wrapper> backend;
  bool restrict_branching;  // the gate encoder keeps its auxiliary variables out of branching
  bool store_cnf_formula;
  unsigned solver_kind;  // 0 zChaff, 1 the default
  bool uses_zchaff;
  std::unique_ptr<solver_circuit> circuit;  // null until a user attaches one; destroyed first

 private:
  void allocate_standing_groups();
  // The slot of g, or -1 after reporting the Error.
  int slot_of(clause_group g) const;
  // Folds lits[0..n) in place and hands what is left to the back end.
  void fold_and_add(literal* lits, unsigned n, clause_group g);
};
