// mc_problem_mp: the formula that makes a group's literals select a configuration of the merged
// process, and its no-gap clauses: one binary clause per pair of depth-adjacent mp-conditions of a
// place, the chain of depths covered transitively.
#pragma once

#include "mproc/mc_problem_mp.h"
#include "net/mp_order.h"

template <class MP>
dyn_arr<typename mc_problem_mp<MP>::C*> mc_problem_mp<MP>::conditions_by_place() const {
  dyn_arr<C*> sorted(this->prefix->places);
  sorted.template sort<cmp_MPconditions<C>>();
  return sorted;
}

template <class MP>
void mc_problem_mp<MP>::add_event_group(ev_cond_group& g, clause_group cg) {
  add_configuration_formula(g, cg, this->options.get("backward_conflict_constraints") != 0);
}

template <class MP>
void mc_problem_mp<MP>::add_configuration_formula(ev_cond_group& g, clause_group cg, bool backward) {
  this->generate_causality_formula_linear(g, cg);
  this->generate_conflict_formula_linear(g, cg);
  if (backward) this->generate_backward_conflict_formula_linear(g, cg);
  generate_nogap_formula(g, cg);
  if (!lazy()) {
    acyclic_generator.re_init(g, cg);
    acyclic_generator.run();
  }
}

template <class MP>
void mc_problem_mp<MP>::generate_nogap_formula(ev_cond_group& g, clause_group cg) {
  if (this->prefix->places.empty()) return;
  dyn_arr<C*> sorted = conditions_by_place();
  for (unsigned i = 1; i < sorted.size(); ++i) {
    if (sorted[i]->label->number != sorted[i - 1]->label->number) continue;
    literal deeper = this->generate_cond_plus_constraints(sorted[i], g, cg);
    literal shallower = this->generate_cond_plus_constraints(sorted[i - 1], g, cg);
    this->solver->add_clause(~deeper, shallower, cg);
  }
}
