// MPbuilder: the clauses of the extension search over the main group G. A satisfying assignment
// selects a configuration that contains the base event, enables a new instance of the candidate
// transition (every maximal mp-event feeds it) and yields no mp-event already built or queued;
// extract_possible_extension then reads the new mp-event off the assignment.
#pragma once

#include <algorithm>

#include "mproc/unravel/mp_builder.h"

template <class MP>
void MPbuilder<MP>::generate_transition_independent_constraints(ev_cond_group& g, E* e, clause_group cg) {
  MP* mp = this->prefix;
  // Without a base event nothing is excluded: marks a previous base event left would hide
  // mp-events the configuration may hold.
  for (E* x : mp->transitions) x->set_cutoff(false);
  if (e) {
    dyn_arr<E*> d, backward;
    this->get_event_direct_conflicts(e, d);
    this->get_event_direct_backward_conflicts(e, backward);
    // Direct and backward conflicts are merged and deduplicated; once flagged, add_event_group
    // leaves them out of the group.
    d.append(backward);
    d.template sort<cmp_numbers<E>>();
    d.remove_duplicates();
    for (E* x : d) x->set_cutoff(true);
    // The conflict lists may contain e itself, so its flag is cleared after the loop.
    e->set_cutoff(false);
    // Fixing this literal true puts the base event into every satisfying configuration.
    g.set_lit(ev_cond_group::EV_LITS, e->number - 1, literal::LITERAL_TRUE);
  }
  this->add_event_group(g, cg);
}

template <class MP>
void MPbuilder<MP>::generate_enabling_constraint(ev_cond_group& g, E* e, T* t, clause_group cg) {
  for (PL* p : t->preset) {
    // A condition of e labelled p that nothing consumes is marked whenever e is in, so p needs no
    // clause.
    if (e && std::any_of(e->postset.begin(), e->postset.end(),
                         [p](C* c) { return c->label == p && c->postset.empty(); }))
      continue;
    dyn_arr<C*> l(conditions_of(p));
    // A trailing condition numbered 0 was appended by extract_possible_extension for an unbuilt
    // mp-event and stays out of the marking clause.
    if (!l.empty() && l.last()->number == 0) l.truncate(l.size() - 1);
    this->solver->add_clause(this->generate_place_constraints(p, l, g, cg), cg);
  }
}

template <class MP>
void MPbuilder<MP>::define_marked_conditions(ev_cond_group& g, clause_group cg) {
  // Only the definitions of the postset condition literals matter here; the returned literals are
  // dropped.
  for (E* x : this->prefix->transitions)
    if (!x->is_cutoff())
      for (C* b : x->postset) this->generate_cond_constraints(b, g, cg);
}

template <class MP>
void MPbuilder<MP>::generate_lconf_constraint_external(ev_cond_group& g, T* t, clause_group cg) {
  dyn_arr<PL*> consumed(t->preset);
  consumed.template sort<cmp_numbers<PL>>();
  lit_set clause;
  // Each unflagged x whose transition produces no place t consumes gets the clause "x implies an
  // unmarked postset condition", so x cannot be maximal; overlap needs both lists sorted.
  for (E* x : this->prefix->transitions) {
    if (x->is_cutoff()) continue;
    dyn_arr<PL*> produced(x->label->postset);
    produced.template sort<cmp_numbers<PL>>();
    if (produced.template overlap<cmp_numbers<PL>>(consumed)) continue;
    clause.clear();
    clause.append(~g.get_lit(ev_cond_group::EV_LITS, x->number - 1));
    for (C* b : x->postset) clause.append(~this->generate_cond_constraints(b, g, cg));
    this->solver->add_clause(clause, cg);
  }
}

template <class MP>
void MPbuilder<MP>::generate_nonredundancy_constraint(ev_cond_group& g, E* x, clause_group cg) {
  // The clause fails only when every preset condition of x is marked and, for each postset
  // condition b, the plus literal of the condition one depth below holds while b's own does not;
  // depth 3 reads index 1.
  lit_set clause;
  for (C* b : x->preset) clause.append(~this->generate_cond_constraints(b, g, cg));
  for (C* b : x->postset) {
    if (b->depth > 1) clause.append(~this->generate_cond_plus_constraints(conditions_of(b->label)[b->depth - 2], g, cg));
    if (b->number != 0) clause.append(this->generate_cond_plus_constraints(b, g, cg));
  }
  this->solver->add_clause(clause, cg);
}

template <class MP>
void MPbuilder<MP>::generate_nonredundancy_constraints(ev_cond_group& g, T* t, clause_group cg) {
  for (E* x : this->prefix->transitions)
    if (x->label == t) generate_nonredundancy_constraint(g, x, cg);
  // Queued mp-events count too, so an extension already waiting is not found again; null entries
  // are skipped.
  for (E* x : queue)
    if (x && x->label == t) generate_nonredundancy_constraint(g, x, cg);
}

template <class MP>
bool MPbuilder<MP>::chosen(ev_cond_group& g, const E* x) const {
  // An mp-event numbered 0 or flagged is never chosen, nor is one whose literal was never created.
  if (x->number == 0 || x->is_cutoff()) return false;
  literal l = g.peek_lit(ev_cond_group::EV_LITS, x->number - 1);
  return l != literal::LITERAL_UNINITIALIZED && this->solver->get_lit_assignment(l) == 1;
}

template <class MP>
typename MPbuilder<MP>::E* MPbuilder<MP>::extract_possible_extension(ev_cond_group& g, T* t) {
  auto none_chosen = [&](const dyn_arr<E*>& events) {
    return std::none_of(events.begin(), events.end(), [&](const E* y) { return chosen(g, y); });
  };
  E* x = new E(0, t);
  // Each preset place takes its first condition that no chosen mp-event consumes.
  for (PL* p : t->preset)
    for (C* c : conditions_of(p))
      if (none_chosen(c->postset)) {
        x->preset.append(c);
        break;
      }
  x->preset.template sort<cmp_numbers<C>>();
  for (PL* q : t->postset) {
    dyn_arr<C*>& l = conditions_of(q);
    C* next = nullptr;
    for (C* c : l)
      if (c->tokens == 0 && none_chosen(c->preset)) {
        next = c;
        break;
      }
    // With no free condition, a new one at the next depth (last depth 2 gives 3, an empty list
    // gives 1) is appended, numbered 0.
    if (!next) {
      next = new C(0, q, l.empty() ? 1 : l.last()->depth + 1, 0);
      l.append(next);
    }
    x->postset.append(next);
  }
  return x;
}
