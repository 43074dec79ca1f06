// Node ranks: the layering of a net's nodes by a breadth-first sweep from the initially marked
// places. Marked places get rank 1, every later layer one more, so places have odd ranks and
// transitions even ones; rank 0 marks a node the sweep never reaches. The rank arrays belong to
// the caller and are indexed by node number minus 1.
#pragma once

#include "core/dyn_arr.h"

// Fills place_ranks and transition_ranks (old contents discarded) for a net whose nodes are
// numbered by position and whose arcs join only nodes of the net. P has a postset of T, T a
// preset and a postset of P.
template <class P, class T>
void compute_node_ranks(const dyn_arr<P*>& places, const dyn_arr<T*>& transitions, dyn_arr<unsigned>& place_ranks,
                        dyn_arr<unsigned>& transition_ranks) {
  place_ranks.clear();
  place_ranks.extend(places.size());
  for (unsigned& r : place_ranks) r = 0;
  transition_ranks.clear();
  transition_ranks.extend(transitions.size());
  for (unsigned& r : transition_ranks) r = 0;

  dyn_arr<P*> frontier(100);  // places of one rank
  dyn_arr<T*> enabled(100);   // transitions of the next rank
  for (P* p : places)
    if (p->is_initially_marked()) {
      place_ranks[p->number - 1] = 1;
      frontier.append(p);
    }

  while (!frontier.empty()) {
    unsigned r = place_ranks[frontier[0]->number - 1];
    enabled.clear();
    for (unsigned i = frontier.size(); i-- > 0;)
      for (T* t : frontier[i]->postset) {
        unsigned& rank = transition_ranks[t->number - 1];
        if (rank) continue;
        bool ready = true;
        for (P* q : t->preset)
          if (!place_ranks[q->number - 1]) {
            ready = false;
            break;
          }
        if (!ready) continue;
        rank = r + 1;
        enabled.append(t);
      }
    if (enabled.empty()) break;

    unsigned s = transition_ranks[enabled[0]->number - 1];
    frontier.clear();
    for (unsigned i = enabled.size(); i-- > 0;)
      for (P* q : enabled[i]->postset) {
        unsigned& rank = place_ranks[q->number - 1];
        if (rank) continue;
        rank = s + 1;
        frontier.append(q);
      }
  }
}
