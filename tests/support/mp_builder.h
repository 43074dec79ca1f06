// Building merged processes by hand in tests, for both kinds: mp-conditions with their place,
// depth and tokens, mp-events with their transition, preset and postset (linked on both ends, in
// the order given) and cut-off mark. Nodes are numbered by position and belong to the merged
// process; the net the labels come from stays the caller's.
#pragma once

#include <initializer_list>

template <class MP>
class mp_builder {
 public:
  typedef typename MP::CONDITION C;
  typedef typename MP::EVENT E;
  typedef typename MP::PLACE PL;
  typedef typename MP::TRANSITION TR;

  MP& mp;

  explicit mp_builder(MP& m) : mp(m) {}

  C* cond(PL* place, unsigned depth = 1, unsigned tokens = 0) {
    C* c = new C(mp.places.size() + 1, place, depth, tokens);
    mp.add_place(c);
    return c;
  }
  E* event(TR* t, std::initializer_list<C*> pre, std::initializer_list<C*> post, bool cutoff = false) {
    E* e = new E(mp.transitions.size() + 1, t);
    mp.add_transition(e);
    for (C* c : pre) {
      e->preset.append(c);
      c->postset.append(e);
    }
    for (C* c : post) {
      e->postset.append(c);
      c->preset.append(e);
    }
    if (cutoff) e->set_cutoff(true);
    return e;
  }
};
