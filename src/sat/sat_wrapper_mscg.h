// sat_wrapper_mscg_unit: the default back end. Clause groups over a CGSolver: a group's clauses
// of two or more literals go to its selector group (made on the group's first such clause), its
// unit clauses are kept here and passed as assumptions, and a group that received the empty
// clause is only remembered (while it lives, every solve is unsatisfiable). Owns its CGSolver.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "sat/cg_solver.h"
#include "sat/sat_wrapper.h"

class sat_wrapper_mscg_unit : public sat_wrapper {
 public:
  sat_wrapper_mscg_unit();
  ~sat_wrapper_mscg_unit() override;

  variable new_variable(bool no_branch) override;
  void set_frozen(variable v, bool frozen) override;
  void thaw() override;
  clause_group new_clause_group() override;
  void delete_clause_group(clause_group g) override;
  void add_clause(unsigned n, const literal* lits, clause_group g) override;
  void simplify_instance(bool turn_off) override;
  variables_iterator_info* variables_begin() override;
  clauses_iterator_info* clauses_begin() override;
  void get_unit_clauses(lit_set& s) const override;
  void get_active_clauses(lit_set& s) override;
  void reset() override;
  int solve(bool simplify, bool turn_off_simplification) override;
  int get_var_assignment(variable v) const override;
  int num_variables() const override;
  int num_clauses() const override;
  int num_literals() const override;

 private:
  // The unit literals of all groups, group after group in ascending order of the groups.
  void gather_assumptions(lit_set& out) const;
  bool valid_clause(unsigned n, const literal* lits) const;

  std::unique_ptr<CGSolver> solver;
  std::unordered_set<int> empty_clause_groups;  // PERSISTENT included when it got the empty clause
  std::map<int, lit_set> unit_clauses;          // by group, in order of addition
  std::unordered_map<int, ClauseGroup> group_mapping;
  unsigned group_counter = 0;
  bool simplification = true;  // off after a solve or simplification asked to turn it off
  lit_set assumptions;
};
