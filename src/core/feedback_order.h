// Minimal-feedback vertex ordering: reorders a graph's vertices, arcs unchanged, by dismantling it
// greedily. Each step removes a chosen vertex with every vertex that thereby loses its last
// predecessor, choosing the set that carries the most arcs; sets removed first come first.
// Included by digraph.h; the sets and lists it works on belong to the graph or the caller.
#pragma once

#include "core/digraph.h"

// A: capacity at least the vertex count; cleared and filled with the chosen vertex first, then the
// vertices its removal frees, in the order the cascade takes them.
template <class P>
typename digraph<P>::vertex* digraph<P>::compute_minA(VERTEX_SET& A) const {
  unsigned n = size();
  A.clear();
  if (!n) return nullptr;

  // Candidates: the sole predecessors of vertices.
  VERTEX_SET candidates(n);
  for (vertex* v : vertices)
    if (v->pred.size() == 1) candidates.add(v->pred[0]);

  if (candidates.empty()) {
    vertex* best = vertices[0];
    for (vertex* v : vertices)
      if (v->succ.size() + v->pred.size() > best->succ.size() + best->pred.size()) best = v;
    A.add(best);
    return best;
  }

  VERTEX_SET freed(n);
  dyn_arr<unsigned> indegree(n);
  indegree.extend(n);
  VERTEX_ARRAY stack(n);
  vertex* best = nullptr;
  unsigned best_score = 0;
  for (;;) {
    vertex* c = candidates.remove_last();
    for (unsigned j = 0; j < n; ++j) indegree[j] = vertices[j]->pred.size();
    freed.clear();

    // Cascade: every vertex whose predecessors have all gone joins the set.
    unsigned score = 0;
    stack.append(c);
    while (!stack.empty()) {
      vertex* x = stack.pop();
      freed.add(x);
      score += x->succ.size();
      for (vertex* y : x->succ)
        if (y != c && --indegree[y->number] == 0) stack.append(y);
    }
    // Arcs entering the set from outside end at c.
    for (vertex* p : c->pred)
      if (!freed.contains(p)) ++score;

    if (!best || score > best_score) {
      A.clear();
      for (vertex* x : freed) A.add(x);
      best = c;
      best_score = score;
    }
    if (candidates.empty()) break;
    candidates.remove_if([&](vertex* x) { return freed.contains(x); });
    if (candidates.empty()) break;
  }
  return best;
}

template <class P>
void digraph<P>::sort_min_vfeedback() {
  unsigned n = size();
  // The lists shrink as the graph is dismantled; keep them to give them back at the end.
  VERTEX_ARRAY kept_vertices(vertices), kept_lists;
  dyn_arr<unsigned> starts(2 * n + 1);
  for (vertex* v : vertices) {
    starts.append(kept_lists.size());
    kept_lists.append(v->pred);
    starts.append(kept_lists.size());
    kept_lists.append(v->succ);
  }
  starts.append(kept_lists.size());

  VERTEX_SET A(n);
  VERTEX_ARRAY order(n);
  while (!vertices.empty()) {
    vertex* c = compute_minA(A);
    for (vertex* x : A) order.append(x);
    A.remove_from(vertices);
    for (vertex* v : vertices) A.remove_from(v->pred);
    // Only c can have predecessors outside the set.
    for (vertex* x : c->pred)
      if (!A.contains(x)) remove_first_unordered(x->succ, c);
    A.clear();
    renumber();
  }

  for (unsigned i = 0; i < n; ++i) {
    vertex* v = kept_vertices[i];
    v->pred.clear();
    v->pred.append(kept_lists.data() + starts[2 * i], starts[2 * i + 1] - starts[2 * i]);
    v->succ.clear();
    v->succ.append(kept_lists.data() + starts[2 * i + 1], starts[2 * i + 2] - starts[2 * i + 1]);
  }
  vertices = std::move(order);
  renumber();
}
