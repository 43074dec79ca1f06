// Process: an occurrence net over an original net, the base of prefixes (branching processes)
// and merged processes. Its places are conditions and its transitions events, numbered by their
// 1-based positions; every causal predecessor of an event has a smaller number. The process owns
// its conditions and events (and, through their marks, the holder events of cut-offs); it never
// owns the original net. Lists handed out by get_non_cutoffs and its kin belong to the caller.
#pragma once

#include <cstdio>

#include "core/bit_array.h"
#include "core/dyn_arr.h"
#include "net/net.h"

template <class E, class N>
class Process : public Net<typename E::SUCCESSOR, E> {
  typedef Net<typename E::SUCCESSOR, E> base;

 public:
  typedef E EVENT;
  typedef typename E::SUCCESSOR CONDITION;
  typedef typename E::LABEL TRANSITION;
  typedef typename CONDITION::LABEL PLACE;
  typedef N NET;
  using base::places;       // the conditions
  using base::transitions;  // the events

  N* original_net;  // the net unfolded; not owned

  explicit Process(N* net) : original_net(net) {}

  // Cut-off marks are dropped first (a holder is deleted without touching the events it lists),
  // then the net deletes every condition and event.
  ~Process() override {
    this->restore_dead_nodes();
    for (E* e : transitions)
      if (e) e->correspondent.reset();
  }

  N* get_original_net() const override { return original_net; }
  // A process never replicates read places.
  void replicate_read_places() override {}
  // True for prefixes, false for merged processes.
  virtual bool is_branching_process() const = 0;

  // The environment of e: in required, the events that must have occurred last for e to be
  // enabled (events of [e] minus e that no other of them depends on, where an event marked in
  // transparent, indexed by number minus one, is looked through to the events below it); in
  // excluded, e unless it is a cut-off and every non-cut-off event competing with e or with a
  // looked-through event for a condition. Both by number without repeats. The
  // over-approximation requires every direct cause that is not looked through, without
  // computing [e]. Merged processes answer nothing.
  virtual void compute_event_environment(E* e, const BitArray* transparent, dyn_arr<E*>& required,
                                         dyn_arr<E*>& excluded) const = 0;
  virtual void compute_event_environment_overapproximation(E* e, const BitArray* transparent, dyn_arr<E*>& required,
                                                           dyn_arr<E*>& excluded) const = 0;

  // "\n Unfolding statistics: |B|=.. |E|=.. |C|=.. |BE|=.. |EB|=..", passed to print once. The
  // postset places of a cut-off that have no numbered condition count as conditions and arcs.
  void print_statistics(TESKAL_print_callback print) const override {
    unsigned cutoffs = 0, missing = 0, be = 0, eb = 0;
    for (const E* e : transitions) {
      be += e->preset.size();
      eb += e->postset.size();
      if (!e->is_cutoff()) continue;
      ++cutoffs;
      // Unsigned arithmetic: the sum is exact modulo 2^32 whatever the order of the terms.
      missing += e->label ? e->label->postset.size() : 0;
      for (const CONDITION* c : e->postset)
        if (c->number) --missing;
    }
    char buf[160];
    snprintf(buf, sizeof buf, "\n Unfolding statistics: |B|=%u |E|=%u |C|=%u |BE|=%u |EB|=%u", places.size() + missing,
             transitions.size(), cutoffs, be, eb + missing);
    print(buf);
  }

  // Takes the virtual initial event (the first event) out once building is over: the initial
  // conditions lose their producer, the other events move down by one place and one number, and
  // a cut-off that corresponded to the virtual event's (empty) configuration gets the code for
  // the empty configuration. Only for a process whose first event is the virtual one.
  void remove_virtual_event() {
    if (transitions.empty()) return;
    E* v = transitions[0];
    if (v)
      for (CONDITION* c : places)
        if (c->pre_event == v) c->pre_event = nullptr;
    for (unsigned i = 1; i < transitions.size(); ++i) {
      E* e = transitions[i];
      --e->number;
      if (v && e->correspondent.word() == reinterpret_cast<uintptr_t>(v))
        e->correspondent.set_code(E::CorrespondingConfiguration::EMPTY);
    }
    delete v;
    transitions.remove_at(0);
  }

