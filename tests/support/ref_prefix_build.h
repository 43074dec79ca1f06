// The reference unfolder's prefixes as library prefixes: a ref_prefix rebuilt node for node with a
// prefix builder over a library net whose places and transitions stand in the order of the
// reference net (ref_net_of gives such a reference net). The prefix is built finished, without
// a virtual initial event; its nodes belong to it.
#pragma once

#include <vector>

#include "support/prefix_builder.h"
#include "support/ref_unfolder.h"

// Adds the conditions and events of r to the builder's prefix, which must be empty; events keep
// the reference order (causes first) and cut-offs get their correspondents.
template <class P>
void build_ref_prefix(prefix_builder<P>& b, const ref_prefix& r) {
  typedef typename P::CONDITION C;
  typedef typename P::EVENT E;
  auto* net = b.prefix.original_net;
  std::vector<C*> cond(r.conditions.size(), nullptr);
  for (std::size_t i = 0; i < r.conditions.size(); ++i)
    if (r.conditions[i].producer == oracle_none) cond[i] = b.initial(net->places[r.conditions[i].place]);
  std::vector<E*> events;
  for (const ref_event& x : r.events) {
    std::vector<C*> pre;
    for (std::size_t c : x.preset) pre.push_back(cond[c]);
    E* e = b.event(net->transitions[x.transition], pre, !x.postset.empty());
    for (std::size_t c : x.postset)
      for (C* made : e->postset)
        if (made->label->number - 1 == r.conditions[c].place) cond[c] = made;
    if (x.cutoff) {
      if (x.correspondent == ref_empty)
        e->correspondent.set_code(E::CorrespondingConfiguration::EMPTY);
      else
        e->correspondent.set_event(events[x.correspondent]);
    }
    events.push_back(e);
  }
}
