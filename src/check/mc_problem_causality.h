// mc_problem_templ: the direct neighbourhoods of an event and the causality formulas, which make
// every chosen event come with the producers of the tokens it consumes. Cut-off events are never
// constrained and never count as neighbours.
#pragma once

#include "check/mc_problem.h"

template <class P>
void mc_problem_templ<P>::neighbours(E* e, bool through_preset, bool to_producers, dyn_arr<E*>& out) {
  out.clear();
  for (C* c : through_preset ? e->preset : e->postset) {
    if (to_producers) {
      for (unsigned k = 0; k < c->preset_numit(); ++k)
        if (!producer(c, k)->is_cutoff()) out.append(producer(c, k));
    } else {
      for (E* f : c->postset)
        if (!f->is_cutoff()) out.append(f);
    }
  }
  if (out.empty()) return;
  out.template sort<cmp_numbers<E>>();
  out.template remove_duplicates<cmp_numbers<E>>();
}

template <class P>
void mc_problem_templ<P>::get_event_direct_predecessors(E* e, dyn_arr<E*>& out) {
  neighbours(e, true, true, out);
}

template <class P>
void mc_problem_templ<P>::get_event_direct_successors(E* e, dyn_arr<E*>& out) {
  neighbours(e, false, false, out);
}

template <class P>
void mc_problem_templ<P>::generate_causality_formula(ev_cond_group& g, clause_group cg) {
  dyn_arr<E*> causes;
  for (E* e : prefix->transitions) {
    if (e->is_cutoff()) continue;
    literal x = g.get_lit(ev_cond_group::EV_LITS, e->number - 1);
    if (x == literal::LITERAL_FALSE) continue;
    get_event_direct_predecessors(e, causes);
    for (E* p : causes) solver->add_clause(~x, g.get_lit(ev_cond_group::EV_LITS, p->number - 1), cg);
  }
}

template <class P>
void mc_problem_templ<P>::generate_causality_formula_linear(ev_cond_group& g, clause_group cg) {
  for (E* e : prefix->transitions) {
    if (e->is_cutoff()) continue;
    literal x = g.get_lit(ev_cond_group::EV_LITS, e->number - 1);
    for (C* c : e->preset) solver->add_clause(~x, generate_cond_plus_constraints(c, g, cg), cg);
  }
}
