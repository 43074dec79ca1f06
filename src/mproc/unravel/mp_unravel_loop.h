// MPbuilder: the unravelling loop. Base event after base event, the solver is reset and the main
// group describes configurations that contain the base event; per candidate transition every
// satisfying assignment (once corrected for cycles and cut-offs) gives a new mp-event, which is
// validated and queued, unless the configuration or firing it shows that the net is unsafe, which
// ends the build without result; so does a configuration of the finished merged process that
// holds two tokens on a place. The net loses its dead nodes for the build and gets them back at its end.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/bit_array.h"
#include "core/error.h"
#include "core/messages.h"
#include "mproc/unravel/mp_builder.h"
#include "net/mp_order.h"

namespace mp_unravel_detail {

inline bool verbose_above(int level) { return verbosity_level(-1) > level; }

// Compares object pointers by linear search, so two distinct mp-conditions of one place and depth
// never match.
template <class X>
bool holds(const dyn_arr<X*>& arr, const X* x) {
  return std::find(arr.begin(), arr.end(), x) != arr.end();
}

// Whether some entry of arr has consumers in the merged process.
template <class C>
bool any_consumed(const dyn_arr<C*>& arr) {
  return std::any_of(arr.begin(), arr.end(), [](const C* c) { return !c->postset.empty(); });
}
// Holds on an empty array, so an entry with an empty set passes this rule.
template <class C>
bool all_consumed(const dyn_arr<C*>& arr) {
  return std::all_of(arr.begin(), arr.end(), [](const C* c) { return !c->postset.empty(); });
}

}  // namespace mp_unravel_detail

// Transitions are renumbered by remove_dead_nodes, so the starved ones are gathered before it,
// while their arcs to the removed places still show, and marked afterwards under their new
// numbers.
template <class MP>
void MPbuilder<MP>::preprocess_net() {
  N* n = net();
  // A live transition that consumes a place taken out with the dead nodes loses that arc: it
  // could never fire, and without the arc it would look enabled. Such transitions are set aside.
  dyn_arr<T*> starved;
  for (T* t : n->transitions)
    for (PL* p : t->preset)
      if (p->preset.empty() && !p->is_initially_marked()) {
        starved.append(t);
        break;
      }
  n->remove_dead_nodes(false);
  dead_transitions.resize(n->transitions.size());
  dead_transitions.clear();
  // A starved transition that remove_dead_nodes took out itself fails the position check and gets
  // no bit.
  for (T* t : starved)
    if (t->number >= 1 && t->number <= n->transitions.size() && n->transitions[t->number - 1] == t)
      dead_transitions.set(t->number - 1);
  live_transitions.clear();
  for (T* t : n->transitions)
    if (!is_dead(t)) live_transitions.append(t);

  for (dyn_arr<T*>* l : successor_lists) delete l;
  successor_lists.clear();
  // One successor list per remaining transition, indexed by number minus one; a dead transition
  // keeps an empty list so the indexing stays aligned.
  for (T* t : n->transitions) {
    dyn_arr<T*>* l = new dyn_arr<T*>;
    if (!is_dead(t)) {
      t->compute_insertion_candidates(*l);
      // Filters out dead candidates in place, keeping their order, then cuts the tail.
      unsigned w = 0;
      for (T* u : *l)
        if (!is_dead(u)) (*l)[w++] = u;
      l->truncate(w);
    }
    successor_lists.append(l);
  }
}

// Only a marking of one is accepted; each marked place gets its first mp-condition, created if
// absent, numbered next in the prefix.
template <class MP>
bool MPbuilder<MP>::insert_init_marking() {
  MP* mp = this->prefix;
  for (PL* p : net()->places) {
    if (!p->is_initially_marked()) continue;
    if (p->get_init_marking() != 1) {
      Error(non_safe_ini_mark(p->get_name()));
      return false;
    }
    dyn_arr<C*>& l = conditions_of(p);
    if (l.empty()) l.append(new C(0, p, 1, 0));
    C* c = l[0];
    c->tokens = 1;
    c->number = mp->places.size() + 1;
    mp->add_place(c);
    if (mp_unravel_detail::verbose_above(2)) verbose_aux("\nAdding an initial mp-condition: %s", c->to_str().c_str());
  }
  return initial_firings_are_safe();
}

