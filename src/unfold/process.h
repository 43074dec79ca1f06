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
    snprintf(buf, sizeof buf, "\n Unfolding statistics: |B|=%u |E|=%u |C|=%u |BE|=%u |EB|=%u",
             places.size() + missing, transitions.size(), cutoffs, be, eb + missing);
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
};
