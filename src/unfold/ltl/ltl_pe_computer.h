// LTL_PE_computer: the possible-extensions computer of one worker of the LTL unfolder, over the
// computer C of the net kind (PE_computer, STG_PE_computer or HL_PE_computer). It applies the
// cut-off rules of LTL checking: an L-event enters only when the Buechi automaton accepts from
// the state it consumes, and an event whose local configuration returns to the marking of a
// smaller configuration inside it is a cut-off, or a violation when the repeated events hold an
// I-event (or follow an L-event). The computer owns its second queue, its emptiness checker and
// the loop configuration it records; the net (an LTL_Net) and the prefix are the unfolder's.
#pragma once

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/error.h"
#include "unfold/final_state_hl.h"
#include "unfold/hl_binding.h"
#include "unfold/ltl/emptiness_check.h"
#include "unfold/ltl/ltl_net.h"
#include "unfold/pe_computer.h"

// The LTL net behind a prefix's original net; a net of another kind ends the process with an
// Error.
template <class N, class O>
const LTL_Net<N>& ltl_net_of(const O* original) {
  const auto* net = dynamic_cast<const LTL_Net<N>*>(original);
  if (!net) {
    Error("the LTL unfolder needs a net read by an LTL reader");
    exit_with_error_level();
  }
  return *net;
}

// The final state of a configuration of an LTL net: with an L-event, which consumes the whole
// marking at which it occurs and puts back copies of what it does not take, the state is read
// from the cut, and an L-event not yet in the prefix puts nothing on its transition's outputs
// (so [e] of an L-event e, with e's preset marked again, is the marking at which e occurs).
template <class FS, class N>
class ltl_final_state : public FS {
 public:
  typedef typename FS::E E;
  typedef typename FS::PREFIX P;

  static constexpr bool high_level = std::is_base_of_v<Final_State_HL<P>, FS>;

  // The prefix must be one of an LTL net (the process ends with an Error otherwise).
  explicit ltl_final_state(const P* p) : FS(p), net_(ltl_net_of<N>(p->original_net)) {}

  bool state_from_cut(const TLocal_conf<P>& conf) const override {
    for (const E* e : conf)
      if (is_L(e)) return true;
    return false;
  }
  bool produces_outputs(const E* e) const override { return !is_L(e); }

  // Whether the place (index from 0) holds a token in the state.
  bool holds_token(unsigned place) const {
    if constexpr (high_level)
      return this->tokens[place] != nullptr;
    else
      return this->marking[place] != 0;
  }

  // Puts the outputs of e's transition (for high-level nets their values under e's binding) on
  // the places of the state that hold no token yet. An output on a place that stays marked adds
  // nothing a transition could test, and is not a second token: no unsafety is reported.
  void mark_outputs_on_empty_places(const E* e) {
    const auto* t = e->label;
    if (!t) return;
    if constexpr (high_level) {
      dyn_arr<const PNToken*> colours;
      if (!hl_event_binding(e, colours)) return;
      for (unsigned k = 0; k < t->postset.size(); ++k) {
        const unsigned p = t->postset[k]->number - 1;
        if (holds_token(p)) continue;
        PNToken* v = k < t->tp_exprs.size() ? hl_arc_value(t, k, colours) : PNToken::dot.copy();
        if (!v) continue;  // no value: nothing is put on the place
        this->created.append(v);
        this->mark_place(p, v);
      }
    } else {
      for (auto* q : t->postset)
        if (!holds_token(q->number - 1)) this->mark_place_black(q->number - 1);
    }
  }

 private:
  const LTL_Net<N>& net_;
  bool is_L(const E* e) const { return e->label && net_.L_transitions.test(e->label->number - 1); }
};

template <class C>
class LTL_PE_computer : public C {
 public:
  typedef typename C::PREFIX P;
  typedef typename P::EVENT E;
  typedef typename P::CONDITION CND;
  typedef typename P::NET N;
  typedef typename E::CorrespondingConfiguration corr;
  typedef ltl_final_state<typename C::FINAL_STATE, N> state;

  emptyness_checker acceptance_checker;
  E* violating_event = nullptr;
  std::unique_ptr<TLocal_conf<P>> loop_conf;  // where the violating cycle begins
  unsigned checking_mode = 1;                 // 2: the slice of an L-event and what follows it
  std::unique_ptr<Cqueue<E>> l_mode_queue;    // new events other than L-events in mode 2

