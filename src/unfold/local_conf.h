// TLocal_conf: a configuration of a prefix P held as a list of its events (the object's own
// array), usually the local configuration [e] of an event, with what the adequate orders and
// final states derive from it: the part of its final cut that exists as conditions, the history
// of every place, the Foata levels, its Parikh vector as text, the adequate orders that compare
// two configurations, and the report of an unsafe net.
// One object belongs to one thread and is reused for many events; its arrays only grow. It owns
// its arrays, never the events or conditions (the prefix's); lists it fills in an argument
// belong to the caller. The operations that walk causes expect the virtual initial event to be
// the prefix's first event, as it is while the prefix is being built.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/bit_array.h"
#include "core/dyn_arr.h"
#include "core/error.h"
#include "core/messages.h"
#include "unfold/prefix_nodes.h"

// Ends the process after a report that makes the results meaningless (an unsafe net), with the
// error level as exit status. Other threads may still be running, so nothing is torn down.
[[noreturn]] inline void exit_with_error_level() {
  fflush(stdout);
  fflush(stderr);
  _Exit(int(error_level(0)));
}

template <class P>
class TLocal_conf : public dyn_arr<typename P::EVENT*> {
 public:
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename P::PLACE PL;

  const P* prefix;      // not owned
  unsigned char order;  // the adequate-order code
  BitArray ev_marks;    // by event number minus one; set through mark_event
  BitArray cond_marks;  // by condition number minus one
  dyn_arr<C*> cut;      // filled by compute_partial_cut
  // Comparisons decided by each stage of the adequate orders: set inclusion, McMillan's size,
  // the Parikh vectors (SL), the Foata levels (ERV) and the place histories (SAT).
  unsigned SetIncl = 0, McM = 0, SL = 0, ERV = 0, SAT = 0;

  TLocal_conf(const P* p, unsigned char order_code)
      : prefix(p), order(order_code), ev_marks(80), cond_marks(100), cut(16) {}
  TLocal_conf(const TLocal_conf&) = delete;
  TLocal_conf& operator=(const TLocal_conf&) = delete;

  // Marks the event of number i + 1 as part of the configuration being built; the next fresh
  // start clears exactly the marks set this way.
  void mark_event(unsigned i) {
    if (ev_marks.test(i)) return;
    ev_marks.set(i);
    marked_events.append(i);
  }

  // Writes the Parikh vector: " <count>t<transition number>" per transition occurring, in label
  // order, and nothing else.
  virtual void print_fi(FILE* out) const {
    dyn_arr<E*> sorted(*this);
    sort_by_label(sorted);
    for (unsigned i = 0; i < sorted.size();) {
      unsigned j = i + 1;
      while (j < sorted.size() && sorted[j]->label == sorted[i]->label) ++j;
      fprintf(out, " %ut%u", j - i, sorted[i]->label ? sorted[i]->label->number : 0);
      i = j;
    }
  }

  // ---- adequate orders ----
  // Both objects hold configurations sorted by label (as compute leaves them). Every comparison
  // gives -1 when this configuration is the smaller, 1 when it is the larger and 0 when it cannot
  // tell the two apart; each stage counts the comparisons it decides. Codes: 0 strict set
  // inclusion; 1 then size (McMillan); 2 then the Parikh vectors; 3 then the Foata normal forms;
  // 4 and above then the place histories. Codes 3 and up are total on the configurations of a
  // safe net: two different configurations they cannot tell apart mean that the net is not
  // safe, which is reported (Error) and ends the process with the error level as exit status.
  virtual int compare_configurations(TLocal_conf& other) {
    put_in_label_order();
    other.put_in_label_order();
    if (int r = compare_set_inclusion(other)) return r;
    if (order == 0) return 0;
    if (this->size() != other.size()) {
      ++McM;
      return this->size() < other.size() ? -1 : 1;
    }
    if (order == 1) return 0;
    if (order == 2) return compare_SL(other);
    if (order == 3) {
      if (int r = compare_SL(other)) return r;
      return compare_ERV(other);
    }
    return compare_SAT(other);
  }
  virtual ~TLocal_conf() = default;

  // Whether an order code gives a total order, so that one configuration per final state is
  // enough for cut-off detection.
  static bool total_order(unsigned code) { return code >= 3; }