// Catches a second token reachable in one step from the initial marking. Example: p1 and p2 are
// marked, t1 moves p1 to q and t2 moves p2 to q; when t2 is reached it finds t1 among q's
// producers, their presets share no place, so both can fire and "t1,t2" is reported. If they
// shared p1 they would be in conflict and nothing is reported.
template <class MP>
bool MPbuilder<MP>::initial_firings_are_safe() const {
  using mp_unravel_detail::holds;
  auto enabled = [](const T* t) {
    return std::all_of(t->preset.begin(), t->preset.end(), [](PL* p) { return p->is_initially_marked(); });
  };
  auto unsafe = [](const PL* q, const std::string& trace) {
    Error(non_safe_net(q->get_name(), trace));
    return false;
  };
  // Per place, the initially enabled transitions that mark it without consuming it.
  std::vector<std::vector<T*>> producers(net()->places.size());
  for (T* t : live_transitions) {
    if (t->preset.empty() || !enabled(t)) continue;
    for (PL* q : t->postset) {
      // A place that t both consumes and produces keeps one token, so it cannot witness unsafety
      // here.
      if (holds(t->preset, q)) continue;
      if (q->is_initially_marked()) return unsafe(q, t->get_name());
      for (T* u : producers[q->number - 1]) {
        const bool concurrent =
            std::none_of(u->preset.begin(), u->preset.end(), [&](PL* p) { return holds(t->preset, p); });
        if (concurrent) return unsafe(q, u->get_name() + "," + t->get_name());
      }
      producers[q->number - 1].push_back(t);
    }
  }
  return true;
}

// Each mp-condition created here has number zero; it enters the prefix only when insert_event adds
// the event that produces it.
template <class MP>
void MPbuilder<MP>::insert_initially_enabled_transitions() {
  for (T* t : live_transitions) {
    if (t->preset.empty()) continue;  // refused by build_unravelling
    bool enabled = std::all_of(t->preset.begin(), t->preset.end(), [](PL* p) { return p->is_initially_marked(); });
    if (!enabled) continue;
    E* x = new E(0, t);
    for (PL* p : t->preset) {
      dyn_arr<C*>& l = conditions_of(p);
      if (l.empty()) l.append(new C(0, p, 1, 0));
      x->preset.append(l[0]);
    }
    x->preset.template sort<cmp_numbers<C>>();
    for (PL* q : t->postset) {
      // For a place in t's own preset the first mp-condition is the consumed one, so the product
      // is the second (d is 2); any other place gets its first.
      unsigned d = mp_unravel_detail::holds(t->preset, q) ? 2 : 1;
      dyn_arr<C*>& l = conditions_of(q);
      while (l.size() < d) l.append(new C(0, q, l.size() + 1, 0));
      x->postset.append(l[d - 1]);
    }
    queue.push_back(x);
    if (mp_unravel_detail::verbose_above(2)) verbose_aux("\nAdding an mp-event into the queue: %s", x->to_str().c_str());
  }
}

// A null entry in the queue is the "no base event" marker and inserts nothing.
template <class MP>
void MPbuilder<MP>::insert_event(E* x) {
  if (!x) return;
  MP* mp = this->prefix;
  x->number = mp->transitions.size() + 1;
  mp->add_transition(x);
  for (C* c : x->preset) c->postset.append(x);
  for (C* c : x->postset) {
    c->preset.append(x);
    // Number zero marks an mp-condition not yet in the prefix, so a condition shared by several
    // producers is added only once.
    if (c->number == 0) {
      c->number = mp->places.size() + 1;
      mp->add_place(c);
    }
  }
  // Sorted after the loop, so the conditions are added to the prefix in the order the event lists
  // them.
  x->postset.template sort<cmp_numbers<C>>();
  if (mp_unravel_detail::verbose_above(2)) verbose_aux("\nAdding an mp-event into the prefix: %s", x->to_str().c_str());
}

template <class MP>
typename MPbuilder<MP>::E* MPbuilder<MP>::extract_from_the_queue() {
  using namespace mp_unravel_detail;
  auto take = [this](typename std::list<E*>::iterator it) {
    E* e = *it;
    queue.erase(it);
    return e;
  };
  // With optimistic successors the queue is plain first-in first-out and may yield the null
  // marker.
  if (this->options.get("optimistic_successors")) return take(queue.begin());
  auto first = [&](auto rule) {
    for (auto it = queue.begin(); it != queue.end(); ++it)
      if (*it && rule(*it)) return it;
    return queue.end();
  };
  // Prefers an event whose preset is wholly consumed and whose postset is already partly consumed,
  // then one with its whole preset consumed.
  auto it = first([](E* x) { return any_consumed(x->postset) && all_consumed(x->preset); });
  if (it == queue.end()) it = first([](E* x) { return all_consumed(x->preset); });
  if (it != queue.end()) return take(it);
  // The postsets of the queued entries that nothing consumes yet.
  dyn_arr<C*> pending;
  // Null entries are skipped when collecting, so the marker contributes no pending conditions.
  for (E* x : queue)
    if (x && !any_consumed(x->postset)) pending.append(x->postset);
  auto meets_pending = [&](E* x) {
    return std::any_of(x->preset.begin(), x->preset.end(), [&](C* c) { return holds(pending, c); });
  };
  // Next come events that consume none of the pending conditions, then events whose own postset is
  // unconsumed; the last fallback is the head, which may be the null marker.
  it = first([&](E* x) { return any_consumed(x->postset) && !meets_pending(x); });
  if (it == queue.end()) it = first([&](E* x) { return !meets_pending(x); });
  if (it == queue.end()) it = first([](E* x) { return !any_consumed(x->postset); });
  if (it == queue.end()) it = queue.begin();
  return take(it);
}