  template <class... A>
  explicit LTL_PE_computer(P* prefix, A&&... args)
      : C(prefix, std::forward<A>(args)...),
        acceptance_checker(ltl_net_of<N>(prefix->original_net).automaton.get()),
        l_mode_queue(std::make_unique<Cqueue<E>>()),
        net_(ltl_net_of<N>(prefix->original_net)),
        sizes_(std::make_unique<TLocal_conf<P>>(prefix, this->order)) {
    this->fs_A = std::make_unique<state>(prefix);
    this->fs_B = std::make_unique<state>(prefix);
  }
  ~LTL_PE_computer() override = default;

  // Several stored events may share a final state: the I-counts decide between them.
  bool multiple_final_state_instances() override { return true; }
  // The I-counts and the violation read the configurations in label order.
  bool states_ignore_event_order() const override { return false; }

  int handle_potential_cutoff(E* e, E*& slot) override {
    E* s = slot;
    const int r = potential_cutoff_result(s);
    if (r == 1) {
      e->correspondent.set_event(s);
    } else if (r == -1) {
      s->correspondent.set_event(e);
      slot = e;
    }
    if (r) ++this->cutoffs_found;
    return r;
  }

  bool immediate_cut_off(E* e) override {
    if (is_L_event(e)) return false;
    if (!check_nonlocal_cutoff(e)) return false;
    if (!violating_event && (checking_mode == 2 || compute_I_status(*this->lc_A) > compute_I_status(*this->lc_B))) {
      // The repeated events hold an I-event, or follow an L-event: a violation. The workers take
      // no further item of this phase.
      this->task_manager->cancel_task();
      violating_event = e;
      loop_conf = std::make_unique<TLocal_conf<P>>(this->prefix, this->order);
      loop_conf->append(*this->lc_B);
      loop_conf->downclose();
    }
    ++this->cutoffs_found;
    e->correspondent.set_code(corr::UNRECORDED);
    return true;
  }

  void handle_new_event(E* e) override {
    if (is_L_event(e)) {
      if (!check_Buechi_acceptance(e)) {
        delete e;
        return;
      }
      // The L-event takes every visible place of the marking at which it occurs.
      this->lc_A->compute(e);
      for (CND* c : this->lc_A->compute_partial_cut())
        if (net_.visible_places.test(c->label->number - 1)) e->preset.append(c);
      if (!e->preset.empty()) e->preset.template sort<cmp_orignumbers<CND>>();
      this->insert_into_queue(e);
      return;
    }
    if (checking_mode == 2) {
      exchange_queues();
      this->insert_into_queue(e);
      exchange_queues();
      return;
    }
    this->insert_into_queue(e);
  }

  void update_queue(unsigned group) override {
    E* first = (*this->slice)[this->group_starts[group]];
    if (!is_L_event(first)) {
      C::update_queue(group);
      return;
    }
    this->current_event = first;
    this->current_event_index = first->number - 1;
    this->Gen_events_no_preset_trees();
  }

  // Whether the Buechi automaton accepts from the state the L-event e (not yet in the prefix)
  // consumes, following the Buechi transitions enabled by the marking before e together with
  // the outputs of e's transition; A holds [e] and that state afterwards.
  bool check_Buechi_acceptance(E* e) {
    this->lc_A->compute(e);
    this->fs_A->compute(*this->lc_A);
    unsigned a = ~0u;
    for (CND* c : e->preset) {
      const unsigned p = c->label->number - 1;
      this->fs_A->mark_place(p, c->get_color());
      if (net_.buechi_places.test(p)) a = p;
    }
    // The state of [e] is read from its cut, which leaves e's own outputs out: they count here,
    // as the transition fired would put them.
    state& fs = static_cast<state&>(*this->fs_A);
    fs.mark_outputs_on_empty_places(e);
    // An L-event that consumes no Buechi place has no automaton state: it is not accepted.
    if (a == ~0u) return false;
    unsigned start = ~0u;
    for (unsigned j = 0; j < net_.buechi_place_list.size(); ++j) {
      const unsigned q = net_.buechi_place_list[j];
      if (q == a)
        start = j;
      else if (!fs.holds_token(q))
        fs.mark_place_black(q);
    }
    acceptance_checker.enabled.clear();
    for (unsigned j = 0; j < net_.buechi_transition_list.size(); ++j)
      if (this->fs_A->enables(net_.transitions[net_.buechi_transition_list[j]])) acceptance_checker.enabled.set(j);
    return acceptance_checker.check(start);
  }

