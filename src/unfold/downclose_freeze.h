// downclose_freeze: the co-set search of the possible-extensions computer. It freezes, level by
// level, the conditions that can no longer join the co-set being built (the causal past of what
// was chosen, and what lies in conflict with it or in its future) and keeps per place the number
// of conditions still free. One instance per worker thread; it owns its marks, stacks and free
// counts, and the place counts only when it made them itself. The prefix is only read; its
// conditions need not have a producer (the initial ones have the virtual initial event while the
// unfolder runs, and none after).
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/dyn_arr.h"
#include "core/listed_set.h"
#include "unfold/standing_freeze.h"

template <class P>
class downclose_freeze {
 public:
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename P::NET N;

  static constexpr unsigned INITIAL_MARKS = 1024;

  // Conditions of the prefix per place of the original net (by number minus one). Normally the
  // unfolder's array, shared by the workers; owned only when create_pl_count_array made it.
  dyn_arr<unsigned>* place_counts;
  bool owns_place_counts = false;
  const N* net;
  const P* prefix;
  dyn_arr<C*> cond_stack;  // work list of handle_cond_conf and clear_cond_conf
  dyn_arr<E*> ev_stack;    // work list of handle_ev_dep
  // Per place: the conditions of that place whose mark is 0. Valid after SET_LA.
  dyn_arr<unsigned> free_counts;
  // The freezing level s of the next operation, set by the search.
  int16_t level = 0;
  // By number minus one. 0 free; +s frozen at level s as part of a causal past (an event of it,
  // or a condition it consumes); -s frozen at level s as being in conflict with, or in the causal
  // future of, what was chosen at level s.
  dyn_arr<int16_t> ev_marks;
  dyn_arr<int16_t> cond_marks;

  // With null place counts, the instance counts the prefix's conditions itself.
  downclose_freeze(const P* p, dyn_arr<unsigned>* counts)
      : place_counts(counts), net(p->original_net), prefix(p), counted_places(p->original_net->places.size()) {
    zero_marks(ev_marks, INITIAL_MARKS);
    zero_marks(cond_marks, INITIAL_MARKS);
    free_counts.extend(net->places.size());
    for (unsigned& n : free_counts) n = 0;
    if (!place_counts) create_pl_count_array();
  }
  downclose_freeze(const downclose_freeze&) = delete;
  downclose_freeze& operator=(const downclose_freeze&) = delete;
  virtual ~downclose_freeze() {
    if (owns_place_counts) delete place_counts;
  }

  int16_t mark_of(const E* e) const { return ev_marks[e->number - 1]; }
  int16_t mark_of(const C* c) const { return cond_marks[c->number - 1]; }
  unsigned free_count_of(const C* c) const { return free_counts[place_of(c)]; }

  // A new place-count array counting the conditions of the prefix, owned by this instance.
  void create_pl_count_array() {
    dyn_arr<unsigned>* counts = new dyn_arr<unsigned>;
    counts->extend(net->places.size());
    for (unsigned& n : *counts) n = 0;
    for (const C* c : prefix->places) ++(*counts)[place_of(c)];
    if (owns_place_counts) delete place_counts;
    place_counts = counts;
    owns_place_counts = true;
    standing_on = false;
  }

  // A new search: every event and condition of the prefix free, every place count free.
  void SET_LA() {
    cover(ev_marks, prefix->transitions.size());
    cover(cond_marks, prefix->places.size());
    touched.clear();
    touched_room = (prefix->transitions.size() + prefix->places.size()) / 8;
    free_counts = *place_counts;
    counted_places.clear();
    synced_conditions = prefix->places.size();
    standing_on = false;
  }

  // The same new search, undoing only the marks set since the last one when they are few: a
  // search whose walks stay local then costs nothing in the size of the prefix. The free counts
  // are taken afresh from the place counts for the places counted down since, and for the
  // places of the conditions added to the prefix since (the place counts grow only with the
  // prefix's conditions).
  void fresh_search() {
    standing_on = false;
    const unsigned n = prefix->transitions.size(), m = prefix->places.size();
    if (ev_marks.size() < n || cond_marks.size() < m || !touched_room || m < synced_conditions) {
      SET_LA();
      return;
    }
    for (int16_t* t : touched) *t = 0;
    touched.clear();
    touched_room = (n + m) / 8;
    for (unsigned i = synced_conditions; i < m; ++i) counted_places.insert(place_of(prefix->places[i]));
    synced_conditions = m;
    for (unsigned p : counted_places.list) free_counts[p] = (*place_counts)[p];
    counted_places.clear();
  }