template <class MP>
const dyn_arr<typename MPbuilder<MP>::T*>& MPbuilder<MP>::get_potential_successors(E* e) {
  // The full candidate set is used with no base event, or, when not optimistic, when the base
  // event's postset already has consumers; otherwise the reduced list of the base event's
  // transition.
  const bool full = !e || (!this->options.get("optimistic_successors") && mp_unravel_detail::any_consumed(e->postset));
  if (full) {
    if (mp_unravel_detail::verbose_above(3)) verbose_aux("\nUsing a FULL set of candidates");
    return live_transitions;
  }
  if (!this->options.get("optimistic_successors") && mp_unravel_detail::verbose_above(3))
    verbose_aux("\nUsing a REDUCED set of candidates");
  return *successor_lists[e->label->number - 1];
}

template <class MP>
void MPbuilder<MP>::finish() {
  MP* mp = this->prefix;
  // The dead nodes come back before the sorts, so the prefix is ordered against the restored net.
  net()->restore_dead_nodes();
  mp->template sort_places<cmp_MPconditions<C>>();
  mp->sort_transition_prepostsets();
  mp->template sort_transitions<cmp_MPevents<E>>();
  mp->sort_place_prepostsets();
  for (E* e : mp->transitions) e->correspondent.reset();
}

template <class MP>
bool MPbuilder<MP>::presets_accepted() const {
  // Every transition of the model consumes something; the reader refuses such nets too.
  dyn_arr<T*> sourceless;
  // Every sourceless transition is gathered so that one error names them all.
  for (T* t : net()->transitions)
    if (t->preset.empty()) sourceless.append(t);
  if (sourceless.empty()) return true;
  Error(empty_tr_preset(sourceless.size(), name_string(sourceless)));
  return false;
}

// Empties the per-place lists but not the list objects; on refusal the prefix is kept in discarded
// and the caller gets null.
template <class MP>
MP* MPbuilder<MP>::hand_out(bool accepted) {
  release_unbuilt_nodes();
  for (dyn_arr<C*>* l : place_conditions) l->truncate(0);
  if (accepted) return this->prefix;
  discarded = this->prefix;
  return nullptr;
}

