// Random prefixes of small nets for tests: events added one at a time, each an occurrence of a
// random transition on a random co-set of conditions (found by the prefix oracle) that no event
// of that transition uses yet, with some of them made cut-offs. Conditions produced by a cut-off
// are never consumed. For deep prefixes, random runs: one firing sequence, cheap to make. The
// prefix keeps the unfolder's numbering; the nodes belong to it.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "support/prefix_builder.h"
#include "support/prefix_oracle.h"

struct random_prefix_options {
  unsigned events = 20;             // events to add (fewer when the net runs out of extensions)
  unsigned cutoff_percent = 0;      // chance that a new event becomes a cut-off
  unsigned no_postset_percent = 0;  // chance that a cut-off gets no postset conditions
};

// Adds the events to the builder's prefix, whose initial conditions must already be there.
template <class P>
void grow_random_prefix(prefix_builder<P>& b, std::mt19937& rng, const random_prefix_options& o) {
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename P::TRANSITION TR;
  auto below = [&](unsigned n) { return n ? unsigned(rng() % n) : 0u; };
  for (unsigned added = 0; added < o.events;) {
    prefix_oracle oracle(plain_of(b.prefix));
    // Every extension: a transition and a co-set on its preset places, not yet used by it.
    std::vector<std::pair<TR*, std::vector<C*>>> ext;
    for (TR* t : b.prefix.original_net->transitions) {
      std::vector<std::vector<C*>> choices(1);
      for (auto* pl : t->preset) {
        std::vector<std::vector<C*>> longer;
        for (auto& partial : choices)
          for (C* c : b.prefix.places)
            if (c->label == pl && !c->is_post_cutoff()) {
              longer.push_back(partial);
              longer.back().push_back(c);
            }
        choices.swap(longer);
      }
      for (auto& pre : choices) {
        condition_set s;
        for (C* c : pre) s.insert(c->number);
        if (s.size() != pre.size() || !oracle.is_coset(s)) continue;
        bool used = false;
        for (E* e : b.prefix.transitions)
          if (e->label == t && std::vector<C*>(e->preset.begin(), e->preset.end()) == pre) used = true;
        if (!used) ext.push_back({t, pre});
      }
    }
    if (ext.empty()) return;
    auto& [t, pre] = ext[below(ext.size())];
    bool cutoff = below(100) < o.cutoff_percent;
    E* e = b.event(t, pre, !cutoff || below(100) >= o.no_postset_percent);
    ++added;
    if (!cutoff) continue;
    // A cut-off corresponds to the empty configuration, to nothing recorded or to an older event.
    unsigned pick = below(e->number + 1);
    if (pick == 0)
      e->correspondent.set_code(E::CorrespondingConfiguration::EMPTY);
    else if (pick == e->number)
      e->correspondent.set_code(E::CorrespondingConfiguration::UNRECORDED);
    else
      e->correspondent.set_event(b.prefix.transitions[pick - 1]);
  }
}

// Extends a prefix that so far is a single run (its unconsumed conditions are one marking) by a
// random firing sequence of up to events steps; stops early at a deadlock.
template <class P>
void grow_random_run(prefix_builder<P>& b, std::mt19937& rng, unsigned events) {
  typedef typename P::CONDITION C;
  typedef typename P::TRANSITION TR;
  std::vector<C*> marking;
  for (C* c : b.prefix.places)
    if (c->postset.empty()) marking.push_back(c);
  for (unsigned step = 0; step < events; ++step) {
    std::vector<std::pair<TR*, std::vector<C*>>> enabled;
    for (TR* t : b.prefix.original_net->transitions) {
      std::vector<C*> pre;
      for (auto* pl : t->preset)
        for (C* c : marking)
          if (c->label == pl) {
            pre.push_back(c);
            break;
          }
      if (pre.size() == t->preset.size()) enabled.push_back({t, pre});
    }
    if (enabled.empty()) return;
    auto& [t, pre] = enabled[rng() % enabled.size()];
    auto* e = b.event(t, pre);
    for (C* c : pre) marking.erase(std::find(marking.begin(), marking.end(), c));
    marking.insert(marking.end(), e->postset.begin(), e->postset.end());
  }
}