  // A new search at level 1 with the past of b (null: none) frozen and the conditions numbered
  // above last frozen as conflicting: the marks and free counts that fresh_search,
  // handle_ev_dep1 of b and handle_cond_conf of those conditions give, reached by changing only
  // what differs from the last such search. That needs the levels above 1 cleared and the
  // prefix only grown since; where they were not kept, or a new event consumes a condition that
  // is newer than the prefix of then, the search is made afresh.
  void standing_search(E* b, unsigned last) {
    const unsigned n = prefix->transitions.size(), m = prefix->places.size();
    level = 1;
    if (!standing_on || ev_marks.size() < n || cond_marks.size() < m) {
      if (standing_on) {
        grow(ev_marks, n);
        grow(cond_marks, m);
      } else {
        SET_LA();
        standing.reset();
        frozen_counts.clear();
        frozen_counts.resize(net->places.size(), 0);
      }
    }
    touched.clear();
    touched_room = 0;
    counted_places.clear();
    const unsigned m0 = standing.conditions_counted();
    if (!standing.sync(*prefix, restate())) {
      SET_LA();
      if (b) handle_ev_dep1(b);
      for (unsigned i = last; i < m; ++i) cond_stack.append(prefix->places[i]);
      handle_cond_conf();
      return;
    }
    for (unsigned j = m0; j < m; ++j) counted_places.insert(place_of(prefix->places[j]));
    for (unsigned p : counted_places.list) free_counts[p] = (*place_counts)[p] - frozen_counts[p];
    counted_places.clear();
    synced_conditions = m;
    standing.set_group(*prefix, b, last, restate());
    standing_on = true;
  }
  // Freezes the conditions and their futures at level 1 as conflicting, in the search that
  // standing_search began.
  void freeze_at_level1(const dyn_arr<C*>& cs) {
    if (standing_on) {
      standing.add_late(cs, restate());
      return;
    }
    cond_stack.append(cs);
    handle_cond_conf();
  }

  // Freezes the causal past of e at the current level.
  void handle_ev_dep1(E* e) {
    ev_stack.append(e);
    handle_ev_dep();
  }

  // Freezes the causal past of every event on the event stack, the consumers that compete with it
  // for a condition and their futures, then the conditions on the condition stack.
  //
  // A negative mark in the past is overwritten. That never happens while every freezing has been
  // carried to its end and the search chooses free conditions only: a node in conflict with, or
  // after, something frozen has its whole future frozen, so a free condition has no such node in
  // its past.
  void handle_ev_dep() { walk_past<true>(); }
  // Freezes every condition on the condition stack and its causal future as conflicting.
  void handle_cond_conf() { walk_future<true>(); }

  // Undoes at the current level what handle_ev_dep1 of e did. Marks of other levels stay.
  void clear_ev_dep1(E* e) {
    ev_stack.append(e);
    walk_past<false>();
  }
  // Undoes at the current level the freezing of the conditions on the condition stack and of
  // their futures.
  void clear_cond_conf() { walk_future<false>(); }

 private:
  // How a walk at level s treats a node's mark. Freezing takes a node of the past unless its mark
  // is positive, giving it +s; a node of a future unless its mark is negative, or, for a consumer
  // of a condition of that future, unless it is not free, giving it -s. Clearing takes exactly
  // the marks of level s of that kind back to 0.
  enum walk_rule { PAST, FUTURE, CONSUMER };
  template <bool FREEZE, walk_rule R>
  bool take(int16_t& m) {
    const int16_t s = level, to = R == PAST ? s : int16_t(-s);
    if constexpr (FREEZE) {
      if (R == PAST ? m > 0 : R == FUTURE ? m < 0 : m != 0) return false;
      if (!m && touched_room) {
        touched.push_back(&m);
        --touched_room;
      }
      m = to;
    } else {
      if (m != to) return false;
      m = 0;
    }
    return true;
  }
  template <bool FREEZE>
  void count(const C* c) {
    const unsigned p = place_of(c);
    counted_places.insert(p);
    unsigned& n = free_counts[p];
    n = FREEZE ? n - 1 : n + 1;
  }