  // Strict inclusion of the event sets.
  int compare_set_inclusion(const TLocal_conf& other) {
    if (this->size() == other.size()) return 0;
    dyn_arr<E*> mine(*this), theirs(other);
    mine.sort();
    theirs.sort();
    int r = 0;
    if (mine.size() < theirs.size() && mine.is_subseteq(theirs)) r = -1;
    if (mine.size() > theirs.size() && theirs.is_subseteq(mine)) r = 1;
    if (r) ++SetIncl;
    return r;
  }

  // The Parikh vectors, by the label-sorted lists (the longer list is the larger). At the first
  // position where the labels differ the smaller label makes its configuration the smaller.
  int compare_SL(const TLocal_conf& other) {
    int r = this->template silex_cmp<cmp_labels<E>>(other);
    if (r) ++SL;
    return r;
  }

  // The Foata normal forms (configurations of one size), level by level from the first: a level
  // with fewer events is the smaller, then the labels of a level position by position.
  int compare_ERV(TLocal_conf& other) {
    dyn_arr<E*> a, b;
    dyn_arr<unsigned> da, db;
    compute_ev_depths(a, da);
    other.compute_ev_depths(b, db);
    for (unsigned c = 0; c < a.size();) {
      const unsigned d = da[c];
      unsigned i = c;
      while (i + 1 < a.size() && da[i + 1] == d) ++i;
      int r = 0;
      if (i >= b.size() || db[i] != d) {
        r = 1;
      } else if (i + 1 < b.size() && db[i + 1] == d) {
        r = -1;
      } else {
        for (unsigned k = c; k <= i && !r; ++k) r = cmp_3way<cmp_labels<E>>(a[k], b[k]);
      }
      if (r) {
        ++ERV;
        return r;
      }
      c = i + 1;
    }
    report_unsafety(other);
    exit_with_error_level();
  }

  // The histories of the places (configurations of one size), place by place in number order:
  // a shorter history is the smaller, then the labels along the history.
  int compare_SAT(TLocal_conf& other) {
    dyn_arr<dyn_arr<E*>*> mine, theirs;
    compute_place_projections(mine);
    other.compute_place_projections(theirs);
    int r = 0;
    for (unsigned p = 0; p < mine.size() && !r; ++p) r = mine[p]->template silex_cmp<cmp_labels<E>>(*theirs[p]);
    for (dyn_arr<E*>* l : mine) delete l;
    for (dyn_arr<E*>* l : theirs) delete l;
    if (r) {
      ++SAT;
      return r;
    }
    report_unsafety(other);
    exit_with_error_level();
  }

  // [e] (the virtual initial event left out) sorted by label; its size goes into e's lc_size.
  void compute(E* e) {
    compute_unordered(e);
    put_in_label_order();
  }
  // [e] as compute gives it, but in the order of the cause walk until a comparison asks for the
  // label order (put_in_label_order): most configurations are only needed for final states that
  // do not depend on the order, and the sort is the larger part of their cost. Sorting later
  // gives the same list as sorting at once, since the walk's order is the same.
  void compute_unordered(E* e) {
    this->clear();
    compute_transition_vector(e);
    e->lc_size = this->size();
    label_order_pending = true;
  }
  // Makes a configuration of compute_unordered sorted by label, as compute leaves it.
  void put_in_label_order() {
    if (!label_order_pending) return;
    label_order_pending = false;
    sort_by_label(*this);
  }

  // Appends [e] to the events, which the caller has emptied, unsorted. e may be a possible
  // extension not yet numbered; [virtual initial event] is empty.
  void compute_transition_vector(E* e) {
    fresh_ev_marks();
    if (!prefix->transitions.empty() && e == prefix->transitions[0]) return;
    if (e->number) mark_event(e->number - 1);
    mark_event(0);
    compute_transition_vector_aux(e);
  }
  // Appends e, which the caller has marked, and then every cause of e not marked yet, marking
  // each, depth first in preset order.
  void compute_transition_vector_aux(E* e) {
    this->append(e);
    append_causes(e);
  }

  // Replaces the events (any events of the prefix) by their causal closure without the virtual
  // initial event, sorted by label. No lc_size is written.
  void downclose() {
    fresh_ev_marks();
    mark_event(0);
    for (E* e : *this)
      if (e->number) mark_event(e->number - 1);
    const unsigned given = this->size();
    for (unsigned i = 0; i < given; ++i) append_causes((*this)[i]);
    sort_by_label(*this);
    label_order_pending = false;
  }

