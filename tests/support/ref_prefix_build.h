// A prefix of the reference unfolder rebuilt as a library prefix, so that the library's
// operations on configurations can be checked against the reference's: the events in the
// reference's order (causes first) on a library net numbered as the reference's net, cut-offs
// without postset conditions. The nodes belong to the builder's prefix.
#pragma once

#include <cstddef>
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

// Where the cut-offs go: as the library's unfolder leaves them (after every other event, with no
// postset conditions), or where the reference unfolder found them, with their postset
// conditions made like any other event's.
enum class cutoff_layout { unfolder, in_place };

// Adds the conditions and events of r to the builder's prefix, which must be empty, whose
// original net is the reference prefix's net in its numbering; cut-offs get their
// correspondents.
template <class P>
void build_ref_prefix(prefix_builder<P>& b, const ref_prefix& r, cutoff_layout layout = cutoff_layout::in_place) {
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  auto* net = b.prefix.original_net;
  std::vector<C*> conds(r.conditions.size(), nullptr);
  for (std::size_t i = 0; i < r.conditions.size(); ++i)
    if (r.conditions[i].producer == oracle_none) conds[i] = b.initial(net->places[r.conditions[i].place]);
  std::vector<std::size_t> order;
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < r.events.size(); ++i)
      if (layout == cutoff_layout::in_place ? pass == 0 : r.events[i].cutoff == (pass == 1)) order.push_back(i);
  std::vector<E*> events(r.events.size(), nullptr);
  for (std::size_t i : order) {
    const ref_event& x = r.events[i];
    std::vector<C*> pre;
    for (std::size_t c : x.preset) pre.push_back(conds[c]);
    E* e = b.event(net->transitions[x.transition], pre, !(x.cutoff && layout == cutoff_layout::unfolder));
    events[i] = e;
    for (std::size_t c : x.postset)
      for (C* made : e->postset)
        if (made->label->number == r.conditions[c].place + 1) conds[c] = made;
  }
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    if (!r.events[i].cutoff) continue;
    std::size_t k = r.events[i].correspondent;
    if (k == ref_empty)
      events[i]->correspondent.set_code(E::CorrespondingConfiguration::EMPTY);
    else
      events[i]->correspondent.set_event(events[k]);
  }
}
