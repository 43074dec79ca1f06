// BranchingProcess: a process in which every condition has at most one producer, the base of the
// prefixes of all three net kinds, with the causal queries on it: causal closures, local
// configurations, event environments, and lc_iterator, which walks every event with its local
// configuration. Like every process it owns its nodes, not its original net; the queries only
// read the prefix and keep their working storage local, and an iterator owns its arrays.
#pragma once

#include "core/bit_array.h"
#include "core/dyn_arr.h"
#include "core/smallset.h"
#include "unfold/process.h"

template <class E, class N>
class BranchingProcess : public Process<E, N> {
  typedef typename Process<E, N>::CONDITION C;

 public:
  using Process<E, N>::transitions;
  using Process<E, N>::original_net;

  explicit BranchingProcess(N* net) : Process<E, N>(net) {}

  bool is_branching_process() const override { return true; }

  // Replaces the events (all of this prefix, numbered) by their causal closure through the
  // producers of preset conditions, by number; marks holds the members by number minus one.
  // While the virtual initial event exists it is a cause like any other.
  virtual void downclose(dyn_arr<E*>& events, BitArray& marks) const {
    marks.resize(transitions.size());
    marks.clear();
    dyn_arr<E*> stack(events);
    events.clear();
    while (!stack.empty()) {
      E* x = stack.pop();
      if (marks.test(x->number - 1)) continue;
      marks.set(x->number - 1);
      events.append(x);
      for (C* c : x->preset)
        if (c->pre_event && !marks.test(c->pre_event->number - 1)) stack.append(c->pre_event);
    }
    if (!events.empty()) events.template sort<cmp_numbers<E>>();
  }

  // [e] by number, its members marked in marks.
  void compute_local_conf(E* e, dyn_arr<E*>& events, BitArray& marks) const {
    events.clear();
    events.append(e);
    downclose(events, marks);
  }

  // A direct cause is required when no other event of [e] minus e depends on it (it is
  // maximal there); a transparent one is looked through instead, and no longer counts as
  // depending on what lies below it. Competitors are the other consumers of the preset
  // conditions of e and of the looked-through events.
  void compute_event_environment(E* e, const BitArray* transparent, dyn_arr<E*>& required,
                                 dyn_arr<E*>& excluded) const override {
    dyn_arr<E*> work;
    BitArray below;
    compute_local_conf(e, work, below);
    below.reset(e->number - 1);
    environment_walk(e, transparent, &below, work, required, excluded);
  }
  void compute_event_environment_overapproximation(E* e, const BitArray* transparent, dyn_arr<E*>& required,
                                                   dyn_arr<E*>& excluded) const override {
    dyn_arr<E*> work;
    environment_walk(e, transparent, nullptr, work, required, excluded);
  }

  // Walks every event of the prefix with its local configuration: after each step the
  // configuration is [current] and the counters are its Parikh vector (per transition of the
  // original net, by number minus one). The walk moves to a consumer of the current event's
  // conditions when one is still unvisited, extending the configuration, and otherwise starts
  // afresh at the first unvisited event; every event is current once. The prefix must not
  // change while an iterator walks it.
  class lc_iterator {
   public:
    E* current = nullptr;           // null once the walk is over
    dyn_arr<E*> configuration;      // [current]; each extension appended by number
    BitArray in_configuration;      // by event number minus one
    dyn_arr<unsigned> tr_counters;  // occurrences of each transition in the configuration
    BitArray tr_parity;             // the counters modulo 2
    const BranchingProcess* bp;     // not owned
    BitArray visited;               // the events that have been current
    unsigned scan = 0;              // the events before this index have all been visited
    smallset<E*> scratch;           // the events collected by one update_local_conf

    explicit lc_iterator(const BranchingProcess& p)
        : configuration(p.transitions.size()),
          in_configuration(p.transitions.size()),
          tr_parity(p.original_net->transitions.size()),
          bp(&p),
          visited(p.transitions.size()),
          scratch(p.transitions.size()) {
      tr_counters.extend(p.original_net->transitions.size());
      zero_counters();
      next();
    }

    void next() {
      E* found = nullptr;
      if (current)
        for (C* c : current->postset) {
          for (E* h : c->postset)
            if (!visited.test(h->number - 1)) {
              found = h;
              break;
            }
          if (found) break;
        }
      if (found) {
        current = found;
        update_local_conf(found);
      } else {
        const dyn_arr<E*>& events = bp->transitions;
        while (scan < events.size() && visited.test(scan)) ++scan;
        current = scan < events.size() ? events[scan] : nullptr;
        if (current) {
          configuration.clear();
          in_configuration.clear();
          tr_parity.clear();
          zero_counters();
          update_local_conf(current);
        }
      }
      if (current) visited.set(current->number - 1);
    }

    // Adds to the configuration the events of [e] it lacks, counting their transitions.
    void update_local_conf(E* e) {
      collect(e);
      for (unsigned i = 0; i < scratch.size(); ++i)
        for (C* c : scratch[i]->preset)
          if (c->pre_event) collect(c->pre_event);
      dyn_arr<E*> added(scratch.data(), scratch.size());
      scratch.clear();
      if (added.empty()) return;
      added.template sort<cmp_numbers<E>>();
      for (E* x : added) in_configuration.set(x->number - 1);
      configuration.append(added);
    }

   private:
    void zero_counters() {
      for (unsigned& n : tr_counters) n = 0;
    }
    void collect(E* x) {
      if (in_configuration.test(x->number - 1) || scratch.contains(x)) return;
      scratch.add(x);
      if (!x->label) return;  // the virtual initial event occurs as no transition
      ++tr_counters[x->label->number - 1];
      tr_parity.assign(x->label->number - 1, !tr_parity.test(x->label->number - 1));
    }
  };

 private:
  static bool marked(const BitArray& bits, const E* e) {
    return e->number && e->number - 1 < bits.size() && bits.test(e->number - 1);
  }

  // The walk from e over the preset conditions of e and of the looked-through events. With
  // below ([e] minus e), a direct cause is taken only when none of its conditions has a consumer
  // marked there, and looking through an event unmarks it; without, every direct cause is taken.
  static void environment_walk(E* e, const BitArray* transparent, BitArray* below, dyn_arr<E*>& work,
                               dyn_arr<E*>& required, dyn_arr<E*>& excluded) {
    required.clear();
    excluded.clear();
    if (!e->is_cutoff()) excluded.append(e);
    work.clear();
    work.append(e);
    while (!work.empty()) {
      E* x = work.pop();
      for (C* c : x->preset) {
        E* f = c->pre_event;
        if (f && (!below || !depended_on(f, *below))) {
          if (!transparent || !marked(*transparent, f)) {
            required.append(f);
          } else {
            work.append(f);
            if (below) below->reset(f->number - 1);
          }
        }
        for (E* h : c->postset)
          if (!h->is_cutoff() && h != x) excluded.append(h);
      }
    }
    for (dyn_arr<E*>* l : {&required, &excluded}) {
      if (l->empty()) continue;
      l->template sort<cmp_numbers<E>>();
      l->template remove_duplicates<cmp_numbers<E>>();
    }
  }
  // Whether a consumer of one of f's conditions is marked.
  static bool depended_on(const E* f, const BitArray& bits) {
    for (C* c : f->postset)
      for (E* h : c->postset)
        if (marked(bits, h)) return true;
    return false;
  }
};