  // The conditions of the final cut that exist: those produced by the events or initial and not
  // consumed by the events. An event whose conditions are not created yet adds nothing.
  dyn_arr<C*>& compute_partial_cut() {
    const unsigned m = prefix->places.size();
    if (cond_marks.size() < m) cond_marks.resize((m / 2) * 3);
    for (unsigned i : marked_conditions) cond_marks.reset(i);
    marked_conditions.clear();
    cut.clear();
    for (E* e : *this)
      for (C* c : e->preset)
        if (c->number && !cond_marks.test(c->number - 1)) {
          cond_marks.set(c->number - 1);
          marked_conditions.append(c->number - 1);
        }
    const bool with_virtual = !prefix->transitions.empty();
    if (with_virtual) this->append(prefix->transitions[0]);
    for (E* e : *this)
      for (C* c : e->postset)
        if (!c->number || !cond_marks.test(c->number - 1)) cut.append(c);
    if (with_virtual) this->pop();
    return cut;
  }

  // One new list per place of the original net (at its number minus one): the events whose
  // transition consumes or produces on the place, in causal order, each once. The lists in out
  // before are deleted; the caller deletes the new ones.
  void compute_place_projections(dyn_arr<dyn_arr<E*>*>& out) const {
    for (dyn_arr<E*>* l : out) delete l;
    out.clear();
    dyn_arr<E*> causal(*this);
    if (!causal.empty()) causal.template sort<cmp_causal<E>>();
    const unsigned places = prefix->original_net->places.size();
    out.reserve_bulk(places);
    for (unsigned i = 0; i < places; ++i) out.append(new dyn_arr<E*>);
    dyn_arr<PL*> touched;
    for (E* e : causal) {
      if (!e->label) continue;
      touched.clear();
      touched.template merge<cmp_numbers<PL>>(e->label->preset, e->label->postset);
      touched.template remove_duplicates<cmp_numbers<PL>>();
      for (PL* p : touched) out[p->number - 1]->append(e);
    }
  }

  // The Foata normal form: the events with their levels (1 for an event without a cause in
  // the configuration, else one more than its deepest cause), level 1 first and each level in
  // the order of the events list. A configuration holds the causes of its events, so an event's
  // level is the same in all that hold it (foata_level).
  void compute_ev_depths(dyn_arr<E*>& events_out, dyn_arr<unsigned>& depths_out) const {
    events_out.clear();
    events_out.append(*this);
    depths_out.clear();
    if (events_out.empty()) return;
    depths_out.extend(this->size());
    for (unsigned j = 0; j < this->size(); ++j) depths_out[j] = foata_level((*this)[j]);
    dyn_arr<unsigned> by_depth;
    depths_out.indirect_sort(by_depth);  // ties keep the list order
    events_out.apply_permutation(by_depth);
    depths_out.apply_permutation(by_depth);
  }

  // 1 for an event whose causes are only the virtual initial event (the first of the prefix),
  // else one more than the level of its deepest cause; worked out once per event, causes first,
  // without recursion (chains of causes can be as long as the prefix is deep).
  unsigned foata_level(const E* e) const {
    if (unsigned known = __atomic_load_n(&e->foata_memo, __ATOMIC_RELAXED)) return known;
    const E* virtual_event = prefix->transitions.empty() ? nullptr : prefix->transitions[0];
    level_work.clear();
    level_work.append(e);
    while (!level_work.empty()) {
      const E* x = level_work.last();
      if (__atomic_load_n(&x->foata_memo, __ATOMIC_RELAXED)) {
        level_work.truncate(level_work.size() - 1);
        continue;
      }
      unsigned d = 0;
      bool ready = true;
      for (C* c : x->preset) {
        const E* f = c->pre_event;
        if (!f || f == virtual_event) continue;
        const unsigned k = __atomic_load_n(&f->foata_memo, __ATOMIC_RELAXED);
        if (!k) {
          level_work.append(f);
          ready = false;
        } else if (k > d) {
          d = k;
        }
      }
      if (!ready) continue;
      __atomic_store_n(&x->foata_memo, d + 1, __ATOMIC_RELAXED);
      level_work.truncate(level_work.size() - 1);
    }
    return __atomic_load_n(&e->foata_memo, __ATOMIC_RELAXED);
  }

