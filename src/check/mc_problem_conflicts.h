// mc_problem_templ: conflict-freeness of a configuration, as at-most-one constraints over the
// events that consume (or, backward, produce) one condition, leaving out the constraints that
// another condition's constraint implies; and the events in direct conflict with an event.
#pragma once

#include "check/mc_problem.h"
#include "sat/cardinality.h"

template <class P>
void mc_problem_templ<P>::get_event_direct_conflicts(E* e, dyn_arr<E*>& out) {
  neighbours(e, true, false, out);
}

template <class P>
void mc_problem_templ<P>::get_event_direct_backward_conflicts(E* e, dyn_arr<E*>& out) {
  neighbours(e, false, true, out);
}

// A condition's constraint is left out when the condition has fewer than two neighbours that are
// not cut-offs, or when a later condition met in its scan (one sharing a neighbour with it) has a
// superset of its non-cut-off neighbours; conversely a later condition whose non-cut-off
// neighbours all are neighbours of this one is left out in favour of this one.
template <class P>
void mc_problem_templ<P>::mark_implied(BitArray& marks, bool forward) {
  const unsigned n = prefix->places.size();
  marks.resize(n);
  marks.clear();
  BitArray in_r(prefix->transitions.size());  // the neighbours of the condition scanned
  dyn_arr<C*> near;                           // the conditions that share a neighbour with it
  auto count = [forward](const C* c) { return forward ? c->postset.size() : c->preset_numit(); };
  auto at = [forward](const C* c, unsigned j) { return forward ? c->postset[j] : producer(c, j); };
  for (unsigned i = 0; i < n; ++i) {
    if (marks.test(i)) continue;
    C* r = prefix->places[i];
    if (count(r) < 2) {
      marks.set(i);
      continue;
    }
    near.clear();
    unsigned k = 0;
    for (unsigned j = 0; j < count(r); ++j) {
      E* f = at(r, j);
      if (f->is_cutoff()) continue;
      ++k;
      in_r.set(f->number - 1);
      near.append(forward ? f->preset : f->postset);
    }
    if (k < 2) {
      marks.set(i);
    } else {
      near.template sort<cmp_numbers<C>>();
      near.template remove_duplicates<cmp_numbers<C>>();
      for (C* c : near) {
        const unsigned b = c->number - 1;
        if (b <= i || marks.test(b)) continue;
        if (count(c) == 0) {
          marks.set(b);
          continue;
        }
        unsigned v = 0, u = 0;
        for (unsigned j = 0; j < count(c); ++j) {
          E* f = at(c, j);
          if (f->is_cutoff()) continue;
          ++v;
          if (!in_r.test(f->number - 1)) ++u;
        }
        if (u == 0) {
          marks.set(b);
        } else if (k + u == v) {
          marks.set(i);
          break;
        }
      }
    }
    for (unsigned j = 0; j < count(r); ++j) in_r.reset(at(r, j)->number - 1);
  }
}

template <class P>
void mc_problem_templ<P>::generate_at_most_one(ev_cond_group& g, clause_group cg, bool forward) {
  BitArray marks;
  mark_implied(marks, forward);
  lit_set lits;
  for (C* c : prefix->places) {
    if (marks.test(c->number - 1)) continue;
    lits.clear();
    const unsigned m = forward ? c->postset.size() : c->preset_numit();
    for (unsigned j = 0; j < m; ++j) {
      E* f = forward ? c->postset[j] : producer(c, j);
      if (!f->is_cutoff()) lits.append(g.get_lit(ev_cond_group::EV_LITS, f->number - 1));
    }
    card1(*solver, lits, cg);
  }
}

template <class P>
void mc_problem_templ<P>::mark_unnecessary_conditions(BitArray& marks) {
  mark_implied(marks, true);
}

template <class P>
void mc_problem_templ<P>::generate_conflict_formula_linear(ev_cond_group& g, clause_group cg) {
  generate_at_most_one(g, cg, true);
}

template <class P>
void mc_problem_templ<P>::mark_unnecessary_conditions_backward(BitArray& marks) {
  mark_implied(marks, false);
}

template <class P>
void mc_problem_templ<P>::generate_backward_conflict_formula_linear(ev_cond_group& g, clause_group cg) {
  generate_at_most_one(g, cg, false);
}
