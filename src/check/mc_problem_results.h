// mc_problem_templ: turning a satisfying assignment into stored solutions, replaying runs on the
// conditions, and the markings of the original net that runs and the prefix reach.
#pragma once

#include "check/check_messages.h"
#include "check/mc_problem.h"
#include "core/error.h"

// Collects, in the order of prefix->transitions, the events whose literal exists and is assigned
// 1. Uninitialized slots are skipped.
template <class P>
void mc_problem_templ<P>::store_trace(ev_cond_group& g, dyn_arr<E*>& path) const {
  path.clear();
  for (unsigned i = 0; i < prefix->transitions.size(); ++i) {
    literal l = g.peek_lit(ev_cond_group::EV_LITS, i);
    if (l != literal::LITERAL_UNINITIALIZED && solver->get_lit_assignment(l) == 1) path.append(prefix->transitions[i]);
  }
}

// Produces one path per group, at the group's index.
template <class P>
void mc_problem_templ<P>::store_traces(solution_paths<E>* s) const {
  s->clear_paths();
  for (unsigned i = 0; i < groups.size(); ++i) s->paths.append(new dyn_arr<E*>);
  for (unsigned i = 0; i < groups.size(); ++i) store_trace(*groups[i], *s->paths[i]);
}

template <class P>
void mc_problem_templ<P>::store_solution() {
  // A nonzero output_configurations option is passed to the solution.
  auto* s = new solution_paths<E>(options.get("output_configurations") != 0);
  store_traces(s);
  solutions.add_solution(s);
}

template <class P>
bool mc_problem_templ<P>::check_solution(const solution_paths<E>* s) const {
  for (const dyn_arr<E*>* path : s->paths)
    if (!check_safe_run(*path)) return false;
  return true;
}

// Replays the run on the conditions. Each preset condition must hold a token, and each postset
// condition must never have been marked, so a condition can be produced only once. For example, a
// run that consumes c1 and later produces c1 again fails. Failures and out-of-range numbers are
// reported through Error.
template <class P>
bool mc_problem_templ<P>::check_safe_run(const dyn_arr<E*>& run) const {
  const unsigned n = prefix->places.size();
  BitArray token(n), ever_marked(n);
  for (C* c : prefix->places)
    if (c->is_initially_marked()) {
      token.set(c->number - 1);
      ever_marked.set(c->number - 1);
    }
  auto fail = [](const C* c) {
    Error(safe_run_check(c->number));
    return false;
  };
  for (E* e : run) {
    for (C* c : e->preset) {
      if (c->number - 1u >= n || !token.test(c->number - 1)) return fail(c);
      token.reset(c->number - 1);
    }
    for (C* c : e->postset) {
      if (c->number - 1u >= n || token.test(c->number - 1) || ever_marked.test(c->number - 1)) return fail(c);
      token.set(c->number - 1);
      ever_marked.set(c->number - 1);
    }
  }
  return true;
}

// Markings are toggled rather than set. A place in a transition's preset only loses its token, and
// a place in both its preset and its postset is flipped twice and ends as it began.
template <class P>
void mc_problem_templ<P>::compute_final_marking(const dyn_arr<E*>& run, BitArray& marking) const {
  auto* net = prefix->get_original_net();
  marking.resize(net->places.size());
  marking.clear();
  for (auto* pl : net->places)
    if (pl->is_initially_marked()) marking.set(pl->number - 1);
  auto flip = [&](unsigned k) { marking.assign(k, !marking.test(k)); };
  for (E* e : run) {
    if (!e->label) continue;  // the virtual initial event fires no transition
    for (auto* pl : e->label->preset) flip(pl->number - 1);
    for (auto* pl : e->label->postset) flip(pl->number - 1);
  }
}

// Marks the place labelling each condition, except conditions whose single producer is a cut-off.
template <class P>
void mc_problem_templ<P>::compute_reachable_places(BitArray& places) {
  places.resize(prefix->get_original_net()->places.size());
  places.clear();
  for (C* c : prefix->places) {
    if (c->preset_numit() == 1 && producer(c, 0)->is_cutoff()) continue;
    places.set(c->label->number - 1);
  }
}