  // The events of in that precede (select_max) or follow (select_min) no other event of in, by
  // number, each once. The walks stop at events beyond the numbers of the input, which cannot
  // lead back to it. For processes whose conditions have one producer each.
  void select_max(const dyn_arr<E*>& in, dyn_arr<E*>& out) const { select_extreme(in, out, true); }
  void select_min(const dyn_arr<E*>& in, dyn_arr<E*>& out) const { select_extreme(in, out, false); }

  // New lists, owned by the caller, in array order: the events that are not cut-offs, and the
  // conditions that are not post-cut-off (initial, or with a producer that is not a cut-off).
  dyn_arr<E*>* get_non_cutoffs() const {
    dyn_arr<E*>* out = new dyn_arr<E*>;
    for (E* e : transitions)
      if (!e->is_cutoff()) out->append(e);
    return out;
  }
  dyn_arr<CONDITION*>* get_non_postcutoffs() const {
    dyn_arr<CONDITION*>* out = new dyn_arr<CONDITION*>;
    for (CONDITION* c : places)
      if (!c->is_post_cutoff()) out->append(c);
    return out;
  }

  // One new list per place (transition) of the original net, at the place's number minus one,
  // holding its instances in array order; the lists in out before are deleted and the caller
  // deletes the new ones. Post-cut-off conditions (cut-off events) are left out unless all is
  // set; the transition lists are drawn from subset when one is given. A node without label
  // (the virtual initial event) is an instance of nothing.
  void find_place_instances(dyn_arr<dyn_arr<CONDITION*>*>& out, bool all) const {
    fresh_lists(out, original_net->places.size());
    for (CONDITION* c : places)
      if (c->label && (all || !c->is_post_cutoff())) out[c->label->number - 1]->append(c);
  }
  void find_transition_instances(dyn_arr<dyn_arr<E*>*>& out, bool all, const dyn_arr<E*>* subset = nullptr) const {
    fresh_lists(out, original_net->transitions.size());
    for (E* e : subset ? *subset : transitions)
      if (e->label && (all || !e->is_cutoff())) out[e->label->number - 1]->append(e);
  }

 private:
  template <class X>
  static void fresh_lists(dyn_arr<dyn_arr<X*>*>& out, unsigned count) {
    for (dyn_arr<X*>* l : out) delete l;
    out.clear();
    out.reserve_bulk(count);
    for (unsigned i = 0; i < count; ++i) out.append(new dyn_arr<X*>);
  }

  // Takes the inputs from the far end of the causal order inwards; an input not yet reached is
  // extreme and everything beyond it in the walk's direction is marked.
  static void select_extreme(const dyn_arr<E*>& in, dyn_arr<E*>& out, bool maximal) {
    out.clear();
    if (in.empty()) return;
    dyn_arr<E*> sorted(in);
    sorted.template sort<cmp_numbers<E>>();
    const unsigned lo = sorted[0]->number, hi = sorted.last()->number;
    BitArray marked(hi);
    dyn_arr<E*> stack;
    auto reach = [&](E* f) {
      if (!f || f->number < lo || f->number > hi || marked.test(f->number - 1)) return;
      marked.set(f->number - 1);
      stack.append(f);
    };
    for (unsigned k = 0; k < sorted.size(); ++k) {
      E* e = sorted[maximal ? sorted.size() - 1 - k : k];
      if (marked.test(e->number - 1)) continue;
      out.append(e);
      reach(e);
      while (!stack.empty()) {
        E* x = stack.pop();
        if (maximal) {
          for (CONDITION* c : x->preset) reach(c->pre_event);
        } else {
          for (CONDITION* c : x->postset)
            for (E* h : c->postset) reach(h);
        }
      }
    }
    out.template sort<cmp_numbers<E>>();
  }
};
