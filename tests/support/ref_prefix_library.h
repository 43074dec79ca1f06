// A reference prefix (ref_unfolder.h) as a library prefix, in the finished form the library's
// unfolder hands out: conditions in creation order, the events that are not cut-offs in the
// order found and the cut-offs behind them, cut-offs without postset conditions, every preset and
// postset sorted by number. The prefix's original net must be the library net that the
// reference prefix was unfolded from, in the same numbering (ref_net_of); the nodes belong to
// the prefix.
#pragma once

#include <cstddef>
#include <vector>

#include "support/ref_unfolder.h"

template <class P>
void build_from_ref(P& prefix, const ref_prefix& r) {
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename E::CorrespondingConfiguration mark;
  auto* net = prefix.original_net;

  std::vector<std::size_t> order;
  for (int cutoffs = 0; cutoffs < 2; ++cutoffs)
    for (std::size_t i = 0; i < r.events.size(); ++i)
      if (r.events[i].cutoff == bool(cutoffs)) order.push_back(i);
  std::vector<E*> event_at(r.events.size());
  for (std::size_t i : order) {
    E* e = new E(prefix.transitions.size() + 1, net->transitions[r.events[i].transition]);
    prefix.add_transition(e);
    event_at[i] = e;
  }
  std::vector<C*> condition_at;
  for (const ref_condition& rc : r.conditions) {
    E* producer = rc.producer == oracle_none ? nullptr : event_at[rc.producer];
    C* c = new C(prefix.places.size() + 1, net->places[rc.place], producer);
    prefix.add_place(c);
    if (producer) producer->postset.append(c);
    condition_at.push_back(c);
  }
  for (std::size_t i : order) {
    E* e = event_at[i];
    for (std::size_t k : r.events[i].preset) {
      e->preset.append(condition_at[k]);
      condition_at[k]->postset.append(e);
    }
    if (!r.events[i].cutoff) continue;
    if (r.events[i].correspondent == ref_empty)
      e->correspondent.set_code(mark::EMPTY);
    else
      e->correspondent.set_event(event_at[r.events[i].correspondent]);
  }
  prefix.sort_transition_prepostsets();
  prefix.sort_place_prepostsets();
}
