// Building prefixes by hand in tests, for every prefix kind: initial conditions, then events in
// the order given, each with one new condition per postset place of its transition. The nodes
// are numbered by position as the unfolder numbers them, and belong to the prefix. With a virtual
// initial event (the default) the prefix looks as it does while it is being built: the virtual
// event comes first and produces the initial conditions.
#pragma once

#include <initializer_list>
#include <vector>

#include "netio/pn_token.h"

template <class P>
class prefix_builder {
 public:
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename P::TRANSITION TR;
  typedef typename P::PLACE PL;

  P& prefix;
  E* virtual_event = nullptr;  // null when built without one

  explicit prefix_builder(P& p, bool with_virtual = true) : prefix(p) {
    if (!with_virtual) return;
    virtual_event = new E(prefix.transitions.size() + 1, nullptr);
    prefix.add_transition(virtual_event);
  }

  // A new initial condition on pl (a high-level one carrying colour, the plain token by default).
  C* initial(PL* pl, PNToken* colour = nullptr) {
    C* c = new_condition(pl, virtual_event, colour);
    if (virtual_event) virtual_event->postset.append(c);
    return c;
  }
  // One initial condition per marked place of the original net, in place order.
  void initial_cut() {
    for (PL* pl : prefix.original_net->places)
      if (pl->get_init_marking()) initial(pl);
  }

  // A new event of t consuming pre (linked on both ends, in the order given), then its postset:
  // one condition per postset place of t in postset order, unless with_postset is false (a
  // cut-off whose conditions were never created). High-level postset conditions take the colours
  // given, position by position, and the plain token where none is given.
  E* event(TR* t, std::initializer_list<C*> pre, bool with_postset = true,
           std::initializer_list<PNToken*> colours = {}) {
    return event(t, std::vector<C*>(pre), with_postset, std::vector<PNToken*>(colours));
  }
  E* event(TR* t, const std::vector<C*>& pre, bool with_postset = true, const std::vector<PNToken*>& colours = {}) {
    E* e = new E(prefix.transitions.size() + 1, t);
    prefix.add_transition(e);
    for (C* c : pre) {
      e->preset.append(c);
      c->postset.append(e);
    }
    if (with_postset)
      for (unsigned i = 0; i < t->postset.size(); ++i)
        e->postset.append(new_condition(t->postset[i], e, i < colours.size() ? colours[i] : nullptr));
    return e;
  }

  // The condition that e produced on the postset place named (its first such condition).
  C* post(E* e, const char* place_name) const {
    for (C* c : e->postset)
      if (c->label->name == place_name) return c;
    return nullptr;
  }

  // Ends building the way the unfolder does: the virtual event is removed.
  void finish() {
    if (!virtual_event) return;
    prefix.remove_virtual_event();
    virtual_event = nullptr;
  }

 private:
  C* new_condition(PL* pl, E* producer, PNToken* colour) {
    C* c;
    if constexpr (requires(C * x) { x->colour; }) {
      c = new C(prefix.places.size() + 1, pl, producer, colour ? colour : PNToken::dot.copy());
    } else {
      delete colour;  // a low-level condition has no colour
      c = new C(prefix.places.size() + 1, pl, producer);
    }
    prefix.add_place(c);
    return c;
  }
};
