/*
 * Layers the net breadth-first from the marked places. A transition joins the next layer once
 * every place in its preset has a rank, and its still unranked output places form the layer after.
 */
#include "net/node_ranks.h"

void compute_node_ranks(const net_arc_index& arcs, dyn_arr<unsigned>& place_ranks, dyn_arr<unsigned>& transition_ranks) {
  place_ranks.clear();
  place_ranks.extend(arcs.places());
  for (unsigned& r : place_ranks) r = 0;
  transition_ranks.clear();
  transition_ranks.extend(arcs.transitions());
  for (unsigned& r : transition_ranks) r = 0;

  dyn_arr<unsigned> frontier(arcs.marked);  // places of one rank
  dyn_arr<unsigned> enabled;                // transitions of the next rank
  for (unsigned p : frontier) place_ranks[p] = 1;
  unsigned r = 1;  // the rank of the frontier
  while (!frontier.empty()) {
    enabled.clear();
    for (unsigned p : frontier)
      for (const unsigned* t = arcs.place_post.begin(p); t != arcs.place_post.end(p); ++t) {
        unsigned& rank = transition_ranks[*t];
        // A transition already ranked by an earlier layer, or by an earlier place of this
        // frontier, is skipped.
        if (rank) continue;
        bool ready = true;
        for (const unsigned* q = arcs.transition_pre.begin(*t); q != arcs.transition_pre.end(*t); ++q)
          if (!place_ranks[*q]) {
            ready = false;
            break;
          }
        if (!ready) continue;
        // From a frontier of rank 1, an enabled transition gets 2, and its new output places then
        // get 3.
        rank = r + 1;
        enabled.append(*t);
      }
    // No new transition means no new places, so the sweep ends, and unreached nodes keep rank 0.
    if (enabled.empty()) break;

    frontier.clear();
    for (unsigned t : enabled)
      for (const unsigned* q = arcs.transition_post.begin(t); q != arcs.transition_post.end(t); ++q) {
        unsigned& rank = place_ranks[*q];
        if (rank) continue;
        rank = r + 2;
        frontier.append(*q);
      }
    r += 2;
  }
}
