// A SAT back end that hands every call on to the back end it owns, for test and benchmark back
// ends that watch or change a few of the calls and leave the rest to a real solver.
#pragma once

#include <memory>
#include <utility>

#include "sat/sat_wrapper.h"

class forwarding_backend : public sat_wrapper {
 public:
  explicit forwarding_backend(std::unique_ptr<sat_wrapper> wrapped) : inner(std::move(wrapped)) {}

  variable new_variable(bool no_branch) override { return inner->new_variable(no_branch); }
  void set_frozen(variable v, bool frozen) override { inner->set_frozen(v, frozen); }
  void thaw() override { inner->thaw(); }
  clause_group new_clause_group() override { return inner->new_clause_group(); }
  void delete_clause_group(clause_group g) override { inner->delete_clause_group(g); }
  void add_clause(unsigned n, const literal* lits, clause_group g) override { inner->add_clause(n, lits, g); }
  void simplify_instance(bool turn_off) override { inner->simplify_instance(turn_off); }
  variables_iterator_info* variables_begin() override { return inner->variables_begin(); }
  clauses_iterator_info* clauses_begin() override { return inner->clauses_begin(); }
  void get_unit_clauses(lit_set& s) const override { inner->get_unit_clauses(s); }
  void get_active_clauses(lit_set& s) override { inner->get_active_clauses(s); }
  void reset() override { inner->reset(); }
  int solve(bool simplify, bool turn_off) override { return inner->solve(simplify, turn_off); }
  int get_var_assignment(variable v) const override { return inner->get_var_assignment(v); }
  int num_variables() const override { return inner->num_variables(); }
  int num_clauses() const override { return inner->num_clauses(); }
  int num_literals() const override { return inner->num_literals(); }

 protected:
  std::unique_ptr<sat_wrapper> inner;
};
