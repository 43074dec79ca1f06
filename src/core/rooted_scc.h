// The cycle region of one vertex r among the vertices numbered at or above it: r together with
// every vertex of that region from which r can be reached, found by a forward search that stops at
// r's later predecessors and a backward search within what it found. Included by digraph.h; the
// result set belongs to the caller.
#pragma once

#include "core/digraph.h"

// result: made by the caller with at least the vertex count as capacity; cleared and filled with r
// first, then the other vertices in the order the backward search takes them. A vertex reachable
// from r only through one of r's later predecessors is left out, even on a cycle through r; the
// caller asks whether some predecessor of r is in the result.
template <class P>
void digraph<P>::compute_rooted_SCC(vertex* r, VERTEX_SET& result) const {
  unsigned n = size();
  VERTEX_SET later_pred(n), forward(n);
  for (vertex* p : r->pred)
    if (p->number > r->number) later_pred.add(p);

  // A vertex may wait on the stack more than once; its neighbours are looked at each time.
  VERTEX_ARRAY stack;
  stack.append(r);
  while (!stack.empty()) {
    vertex* d = stack.pop();
    forward.add(d);
    if (later_pred.contains(d)) continue;
    for (vertex* y : d->succ)
      if (!forward.contains(y) && y->number >= r->number) stack.append(y);
  }

  result.clear();
  stack.append(r);
  while (!stack.empty()) {
    vertex* d = stack.pop();
    result.add(d);
    for (vertex* x : d->pred)
      if (!result.contains(x) && forward.contains(x)) stack.append(x);
  }
}