  // Reports (Error) that the net is not safe, from two different configurations that a total
  // order found equal: at the first difference of their Foata forms, a consumed condition of
  // each on one place names the place, and the trace leads to the events producing the two. The
  // events of this object are replaced by that trace. Where no such pair exists the place is
  // left empty and the trace leads to the two differing events, or, for equal forms, is this
  // configuration. The caller ends the process.
  void report_unsafety(TLocal_conf& other) {
    dyn_arr<E*> a, b;
    dyn_arr<unsigned> da, db;
    compute_ev_depths(a, da);
    other.compute_ev_depths(b, db);
    unsigned i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    E* x = i < a.size() ? a[i] : nullptr;
    E* y = i < b.size() ? b[i] : nullptr;
    C *r = nullptr, *s = nullptr;
    if (x && y) find_same_place(x, y, r, s);
    std::string place = r && r->label ? r->label->get_name() : std::string();

    const E* virtual_event = prefix->transitions.empty() ? nullptr : prefix->transitions[0];
    auto put = [&](E* e) {
      if (e && e != virtual_event && (this->empty() || (*this)[0] != e)) this->append(e);
    };
    if (r) {
      this->clear();
      put(r->pre_event);
      put(s->pre_event);
    } else if (x || y) {
      this->clear();
      put(x);
      put(y);
    }
    downclose();
    dyn_arr<E*> trace;
    dyn_arr<unsigned> levels;
    compute_ev_depths(trace, levels);
    Error(non_safe_net(place, get_trace_string(trace)));
  }

 private:
  dyn_arr<unsigned> marked_events;      // the event marks set since the last fresh start
  dyn_arr<unsigned> marked_conditions;  // the condition marks compute_partial_cut set
  mutable dyn_arr<const E*> level_work;  // foata_level's stack of events waiting for their causes
  bool label_order_pending = false;     // filled by compute_unordered and not sorted since

  static void sort_by_label(dyn_arr<E*>& events) {
    if (!events.empty()) events.template sort<cmp_labels<E>>();
  }

  // Clears the event marks: the ones set since the last time, or all when they are many.
  void fresh_ev_marks() {
    const unsigned n = prefix->transitions.size();
    if (ev_marks.size() < n) ev_marks.resize((n / 2) * 3 + 6);
    if (marked_events.size() > ev_marks.size() / 64) {
      ev_marks.clear();
    } else {
      for (unsigned i : marked_events) ev_marks.reset(i);
    }
    marked_events.clear();
  }

  // Appends the unmarked causes of e, marking them: the order of a recursive walk over the
  // producers of preset conditions, kept on an explicit stack so that deep prefixes cannot
  // exhaust the call stack. Every cause is an event of the prefix appended once, so room for as
  // many as the prefix has is made once per walk instead of once per append.
  void append_causes(E* e) {
    const unsigned bound = prefix->transitions.size() + 1;
    this->reserve_bulk(bound);
    marked_events.reserve_bulk(bound);
    walk.clear();
    walk.reserve_bulk(bound);
    walk.append_reserved({e, 0});
    while (!walk.empty()) {
      frame& top = walk.last();
      if (top.next == top.event->preset.size()) {
        walk.pop();
        continue;
      }
      E* f = top.event->preset[top.next++]->pre_event;
      if (!f || ev_marks.test(f->number - 1)) continue;
      ev_marks.set(f->number - 1);
      marked_events.append_reserved(f->number - 1);
      this->append_reserved(f);
      walk.append_reserved({f, 0});
    }
  }

  // The first preset condition r of x, and for it the first preset condition s of y, that are
  // different conditions of one place carrying equal tokens.
  static void find_same_place(E* x, E* y, C*& r, C*& s) {
    for (C* cr : x->preset)
      for (C* cs : y->preset)
        if (cs != cr && cs->label == cr->label && cr->cmp_labels_eq(cs)) {
          r = cr;
          s = cs;
          return;
        }
  }

  struct frame {
    E* event;
    unsigned next;  // the preset position to look at next
  };
  dyn_arr<frame> walk;  // the cause walk's stack, kept between uses
};
