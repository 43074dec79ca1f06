// The condition and event classes of prefixes, one pair per net kind, and the order of events by
// their newest predecessor. The low-level pair is `condition` and `event`. The STG and
// high-level pairs are generic over their net kind's node classes: STGcondition and STGevent are
// stg_condition_of<STGtransition> and stg_event_of<STGtransition>; HLcondition and HLevent are
// hl_condition_of<HLplace, HLtransition> and hl_event_of<HLplace, HLtransition>. A prefix owns
// its nodes; an HL condition owns its colour.
#pragma once

#include <cstdint>

#include "net/ll_nodes.h"
#include "net/occurrence_nodes.h"

class event;

class condition : public condition_node<event, place> {
 public:
  using condition_node<event, place>::condition_node;
};

class event : public event_node<condition, transition> {
 public:
  using event_node<condition, transition>::event_node;
};

template <class TR>
class stg_event_of;

template <class TR>
class stg_condition_of : public condition_node<stg_event_of<TR>, place_node<TR>> {
 public:
  using condition_node<stg_event_of<TR>, place_node<TR>>::condition_node;
};

template <class TR>
class stg_event_of : public event_node<stg_condition_of<TR>, TR> {
 public:
  using event_node<stg_condition_of<TR>, TR>::event_node;
  // Set by the unfolder on a dummy event that it kept although a smaller configuration had its
  // final state, because a cut-off there could hide signals enabled through dummy events; the
  // unfolder bounds how many of these an event's past may hold.
  bool kept_in_dummy_cycle = false;
};

template <class PL, class TR>
class hl_event_of;

// A high-level condition also stands for one token value, its colour, which it owns.
template <class PL, class TR>
class hl_condition_of : public condition_node<hl_event_of<PL, TR>, PL> {
  typedef condition_node<hl_event_of<PL, TR>, PL> base;
  typedef labelled_pro_node<hl_event_of<PL, TR>, PL> labelled;

 public:
  PNToken* colour;  // owned

  hl_condition_of(unsigned number, PL* place, hl_event_of<PL, TR>* producer, PNToken* c, unsigned postset_capacity = 4)
      : base(number, place, producer, postset_capacity), colour(c) {}
  ~hl_condition_of() override { delete colour; }
  hl_condition_of(const hl_condition_of&) = delete;
  hl_condition_of& operator=(const hl_condition_of&) = delete;

  const PNToken* get_color() const override { return colour; }
  // Place number first, then colour.
  bool cmp_labels_less(const labelled* other) const override {
    unsigned a = this->label_number(), b = static_cast<const hl_condition_of*>(other)->label_number();
    if (a != b) return a < b;
    return PNToken::compare_pn_tokens(colour, static_cast<const hl_condition_of*>(other)->colour) < 0;
  }
  // Colours only: applied position by position to presets of one transition, where the places
  // agree.
  bool cmp_labels_eq(const labelled* other) const override {
    return PNToken::compare_pn_tokens(colour, static_cast<const hl_condition_of*>(other)->colour) == 0;
  }
};

// A high-level event is labelled by its transition and the colours of its preset.
template <class PL, class TR>
class hl_event_of : public event_node<hl_condition_of<PL, TR>, TR> {
  typedef hl_condition_of<PL, TR> cond;
  typedef labelled_pro_node<cond, TR> labelled;

 public:
  using event_node<cond, TR>::event_node;

  bool cmp_labels_eq(const labelled* other) const override {
    if (other == this) return true;
    const hl_event_of* o = static_cast<const hl_event_of*>(other);
    if (this->label_number() != o->label_number() || this->preset.size() != o->preset.size()) return false;
    for (unsigned i = 0; i < this->preset.size(); ++i)
      if (!this->preset[i]->cmp_labels_eq(o->preset[i])) return false;
    return true;
  }
  // Transition number, then the presets size first and position by position.
  bool cmp_labels_less(const labelled* other) const override {
    if (other == this) return false;
    const hl_event_of* o = static_cast<const hl_event_of*>(other);
    unsigned a = this->label_number(), b = o->label_number();
    if (a != b) return a < b;
    return this->preset.template silex_cmp<cmp_labels<cond>>(o->preset) < 0;
  }
};

// The newest predecessor of an event: the producer of largest number among its preset
// conditions (the first such in preset order), or null when none of them has a producer.
template <class E>
E* newest_predecessor(const E* e) {
  E* newest = nullptr;
  for (auto* c : e->preset)
    if (c->pre_event && (!newest || c->pre_event->number > newest->number)) newest = c->pre_event;
  return newest;
}

// Events by the number of their newest predecessor. An event without one comes before every
// event that has one; such events are equal among themselves.
template <class E>
struct cmp_ev_predcessors {
  static bool less(const E* a, const E* b) { return key(a) < key(b); }
  static bool eq(const E* a, const E* b) { return key(a) == key(b); }

 private:
  // 0 without a newest predecessor, else its number plus one.
  static uint64_t key(const E* e) {
    const E* n = newest_predecessor(e);
    return n ? n->number + uint64_t(1) : 0;
  }
};

// Conditions by the number of their place.
template <class C>
struct cmp_orignumbers {
  static bool less(const C* a, const C* b) { return a->label->number < b->label->number; }
  static bool eq(const C* a, const C* b) { return a->label->number == b->label->number; }
};
