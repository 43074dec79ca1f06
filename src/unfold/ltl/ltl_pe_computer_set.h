// LTL_PE_computer_set: the LTL twin of an unfolder B (STGLL_PE_computer_set or
// HL_PE_computer_set_templ over an LTL_PE_computer). It takes the events that follow an L-event
// before any other, gives every L-event a slice of its own, lets an L-event consume the whole
// marking at which it occurs, stops once a worker has recorded a violation and then turns the
// violation into two texts, the prefix and the loop of the trace. It owns the configuration
// object of its L-events and the two texts; the loop configuration it reads belongs to the
// worker that found it, the prefix to whoever B gives it to.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "unfold/ltl/ltl_pe_computer.h"
#include "unfold/unfolder/postsets.h"

template <class B>
class LTL_PE_computer_set : public B {
 public:
  using typename B::CND;
  using typename B::E;
  using typename B::P;
  using typename B::N;
  static constexpr bool coloured = requires(CND * x) { x->colour; };

  unsigned checking_mode = 1;
  std::unique_ptr<TLocal_conf<P>> l_event_conf;  // [e] of the L-event being added
  E* violating_event = nullptr;
  const TLocal_conf<P>* loop_conf = nullptr;  // the violating worker's; not owned
  std::string violation_trace_prefix, violation_trace_loop;

  LTL_PE_computer_set(P* p, const mc_opt& opts, TESKAL_print_callback progress, TESKAL_print_callback statistics,
                      mc_problem_cutoff_factory checker_factory = nullptr)
      : B(p, with_dummy_cutoffs(opts), progress, statistics, checker_factory),
        l_event_conf(std::make_unique<TLocal_conf<P>>(p, static_cast<unsigned char>(this->options.get("order") & 0xff))),
        ltl_net(dynamic_cast<const LTL_Net<N>*>(p->original_net)) {}
  ~LTL_PE_computer_set() override = default;

  // The base build, then the violation trace; the trace is computed only for a prefix built.
  void* build() override {
    void* result = B::build();
    if (result) compute_violation_trace();
    return result;
  }

  bool premature_termination() override {
    if (violating_event) return true;
    for (auto* c : this->computers) {
      violating_event = c->violating_event;
      loop_conf = c->loop_conf.get();
      if (violating_event) return true;
    }
    return false;
  }

  const char* get_violation_trace_prefix() override { return violation_trace_prefix.c_str(); }
  const char* get_violation_trace_loop() override { return violation_trace_loop.c_str(); }

  // The violating event stays a cut-off of the prefix, also under "no_cutoffs".
  void add_cut_off(E* e) override {
    if (e && e == violating_event)
      this->cut_offs.append(e);
    else
      B::add_cut_off(e);
  }

  // The events after an L-event first, from the mode-2 queues; then the own queues, where the
  // least L-event of a slice is taken alone and the rest goes back to worker 0's queue.
  unsigned compute_slice() override {
    this->slice->clear();
    premature_termination();
    for (;;) {
      exchange_all_queues();
      if (this->computers.empty()) return 0;
      if (any_queued()) {
        B::compute_slice();
        exchange_all_queues();
        if (!this->slice->empty()) return this->slice->size();
        continue;
      }
      for (auto* c : this->computers) c->queue.clear();
      exchange_all_queues();
      if (!any_queued()) {
        for (auto* c : this->computers) c->queue.clear();
        return 0;
      }
      if (B::compute_slice()) break;
    }
    if (E* l = least_L_event()) {
      dyn_arr<E*>& s = *this->slice;
      unsigned at = 0;
      while (s[at] != l) ++at;
      s[at] = s.last();
      s.pop();
      if (!s.empty()) {
        this->computers[0]->queue.add_slice(this->slice);
        this->slice = new dyn_arr<E*>(10);
      }
      this->slice->append(l);
      set_checking_mode(2);
    } else {
      set_checking_mode(1);
    }
    return this->slice->size();
  }

