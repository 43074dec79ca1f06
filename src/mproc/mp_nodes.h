// The nodes of merged processes: mp-conditions (one per place and occurrence depth, with any
// number of producing and consuming mp-events) and mp-events (classes of equal events, with a
// cut-off mark), in the low-level and the STG kinds. A node owns only its link arrays, never the
// nodes in them nor its label; the merged process owns the nodes.
#pragma once

#include <string>

#include "net/ll_nodes.h"
#include "net/occurrence_nodes.h"
#include "netio/stg/stg_net.h"

// An mp-condition of place P: the place marked for the depth-th time along a run, counting the
// initial marking. Producers and consumers are mp-events of class E.
template <class E, class P>
class MPcondition_node : public labelled_pro_node<E, P> {
 public:
  typedef E EVENT;

  dyn_arr<E*> preset;  // the producers; empty for an mp-condition that holds initial tokens
  unsigned tokens;     // the initial tokens it carries; non-zero only at depth 1
  unsigned depth;      // at least 1

  MPcondition_node(unsigned number, P* place, unsigned depth_, unsigned tokens_)
      : labelled_pro_node<E, P>(number, place, 0), tokens(tokens_), depth(depth_) {}

  unsigned get_init_marking() const override { return tokens; }
  // Produced only by cut-offs; an mp-condition without producers never is.
  bool is_post_cutoff() const override {
    if (preset.empty()) return false;
    for (const E* e : preset)
      if (!e->is_cutoff()) return false;
    return true;
  }
  std::string get_dot_label(const dot_options& o) const override {
    return this->numbered_label(o.condition_numbers, 'c', o);
  }
  unsigned preset_numit() const override { return preset.size(); }
  node_span preset_items() const override { return node_span(preset.data(), preset.size()); }

  // "c<n>[label=\"[*]c<n> P<place>^<depth>\"]", the form of the unraveller's traces.
  std::string to_str() const {
    std::string n = std::to_string(this->number);
    return "c" + n + "[label=\"" + (this->is_initially_marked() ? "*" : "") + "c" + n + " P" +
           std::to_string(this->label_number()) + "^" + std::to_string(depth) + "\"]";
  }
};

// An mp-event of transition T over mp-conditions of class C. Its cut-off mark is the event's
// corresponding-configuration word: 0, or 2 for a cut-off (never a recorded correspondent).
template <class C, class T>
class MPevent_node : public event_node<C, T> {
 public:
  using event_node<C, T>::event_node;

  void set_cutoff(bool cutoff) {
    typedef typename event_node<C, T>::CorrespondingConfiguration mark;
    this->correspondent.set_code(cutoff ? mark::UNRECORDED : mark::NONE);
  }

  // "( <preset texts> ) e<n>(T<transition>) ( <postset texts> )".
  std::string to_str() const {
    std::string s = "(";
    for (const C* c : this->preset) s += " " + c->to_str();
    s += " ) e" + std::to_string(this->number) + "(T" + std::to_string(this->label_number()) + ") (";
    for (const C* c : this->postset) s += " " + c->to_str();
    return s + " )";
  }
};

class LL_MPevent;
class STG_MPevent;

class LL_MPcondition : public MPcondition_node<LL_MPevent, place> {
 public:
  using MPcondition_node<LL_MPevent, place>::MPcondition_node;
};

class LL_MPevent : public MPevent_node<LL_MPcondition, transition> {
 public:
  LL_MPevent(unsigned number, transition* t) : MPevent_node<LL_MPcondition, transition>(number, t) {}
};

class STG_MPcondition : public MPcondition_node<STG_MPevent, STGplace> {
 public:
  using MPcondition_node<STG_MPevent, STGplace>::MPcondition_node;
};

class STG_MPevent : public MPevent_node<STG_MPcondition, STGtransition> {
 public:
  STG_MPevent(unsigned number, STGtransition* t) : MPevent_node<STG_MPcondition, STGtransition>(number, t) {}
};
