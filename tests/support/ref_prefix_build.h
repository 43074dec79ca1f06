// A prefix of the reference unfolder rebuilt as a library prefix, so that the library's
// operations on configurations can be checked against the reference's: the events in the
// reference's order (causes first) on a library net numbered as the reference's net, cut-offs
// without postset conditions. The nodes belong to the builder's prefix.
#pragma once

#include <vector>

#include "support/prefix_builder.h"
#include "support/ref_unfolder.h"

// The library event of every reference event, by index; the builder's prefix holds the initial
// conditions only (in place order), as prefix_builder::initial_cut makes them.
template <class P>
std::vector<typename P::EVENT*> rebuild_ref_prefix(prefix_builder<P>& b, const ref_prefix& r) {
  typedef typename P::CONDITION C;
  const auto& net = *b.prefix.original_net;
  std::vector<C*> condition(r.conditions.size(), nullptr);
  std::vector<C*> initial;
  for (C* c : b.prefix.places) initial.push_back(c);
  unsigned next_initial = 0;
  for (size_t k = 0; k < r.conditions.size(); ++k)
    if (r.conditions[k].producer == oracle_none) condition[k] = initial.at(next_initial++);
  std::vector<typename P::EVENT*> events;
  for (const ref_event& x : r.events) {
    std::vector<C*> pre;
    for (size_t k : x.preset) pre.push_back(condition.at(k));
    auto* e = b.event(net.transitions[x.transition], pre, !x.cutoff);
    for (size_t k : x.postset)
      for (C* c : e->postset)
        if (c->label->number == r.conditions[k].place + 1) condition[k] = c;
    events.push_back(e);
  }
  return events;
}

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
