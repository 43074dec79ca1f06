// Final states: the state a configuration of a prefix reaches, hashed for the final-state table
// and totally ordered to keep its buckets sorted. Final_State is the interface (generic over the
// prefix); Final_State_LL holds the marking of a low-level net or STG, Final_State_LL_safe also
// ends the process when a place gets two tokens, and Final_State_STG_safe adds the value of
// every non-dummy signal. The high-level states are in final_state_hl.h. An object belongs to one
// thread, is recomputed for every configuration and owns only its arrays; a computed state is
// valid while the configuration and the prefix stay as they were.
#pragma once

#include <cstdint>
#include <string>

#include "core/dyn_arr.h"
#include "core/listed_set.h"
#include "core/error.h"
#include "core/messages.h"
#include "netio/pn_token.h"
#include "netio/stg/stg_net.h"
#include "unfold/cond_label.h"
#include "unfold/local_conf.h"

template <class P>
class Final_State {
 public:
  typedef P PREFIX;
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename P::TRANSITION TR;
  typedef typename P::PLACE PL;
  // Builds the text of an unsafety report from the place name and the trace.
  typedef std::string (*message_builder)(const std::string& place, const std::string& trace);

  const P* prefix;  // not owned

  explicit Final_State(const P* p) : prefix(p) {}
  Final_State(const Final_State&) = delete;
  Final_State& operator=(const Final_State&) = delete;

  // The empty state: no token anywhere (and every signal 0).
  virtual void reset() = 0;
  virtual ~Final_State() = default;
  virtual uint32_t compute_hash_code() const = 0;
  // Negative, 0 or positive; 0 exactly when the states are equal. other is of the same class.
  virtual int compare_states(const Final_State& other) const = 0;
  // The state reached by the configuration, which is sorted by label; the prefix's first event
  // must be the virtual initial event.
  virtual void compute(TLocal_conf<P>& conf) = 0;
  // One more token on the place (index from 0); the token is not owned.
  virtual void mark_place(unsigned place, const PNToken* token) = 0;
  virtual void mark_place_black(unsigned place) = 0;
  // Whether the state holds the token the condition stands for.
  virtual bool includes_cond_label(const C* c) const = 0;
  // Empties the map, then counts the tokens on every marked place under its label.
  virtual void get_marking(cond_label_map& map) const = 0;
  // Whether the state enables the transition of the original net.
  virtual bool enables(const TR* t) const = 0;

  // Whether the state of the configuration is read from its cut rather than from its events'
  // transitions, and whether an event whose conditions are not created yet puts its
  // transition's outputs on the places. Both differ from the plain answers (false, true) only
  // for events that do something else than their transitions' arcs say.
  virtual bool state_from_cut(const TLocal_conf<P>&) const { return false; }
  virtual bool produces_outputs(const E*) const { return true; }

  // Reports (Error) two tokens on the place, produced by e1 and e2 (either may be null or the
  // virtual initial event, which are left out), with the trace of their causal closure in Foata
  // order, and ends the process with the error level as exit status.
  [[noreturn]] void report_unsafety(unsigned place, E* e1, E* e2, message_builder message) const {
    std::string name = prefix->original_net->places[place]->get_name();
    TLocal_conf<P> lc(prefix, 3);
    if (e1 && e1->label) lc.append(e1);
    if (e2 && e2->label && e2 != e1) lc.append(e2);
    lc.downclose();
    dyn_arr<E*> events;
    dyn_arr<unsigned> depths;
    lc.compute_ev_depths(events, depths);
    Error(message(name, get_trace_string(events)));
    exit_with_error_level();
  }

  // Two concurrent conditions of one place are two tokens on it at once: reported as above, with
  // the producers of the two, and the process ends.
  [[noreturn]] void report_concurrent_conditions(const C* a, const C* b) const {
    report_unsafety(a->label->number - 1, a->pre_event, b->pre_event, unsafety_message());
  }
  // The text of the report of a place that gets a second token.
  virtual message_builder unsafety_message() const { return non_safe_net; }
};

