// mc_problem_templ: whole configuration groups: the encoding of a configuration (causal closure,
// then conflict-freeness), the inclusion of one group's configuration in another's, and the
// literals of a list of events.
#pragma once

#include "check/mc_problem.h"

template <class P>
void mc_problem_templ<P>::add_event_group(ev_cond_group& g, clause_group cg) {
  generate_causality_formula_linear(g, cg);
  generate_conflict_formula_linear(g, cg);
}

template <class P>
void mc_problem_templ<P>::generate_inclusion_constraints_symmetric(ev_cond_group& a, ev_cond_group& b,
                                                                   clause_group cg) {
  for (E* e : prefix->transitions) {
    if (e->is_cutoff()) continue;
    literal in_b = b.get_lit(ev_cond_group::EV_LITS, e->number - 1);
    literal in_a = a.get_lit(ev_cond_group::EV_LITS, e->number - 1);
    solver->add_clause(~in_a, in_b, cg);
  }
}

template <class P>
void mc_problem_templ<P>::compute_evset_lits(ev_cond_group& g, const dyn_arr<E*>& events, lit_set& out) {
  out.clear();
  out.reserve_bulk(events.size());
  for (E* e : events) out.append(g.get_lit(ev_cond_group::EV_LITS, e->number - 1));
}