  // The pasts of the events on the event stack; each condition of a past takes the other
  // consumers of it into the future walk, with everything after them. The walks run on work
  // stacks of their own, taking over the public stacks' contents in order (so the nodes are
  // visited in the same order), and leave both public stacks empty.
  template <bool FREEZE>
  void walk_past() {
    take_over(ev_stack, ev_work);
    take_over(cond_stack, cond_work);
    while (!ev_work.empty()) {
      E* f = ev_work.back();
      ev_work.pop_back();
      if (!take<FREEZE, PAST>(mark(f))) continue;
      for (C* c : f->preset) {
        if (!take<FREEZE, PAST>(mark(c))) continue;
        count<FREEZE>(c);
        for (E* g : c->postset)
          if (g != f && take<FREEZE, FUTURE>(mark(g))) push_all(g->postset);
        if (c->pre_event) ev_work.push_back(c->pre_event);
      }
    }
    run_future<FREEZE>();
  }
  // The conditions on the condition stack and their futures.
  template <bool FREEZE>
  void walk_future() {
    take_over(cond_stack, cond_work);
    run_future<FREEZE>();
  }
  template <bool FREEZE>
  void run_future() {
    while (!cond_work.empty()) {
      C* c = cond_work.back();
      cond_work.pop_back();
      if (!take<FREEZE, FUTURE>(mark(c))) continue;
      count<FREEZE>(c);
      for (E* g : c->postset)
        if (take<FREEZE, CONSUMER>(mark(g))) push_all(g->postset);
    }
  }
  void push_all(const dyn_arr<C*>& cs) { cond_work.insert(cond_work.end(), cs.begin(), cs.end()); }
  template <class T>
  static void take_over(dyn_arr<T*>& from, std::vector<T*>& to) {
    to.insert(to.end(), from.begin(), from.end());
    from.clear();
  }

  // The level-1 freezing kept from search to search while standing_on: its counts, and per
  // place its frozen conditions. A node whose standing state changed takes it as its mark, and
  // its place's counts follow.
  standing_freeze<P> standing;
  std::vector<unsigned> frozen_counts;
  bool standing_on = false;
  auto restate() {
    return [this](const auto* x) {
      int16_t& m = mark(x);
      const int16_t to = int16_t(standing.state_of(x));
      if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<decltype(x)>>, C>) {
        if ((m != 0) != (to != 0)) {
          const unsigned p = place_of(x);
          if (to) {
            ++frozen_counts[p];
            --free_counts[p];
          } else {
            --frozen_counts[p];
            ++free_counts[p];
          }
        }
      }
      m = to;
    };
  }

  std::vector<E*> ev_work;
  std::vector<C*> cond_work;
  // The marks that went from 0 to frozen since the last SET_LA or fresh_search, while there
  // were few; past touched_room more of them the next search clears every mark instead.
  std::vector<int16_t*> touched;
  unsigned touched_room = 0;
  // The places whose free count may differ from the place count since the last new search, each
  // once, and the number of the prefix's conditions the free counts were taken from.
  listed_set counted_places;
  unsigned synced_conditions = 0;

  static unsigned place_of(const C* c) { return c->label->number - 1; }
  int16_t& mark(const E* e) { return ev_marks[e->number - 1]; }
  int16_t& mark(const C* c) { return cond_marks[c->number - 1]; }

  static void zero_marks(dyn_arr<int16_t>& marks, unsigned n) {
    marks.extend(n);
    for (int16_t& m : marks) m = 0;
  }
  // Marks for n nodes, keeping those there are: a short array doubles its length until it holds
  // them, the new marks 0.
  static void grow(dyn_arr<int16_t>& marks, unsigned n) {
    unsigned len = marks.size();
    if (len >= n) return;
    if (!len) len = 1;
    while (len < n) len *= 2;
    const unsigned old = marks.size();
    marks.extend(len - old);
    for (unsigned i = old; i < len; ++i) marks[i] = 0;
  }
  // Marks for n nodes, all 0: a short array doubles its length until it holds them.
  static void cover(dyn_arr<int16_t>& marks, unsigned n) {
    grow(marks, n);
    for (unsigned i = 0; i < n; ++i) marks[i] = 0;
  }
};