// The avalanche of a 32-bit value: every output bit depends on every input bit.
inline uint32_t state_avalanche(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// A well-mixed value of a (number, count) pair with a count other than 0; the hashes of the
// low-level states are sums of these over the marked entries, so that a state that differs from
// the initial one in a few places is hashed in time proportional to those places.
inline uint32_t state_entry_hash(uint32_t number, uint32_t count) {
  return state_avalanche(number * 0x9E3779B1u ^ (count * 0x85EBCA77u + 0x165667B1u));
}

// A sum of entry hashes, finished so that its low bits (the table slot) depend on all of it.
inline uint32_t state_hash_finish(uint32_t sum) { return state_avalanche(sum + 12345u); }

// The least entry changed in either state at which the two value arrays differ; ~0u when none
// does. Outside both sets of changed entries the arrays hold the same base values.
template <class V>
unsigned first_difference(const V& a, const listed_set& changed_a, const V& b, const listed_set& changed_b) {
  unsigned best = ~0u;
  for (unsigned i : changed_a.list)
    if (i < best && a[i] != b[i]) best = i;
  for (unsigned i : changed_b.list)
    if (i < best && a[i] != b[i]) best = i;
  return best;
}

// The marking: one token count per place of the original net. After compute the counts are
// kept as the initial marking plus the places the configuration changed, so that the work per
// configuration follows its events and their arcs, not the number of places.
template <class P>
class Final_State_LL : public Final_State<P> {
  typedef Final_State<P> base;

 public:
  typedef typename base::E E;
  typedef typename base::C C;
  typedef typename base::TR TR;

  dyn_arr<unsigned> marking;  // by place number minus one

  explicit Final_State_LL(const P* p) : base(p), changed(p->original_net->places.size()) {
    marking.extend(p->original_net->places.size());
    initial.extend(p->original_net->places.size());
    Final_State_LL::reset();
  }

  void reset() override {
    for (unsigned& n : marking) n = 0;
    changed.clear();
    relative = false;
  }

  uint32_t compute_hash_code() const override {
    uint32_t sum = 0;
    if (relative) {
      sum = initial_sum;
      for (unsigned i : changed.list) sum += entry(i, marking[i]) - entry(i, initial[i]);
    } else {
      for (unsigned i = 0; i < marking.size(); ++i) sum += entry(i, marking[i]);
    }
    return state_hash_finish(sum);
  }

  // The counts as a byte string in memory order, each count four bytes from the least
  // significant one: the first differing byte decides.
  int compare_states(const Final_State<P>& other) const override {
    const Final_State_LL& o = static_cast<const Final_State_LL&>(other);
    unsigned i = 0;
    if (relative && o.relative) {
      i = first_difference(marking, changed, o.marking, o.changed);
    } else {
      while (i < marking.size() && marking[i] == o.marking[i]) ++i;
    }
    if (i >= marking.size()) return 0;
    uint32_t a = marking[i], b = o.marking[i];
    unsigned shift = (__builtin_ctz(a ^ b) / 8) * 8;
    return ((a >> shift) & 0xFF) < ((b >> shift) & 0xFF) ? -1 : 1;
  }

  // The initial marking, then per run of events of one transition its arcs once, weighted by
  // the run's length. The events' own conditions are not looked at, so a possible extension
  // counts like any other event.
  void compute(TLocal_conf<P>& conf) override {
    if (this->state_from_cut(conf)) {
      mark_cut(conf);
      return;
    }
    start_from_initial();
    for (unsigned i = 0; i < conf.size();) {
      const TR* t = conf[i]->label;
      unsigned j = i + 1;
      while (j < conf.size() && conf[j]->label == t) ++j;
      const unsigned k = j - i;
      i = j;
      if (!t) continue;
      for (auto* p : t->preset) {
        changed.insert(p->number - 1);
        marking[p->number - 1] -= k;
      }
      for (auto* p : t->postset) {
        changed.insert(p->number - 1);
        marking[p->number - 1] += k;
      }
    }
  }

  void mark_place(unsigned place, const PNToken*) override { mark_place_black(place); }
  void mark_place_black(unsigned place) override {
    changed.insert(place);
    ++marking[place];
  }
  bool includes_cond_label(const C* c) const override { return marking[c->label->number - 1] != 0; }
  void get_marking(cond_label_map& map) const override {
    map.clear();
    for (unsigned i = 0; i < marking.size(); ++i)
      if (marking[i]) map.emplace(CondLabel{i, &PNToken::dot}, marking[i]);
  }
  bool enables(const TR* t) const override {
    for (auto* p : t->preset)
      if (!marking[p->number - 1]) return false;
    return true;
  }

 protected:
  // The places whose count may differ from the initial marking (after compute) or from 0
  // (after reset).
  listed_set changed;

  // The place with a count above 1 of least number; ~0u when there is none. Outside the
  // changed places the state is the initial marking, which has no such place.
  unsigned first_unsafe_place() const {
    unsigned best = ~0u;
    if (!relative) {
      for (unsigned i = 0; i < marking.size() && best == ~0u; ++i)
        if (marking[i] > 1) best = i;
      return best;
    }
    for (unsigned i : changed.list)
      if (i < best && marking[i] > 1) best = i;
    return best;
  }

 private:
  // The conditions of the cut that exist, and the outputs of the events whose conditions are not
  // created yet.
  void mark_cut(TLocal_conf<P>& conf) {
    reset();
    for (C* c : conf.compute_partial_cut()) mark_place_black(c->label->number - 1);
    for (E* e : conf)
      if (e->label && e->postset.empty() && this->produces_outputs(e))
        for (auto* p : e->label->postset) mark_place_black(p->number - 1);
  }

  dyn_arr<unsigned> initial;  // the marking of the virtual initial event's postset
  uint32_t initial_sum = 0;   // the sum of its entry hashes
  const E* initial_event = nullptr;
  unsigned initial_conditions = 0;
  bool relative = false;  // marking equals initial outside the changed places

  static uint32_t entry(unsigned place, unsigned count) { return count ? state_entry_hash(place, count) : 0; }

  // Makes the marking the initial one, read from the prefix's first event (the virtual initial
  // event) when it is not known yet.
  void start_from_initial() {
    const E* v = this->prefix->transitions[0];
    if (v != initial_event || v->postset.size() != initial_conditions) {
      for (unsigned& n : initial) n = 0;
      initial_sum = 0;
      for (C* c : v->postset) {
        const unsigned i = c->label->number - 1;
        if (initial[i]) continue;
        initial[i] = 1;
        initial_sum += entry(i, 1);
      }
      initial_event = v;
      initial_conditions = v->postset.size();
      relative = false;
    }
    if (relative) {
      for (unsigned i : changed.list) marking[i] = initial[i];
    } else {
      for (unsigned i = 0; i < marking.size(); ++i) marking[i] = initial[i];
      relative = true;
    }
    changed.clear();
  }
};

// The marking of a net that must be safe: a configuration that puts two tokens on a place ends
// the process with the report of the place and of a trace that produces the two tokens.
template <class P>
class Final_State_LL_safe : public Final_State_LL<P> {
  typedef Final_State_LL<P> base;

 public:
  typedef typename base::E E;
  typedef typename base::C C;

  explicit Final_State_LL_safe(const P* p) : base(p) {}

  void compute(TLocal_conf<P>& conf) override {
    base::compute(conf);
    const unsigned p = this->first_unsafe_place();
    if (p == ~0u) return;
    // Which events the report names follows the label order of the configuration.
    conf.put_in_label_order();
    find_and_report_unsafety(conf, p);
  }

  // The tokens on the place are the conditions of it that the configuration (with the virtual
  // initial event) produces and does not consume; an event whose conditions are not created yet
  // produces on the place through a temporary condition. Two of them are reported and the
  // process ends; nothing happens for the empty configuration.
  void find_and_report_unsafety(const TLocal_conf<P>& conf, unsigned place) const {
    if (conf.empty()) return;
    const auto* pl = this->prefix->original_net->places[place];
    dyn_arr<E*> events(conf);
    events.append(this->prefix->transitions[0]);
    dyn_arr<C*> consumed, produced, temporary;
    for (E* e : events) {
      for (C* c : e->preset)
        if (c->label == pl) consumed.append(c);
      for (C* c : e->postset)
        if (c->label == pl) produced.append(c);
      if (!e->postset.empty() || !e->label) continue;
      for (auto* q : e->label->postset)
        if (q == pl) {
          temporary.append(new C(0, q, e));
          produced.append(temporary.last());
        }
    }
    produced.sort();
    consumed.sort();
    produced.setminus(consumed);
    // Which two of several tokens are named should not depend on where the conditions live.
    produced.template sort<cmp_numbers0<C>>();
    E* e1 = produced.size() > 0 ? produced[0]->pre_event : nullptr;
    E* e2 = produced.size() > 1 ? produced[1]->pre_event : nullptr;
    for (C* c : temporary) delete c;
    this->report_unsafety(place, e1, e2, this->unsafety_message());
  }
};

// The marking and the value of every non-dummy signal of an STG, each flipped by every event of
// its signal (the values start at 0, so they are the changes from the initial code).
template <class P>
class Final_State_STG_safe : public Final_State_LL_safe<P> {
  typedef Final_State_LL_safe<P> base;

 public:
  typedef typename base::E E;

  dyn_arr<unsigned> signal_values;  // by signal number; the non-dummy signals come first

  explicit Final_State_STG_safe(const P* p) : base(p), flipped(signal_count(p)) {
    signal_values.extend(signal_count(p));
    for (unsigned& v : signal_values) v = 0;
  }

  void reset() override {
    base::reset();
    clear_signals();
  }

  uint32_t compute_hash_code() const override {
    uint32_t sum = 0;
    for (unsigned s : flipped.list)
      if (signal_values[s]) sum += state_entry_hash(s, signal_values[s]);
    return state_hash_mix(base::compute_hash_code(), state_hash_finish(sum));
  }

  // The markings first, then the signal values in signal order.
  int compare_states(const Final_State<P>& other) const override {
    if (int r = base::compare_states(other)) return r;
    const Final_State_STG_safe& o = static_cast<const Final_State_STG_safe&>(other);
    const unsigned s = first_difference(signal_values, flipped, o.signal_values, o.flipped);
    if (s == ~0u) return 0;
    return signal_values[s] < o.signal_values[s] ? -1 : 1;
  }

  void compute(TLocal_conf<P>& conf) override {
    base::compute(conf);
    clear_signals();
    for (E* e : conf)
      if (e->label && !e->label->is_dummy()) {
        const unsigned s = e->label->signal->number;
        flipped.insert(s);
        signal_values[s] = 1 - signal_values[s];
      }
  }

 private:
  // The signals flipped since the last reset; all others are 0.
  listed_set flipped;

  static unsigned signal_count(const P* p) {
    unsigned n = 0;
    for (const auto* s : p->original_net->signals)
      if (s->kind != STG_DUMMY && s->number + 1 > n) n = s->number + 1;
    return n;
  }
  void clear_signals() {
    for (unsigned s : flipped.list) signal_values[s] = 0;
    flipped.clear();
  }
};