  // An L-event also consumes every condition of the marking at which it occurs and puts back a
  // fresh copy of each that it did not take from its transition's preset or a visible place.
  void compute_postset(E* e) override {
    if (!is_L_event(e)) {
      B::compute_postset(e);
      return;
    }
    l_event_conf->compute(e);
    dyn_arr<CND*> cut(l_event_conf->compute_partial_cut());
    for (CND* c : cut) {
      e->preset.append(c);
      c->postset.append(e);
      CND* copy;
      if constexpr (coloured)
        copy = new CND(this->prefix->places.size() + 1, c->label, e, c->get_color()->copy());
      else
        copy = new CND(this->prefix->places.size() + 1, c->label, e);
      e->postset.append(copy);
      this->add_condition(copy);
    }
    if (!e->preset.empty()) e->preset.template sort<cmp_orignumbers<CND>>();
  }

  // The prefix text: the configuration at which the repeated part begins; the loop text: the
  // rest of the violating event's local configuration, the violating event included.
  virtual void compute_violation_trace() {
    if (!violating_event) return;
    dyn_arr<E*> whole;
    BitArray marks;
    this->prefix->compute_local_conf(violating_event, whole, marks);
    dyn_arr<E*> start;
    if (loop_conf) start.append(*loop_conf);
    BitArray in_start(this->prefix->transitions.size());
    for (E* x : start) in_start.set(x->number - 1);
    dyn_arr<E*> repeated;
    for (E* x : whole)
      if (!in_start.test(x->number - 1)) repeated.append(x);
    if (!start.empty()) start.template sort<cmp_causal<E>>();
    if (!repeated.empty()) repeated.template sort<cmp_causal<E>>();
    violation_trace_prefix = get_trace_string(start);
    violation_trace_loop = get_trace_string(repeated);
  }

 private:
  const LTL_Net<N>* ltl_net;  // the prefix's net; null for a net that is no LTL net

  bool is_L_event(const E* e) const {
    return ltl_net && e->label && ltl_net->L_transitions.test(e->label->number - 1);
  }

  // The STG computer reads "dummy_cutoffs", which the LTL rules replace: an option map without
  // it gets 0 in the unfolder's copy.
  static mc_opt with_dummy_cutoffs(const mc_opt& opts) {
    mc_opt o = opts;
    if (!o.has("dummy_cutoffs")) o.set("dummy_cutoffs", 0);
    return o;
  }

  void exchange_all_queues() {
    for (auto* c : this->computers) c->exchange_queues();
  }

  bool any_queued() const {
    for (auto* c : this->computers)
      if (c->queue.first_key()) return true;
    return false;
  }

  void set_checking_mode(unsigned mode) {
    if (checking_mode == mode) return;
    checking_mode = mode;
    for (auto* c : this->computers) c->checking_mode = mode;
  }

  // The L-event of the slice whose local configuration is least in the adequate order (the
  // first of equal ones), compared in worker 0's configuration objects; null when there is none.
  E* least_L_event() {
    auto& w = *this->computers[0];
    E* best = nullptr;
    for (E* e : *this->slice) {
      if (!is_L_event(e)) continue;
      if (!best) {
        best = e;
        w.lc_A->compute(e);
        continue;
      }
      w.lc_B->compute(e);
      if (w.lc_A->compare_configurations(*w.lc_B) > 0) {
        best = e;
        std::swap(w.lc_A, w.lc_B);
        std::swap(w.fs_A, w.fs_B);
      }
    }
    return best;
  }
};

// The LTL twins of the three unfolders.
typedef LTL_PE_computer_set<STGLL_PE_computer_set<LTL_PE_computer<LL_PE_computer>>> LL_LTL_unfolder;
typedef LTL_PE_computer_set<STGLL_PE_computer_set<LTL_PE_computer<STG_PE_computer>>> STG_LTL_unfolder;
typedef LTL_PE_computer_set<HL_PE_computer_set_templ<LTL_PE_computer<HL_PE_computer>>> HL_LTL_unfolder;