template <class MP>
MP* MPbuilder<MP>::build_unravelling() {
  using namespace mp_unravel_detail;
  MP* mp = this->prefix;
  N* n = net();
  // Nothing is built for a net with a sourceless transition, so the queue and solver are never
  // touched then.
  if (!presets_accepted()) return hand_out(false);

  preprocess_net();
  for (unsigned i = 0; i < n->places.size(); ++i) place_conditions.append(new dyn_arr<C*>);
  if (!insert_init_marking()) {
    finish();
    return hand_out(false);
  }
  insert_initially_enabled_transitions();
  print_runing_statistics();

  const bool optimistic = this->options.get("optimistic_successors") != 0;
  const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
  SAT_solver& s = *this->solver;
  ev_cond_group* main = nullptr;
  bool stop = false;
  bool unsafe = false;  // an extension would have put a second token on a place
  while (!stop && !queue.empty()) {
    E* e = extract_from_the_queue();
    // The base event enters the prefix before its group is built, so the constraints for this
    // round include it.
    insert_event(e);
    if (verbose_above(2)) {
      if (e)
        verbose_aux("\nBase event: %s", e->to_str().c_str());
      else
        verbose_aux("\nNo base event");
    }
    print_runing_statistics();
    const dyn_arr<T*>& candidates = get_potential_successors(e);
    if (candidates.empty()) continue;

    // The main group is rebuilt for each base event because the prefix has grown; backup marks the
    // state that each candidate's rollback returns to.
    s.reset();
    delete main;
    main = new ev_cond_group("ec_group_main", s, mp->transitions.size(), mp->places.size(), n->places.size(),
                             n->transitions.size(), 0, false);
    generate_transition_independent_constraints(*main, e, persistent);
    if (this->lazy()) this->acyclic_generator.re_init(*main, persistent);
    rebind_cutoff_generator(*main, persistent);
    define_marked_conditions(*main, persistent);
    main->backup();
    if (error_level(0) >= 2) break;

    bool cut_short = false;
    for (T* t : candidates) {
      if (!may_follow(t, e)) continue;
      if (verbose_above(3)) {
        if (e)
          verbose_aux("\nTrying to insert an instance of T%u:%s after the base event: e%u(T%u:%s)", t->number,
                      t->get_name().c_str(), e->number, e->label->number, e->label->get_name().c_str());
        else
          verbose_aux("\nTrying to insert an instance of T%u:%s witout base event", t->number, t->get_name().c_str());
      }
      generate_enabling_constraint(*main, e, t, candidate_group());
      generate_lconf_constraint_external(*main, t, candidate_group());
      generate_nonredundancy_constraints(*main, t, candidate_group());
      if (error_level(0) >= 2) {
        stop = true;
        break;
      }
      // Each satisfying assignment is first corrected; a correction adds clauses and asks again,
      // and only an uncorrected answer is checked for safety and turned into an extension. The
      // nonredundancy clause then excludes that extension, so the loop ends when the solver finds
      // no further one.
      for (;;) {
        if (!solve_reporting()) break;
        if (error_level(0) >= 2) break;
        bool corrected = generate_correction_constraints(*main);
        if (error_level(0) >= 2) break;
        if (corrected) continue;
        if (!extension_is_safe(*main, t)) {
          unsafe = true;
          break;
        }
        E* x = extract_possible_extension(*main, t);
        if (!check_solution_mp(*main, e, x)) report_comparison_error(*main, x);
        queue.push_back(x);
        if (verbose_above(2)) verbose_aux("\nAdding an mp-event into the queue: %s", x->to_str().c_str());
        print_runing_statistics();
        generate_nonredundancy_constraint(*main, x, candidate_group());
        if (error_level(0) >= 2) break;
      }
      if (error_level(0) >= 2) {
        stop = true;
        break;
      }
      // The candidate's clauses are dropped and the main group restored before the next candidate
      // is tried.
      this->reallocate_clause_group(candidate_group());
      main->rollback();
      if (error_level(0) >= 2) {
        stop = true;
        break;
      }
      // Without a base event the round stops at the first candidate that queued something, so that
      // event becomes the next base.
      if (!e && !queue.empty()) {
        cut_short = true;
        break;
      }
    }
    if (stop || cut_short || !queue.empty()) continue;
    // With optimistic successors a null marker is queued when a round leaves the queue empty,
    // forcing one more round over the full candidate set.
    if (optimistic && e) queue.push_back(nullptr);
  }
  delete main;
  main = nullptr;
  // Unsafety that no search met: two tokens on a place in a configuration that is not the
  // history of an extension found.
  if (!unsafe && error_level(0) < 2) {
    // Cut-off flags are cleared because merged_process_is_safe leaves cut-off events out of its
    // producer count.
    for (E* x : mp->transitions) x->set_cutoff(false);
    unsafe = !merged_process_is_safe();
  }
  finish();
  return hand_out(!unsafe);
}

// For each preset place, the latest mp-condition already in the prefix is taken (one still
// numbered zero is skipped); t is refused when a place has none or when that condition is consumed
// by the base event.
template <class MP>
bool MPbuilder<MP>::may_follow(T* t, E* e) const {
  if (is_dead(t)) return false;
  for (PL* p : t->preset) {
    const dyn_arr<C*>& l = conditions_of(p);
    if (l.empty()) return false;
    C* c = l.last();
    if (c->number == 0) {
      if (l.size() == 1) return false;
      c = l[l.size() - 2];
    }
    if (e && mp_unravel_detail::holds(e->preset, c)) return false;
  }
  return true;
}

template <class MP>
bool MPbuilder<MP>::solve_reporting() {
  SAT_solver& s = *this->solver;
  print_instance_size(s);
  // The time printed is the growth of the process-wide SAT total across this single call.
  const double before = SAT_solver::tot_SAT_time.total_seconds();
  bool sat = s.solve(true, true);
  print_message(stderr, " %s time=%.2f sec", sat ? "SAT" : "UNSAT", SAT_solver::tot_SAT_time.total_seconds() - before);
  return sat;
}
