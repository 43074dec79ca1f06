// digraph: a directed graph as an array of vertices, each with its number (its position in the
// array), its predecessor and successor lists and a payload. The graph owns its vertices; a vertex
// owns its lists and its payload object (payloads that are pointers are borrowed by the vertex).
// The rooted cycle region and the minimal-feedback ordering live in rooted_scc.h and
// feedback_order.h, which this header pulls in; strongly connected components are in scc.h.
#pragma once

#include <cstdio>
#include <utility>

#include "core/dyn_arr.h"
#include "core/smallset.h"

template <class P>
class digraph {
 public:
  struct vertex {
    vertex(unsigned n, P payload) : number(n), data(std::move(payload)) {}
    // The position in the graph's vertex array when an operation starts; all ones while the vertex
    // is being contracted.
    unsigned number;
    dyn_arr<vertex*> pred;  // arcs u -> this, as u
    dyn_arr<vertex*> succ;  // arcs this -> w, as w
    P data;
  };
  typedef dyn_arr<vertex*> VERTEX_ARRAY;
  typedef smallset<vertex*> VERTEX_SET;

  digraph() = default;
  // The subgraph induced by subset, which is sorted in place by vertex number (the caller's array
  // stays sorted). The copy numbers its vertices 0 to k - 1 in that order, carries the same
  // payloads and keeps exactly the arcs between subset members, each list in its order. The subset
  // must hold no vertex twice and only vertices of source.
  digraph(const digraph& source, VERTEX_ARRAY& subset);
  digraph(const digraph&) = delete;
  digraph& operator=(const digraph&) = delete;
  virtual ~digraph();

  unsigned size() const { return vertices.size(); }
  // Appends a vertex with empty lists, the next number and the payload; the graph owns it.
  vertex* new_vertex(P payload);
  // Records the arc from -> to on both ends; parallel arcs are not checked for.
  static void add_arc(vertex* from, vertex* to);

  // Kahn's algorithm. True with the vertices reordered and renumbered when the graph is acyclic;
  // false with the graph untouched otherwise.
  bool topsort();
  // Removes v, joining each of its predecessors to each of its successors (a self-loop at v is
  // dropped), deletes v and renumbers the rest. Merged lists come out sorted by number. No parallel
  // arcs may meet v.
  void contract(vertex* v);
  // out := v, then every vertex from which v can be reached, in the order the search takes them.
  void backward_reachability(vertex* v, VERTEX_ARRAY& out) const;
  // "n m\n", then per vertex "k:" and " j" per successor, then a newline.
  void log_share(FILE* f) const;

  // The cycle region of r among the vertices numbered at or above it (rooted_scc.h).
  void compute_rooted_SCC(vertex* r, VERTEX_SET& result) const;
  // The minimal-feedback ordering (feedback_order.h); compute_minA gives null on an empty graph.
  vertex* compute_minA(VERTEX_SET& A) const;
  void sort_min_vfeedback();

  // Sets every vertex's number to its position.
  void renumber() {
    for (unsigned i = 0; i < vertices.size(); ++i) vertices[i]->number = i;
  }

  VERTEX_ARRAY vertices;
};

// Removes the first occurrence of x from a list, keeping the order of the rest.
template <class T>
void remove_first(dyn_arr<T>& a, const T& x) {
  int i = a.linear_search(x);
  if (i >= 0) a.remove_at(unsigned(i));
}

// Removes the first occurrence of x from a list by moving the list's last element into its place.
template <class T>
void remove_first_unordered(dyn_arr<T>& a, const T& x) {
  int i = a.linear_search(x);
  if (i < 0) return;
  a[unsigned(i)] = a.last();
  a.pop();
}

template <class P>
digraph<P>::digraph(const digraph& source, VERTEX_ARRAY& subset) {
  if (!subset.empty()) subset.template sort<cmp_numbers<vertex>>();
  VERTEX_SET in_subset(source.size());
  for (vertex* s : subset) {
    new_vertex(s->data);
    in_subset.add(s);
  }
  // Position of a source vertex in the sorted subset, hence in the copy.
  auto copy_of = [&](vertex* s) {
    return vertices[lower_bound_by_number(subset.data(), subset.size(), s->number)];
  };
  for (unsigned i = 0; i < subset.size(); ++i) {
    vertex* s = subset[i];
    vertex* c = vertices[i];
    for (vertex* p : s->pred)
      if (in_subset.contains(p)) c->pred.append(copy_of(p));
    for (vertex* w : s->succ)
      if (in_subset.contains(w)) c->succ.append(copy_of(w));
  }
}

template <class P>
digraph<P>::~digraph() {
  for (vertex* v : vertices) delete v;  // slots may be empty
  vertices.clear();
}

template <class P>
typename digraph<P>::vertex* digraph<P>::new_vertex(P payload) {
  vertex* v = new vertex(vertices.size(), std::move(payload));
  vertices.append(v);
  return v;
}

template <class P>
void digraph<P>::add_arc(vertex* from, vertex* to) {
  from->succ.append(to);
  to->pred.append(from);
}

template <class P>
bool digraph<P>::topsort() {
  unsigned n = vertices.size();
  dyn_arr<unsigned> indegree(n);
  VERTEX_ARRAY order(n);
  for (vertex* v : vertices) {
    indegree.append(v->pred.size());
    if (v->pred.empty()) order.append(v);
  }
  for (unsigned i = 0; i < order.size(); ++i)
    for (vertex* w : order[i]->succ)
      if (--indegree[w->number] == 0) order.append(w);
  if (order.size() < n) return false;
  vertices = std::move(order);
  renumber();
  return true;
}

template <class P>
void digraph<P>::contract(vertex* v) {
  if (v->succ.linear_search(v) >= 0) {
    remove_first(v->succ, v);
    remove_first(v->pred, v);
  }
  vertices.remove_at(v->number);
  v->number = ~0u;
  // The merged list sorted by number ends with v, now the greatest number: drop it there.
  auto merge_without_v = [v](VERTEX_ARRAY& list, const VERTEX_ARRAY& added) {
    list.append(added);
    list.template sort<cmp_numbers<vertex>>();
    list.template remove_duplicates<cmp_numbers<vertex>>();
    if (!list.empty() && list.last() == v) list.pop();
  };
  for (vertex* p : v->pred) merge_without_v(p->succ, v->succ);
  for (vertex* s : v->succ) merge_without_v(s->pred, v->pred);
  delete v;
  renumber();
}

template <class P>
void digraph<P>::backward_reachability(vertex* v, VERTEX_ARRAY& out) const {
  VERTEX_SET visited(size()), work(size());
  work.add(v);
  while (!work.empty()) {
    vertex* x = work.remove_last();
    visited.add(x);
    for (vertex* p : x->pred)
      if (!visited.contains(p)) work.add(p);
  }
  out.clear();
  for (vertex* x : visited) out.append(x);
}

template <class P>
void digraph<P>::log_share(FILE* f) const {
  unsigned arcs = 0;
  for (const vertex* v : vertices) arcs += v->succ.size();
  fprintf(f, "%u %u\n", vertices.size(), arcs);
  for (const vertex* v : vertices) {
    fprintf(f, "%u:", v->number);
    for (const vertex* w : v->succ) fprintf(f, " %u", w->number);
    fputc('\n', f);
  }
}

#include "core/feedback_order.h"
#include "core/rooted_scc.h"