  // Whether some configuration C' inside [e] (in A) has every place of its cut marked at [e]:
  // C' starts as the local configuration of [e]'s leading L-event (or empty) and takes in, for
  // each of its cut conditions whose place [e] leaves empty, the consumer inside [e] with its
  // past. C' ends up in B, sorted by label.
  bool check_nonlocal_cutoff(E*) {
    TLocal_conf<P>& conf = *this->lc_A;
    TLocal_conf<P>& past = *this->lc_B;
    E* start = leading_L_event(conf);
    past.clear();
    // The size of [start] is not written into the shared event: other workers read it.
    if (start) past.compute_transition_vector(start);
    else past.compute_transition_vector(this->prefix->transitions[0]);
    for (bool added = true; added;) {
      added = false;
      // Adding events to C' leaves its cut alone until the next pass rebuilds it.
      const dyn_arr<CND*>& cut = past.compute_partial_cut();
      if (cut.empty()) break;
      for (CND* c : cut) {
        if (this->fs_A->includes_cond_label(c)) continue;
        E* consumer = nullptr;
        for (E* x : c->postset)
          if (x->number != 0 && conf.ev_marks.test(x->number - 1)) {
            consumer = x;
            break;
          }
        if (!consumer) return false;
        if (consumer == this->prefix->transitions[0]) continue;
        past.mark_event(0);
        if (!past.ev_marks.test(consumer->number - 1)) {
          past.mark_event(consumer->number - 1);
          past.compute_transition_vector_aux(consumer);
          added = true;
        }
      }
    }
    if (!past.empty()) past.template sort<cmp_labels<E>>();
    return true;
  }

  // The number of events of the list whose transition is an I-transition.
  unsigned compute_I_status(const dyn_arr<E*>& events) const {
    unsigned n = 0;
    for (const E* x : events)
      if (x->label && net_.I_transitions.test(x->label->number - 1)) ++n;
    return n;
  }

  bool is_L_event(const E* e) const { return e->label && net_.L_transitions.test(e->label->number - 1); }

  // Exchanges the own queue and the mode-2 queue (the builder takes mode-2 slices this way).
  void exchange_queues() {
    std::swap(this->queue.buckets, l_mode_queue->buckets);
    std::swap(this->queue.least, l_mode_queue->least);
  }

 private:
  const LTL_Net<N>& net_;
  // Scratch for the sizes of leading L-events: their lc_size fields are shared with the other
  // workers, which rewrite them while comparing stored events, so they are not read here.
  std::unique_ptr<TLocal_conf<P>> sizes_;

  unsigned lc_size_of(E* x) {
    sizes_->clear();
    sizes_->compute_transition_vector(x);
    return sizes_->size();
  }


  // The first event of a configuration sorted by label, when it is an L-event.
  E* leading_L_event(const dyn_arr<E*>& conf) const {
    return !conf.empty() && is_L_event(conf[0]) ? conf[0] : nullptr;
  }

  // The rule between a new event e and a stored event s of the same final state (A holds s's
  // configuration, B e's): 1 e is a cut-off, -1 s is, 0 neither. An event already in the prefix
  // never becomes a cut-off here: the prefix has no room for a cut-off with successors.
  int potential_cutoff_result(E* s) {
    const int r = raw_result();
    return r == -1 && s->number != 0 ? 0 : r;
  }

  int raw_result() {
    TLocal_conf<P>& S = *this->lc_A;
    TLocal_conf<P>& Ec = *this->lc_B;
    E* Le = leading_L_event(Ec);
    E* Ls = leading_L_event(S);
    if (checking_mode == 1 && !Le) {
      const unsigned is = compute_I_status(S), ie = compute_I_status(Ec);
      if (S.compare_configurations(Ec) < 0) return is >= ie ? 1 : 0;
      return is <= ie ? -1 : 0;
    }
    // A stored configuration without an L-event cannot stand against one with an L-event.
    if (!Le || !Ls) return 0;
    if (Le != Ls) {
      const unsigned le = lc_size_of(Le), ls = lc_size_of(Ls);
      if (le != ls) return le > ls ? 1 : -1;
    }
    if (Le->label->number != Ls->label->number) return Le->label->number > Ls->label->number ? 1 : -1;
    if (Le == Ls) {
      // |S| and |E| are the two events' lc_size, just computed into A and B.
      if (S.compare_configurations(Ec) < 0) return S.size() >= Ec.size() ? 1 : 0;
      return S.size() <= Ec.size() ? -1 : 0;
    }
    if (!Le->number && Ls->number) return 1;
    if (Le->number && !Ls->number) return -1;
    if (Le->number && Ls->number) return Le->number < Ls->number ? -1 : 1;
    return S.compare_configurations(Ec) >= 0 ? -1 : 1;
  }
};
