// Strongly connected components by Tarjan's algorithm, and the condensation graph: one vertex per
// component whose payload is the array of the component's members, an arc between components
// wherever a member of one has an arc to a member of the other, sorted topologically. The caller
// owns the condensation graph that build_condensation_graph returns; the map filled beside it
// points into that graph.
#pragma once

#include <memory>

#include "core/digraph.h"

template <class P>
class SCC_computer {
 public:
  typedef digraph<P> GRAPH_TYPE;
  typedef typename GRAPH_TYPE::vertex VERTEX;
  typedef digraph<dyn_arr<VERTEX*>> CONDENSATION_GRAPH_TYPE;
  typedef typename CONDENSATION_GRAPH_TYPE::vertex COMPONENT;
  typedef typename CONDENSATION_GRAPH_TYPE::VERTEX_ARRAY VERTEX_ARRAY;

  // map: emptied and given one null entry per input vertex; after run, entry k is the component
  // of the input vertex numbered k. Input vertices must be numbered by position.
  SCC_computer(const GRAPH_TYPE& graph, VERTEX_ARRAY& map);
  SCC_computer(const SCC_computer&) = delete;
  SCC_computer& operator=(const SCC_computer&) = delete;
  // The condensation graph is deleted here only if run never handed it out.
  ~SCC_computer() = default;

  // Tarjan's visit from v, iterative so that long chains cannot exhaust the machine stack; it
  // visits, completes and fills components in the order of the recursive formulation.
  void STRONG(VERTEX* v);
  // Visits every vertex, adds the arcs between components, sorts the condensation graph
  // topologically and hands it over to the caller. Runs once.
  CONDENSATION_GRAPH_TYPE* run();

 private:
  // A visit in progress: the vertex and the index of its next successor to look at.
  struct frame {
    VERTEX* v;
    unsigned next;
  };
  void enter(VERTEX* v);
  void complete_component(VERTEX* root);

  const GRAPH_TYPE& graph;
  VERTEX_ARRAY& map;
  std::unique_ptr<CONDENSATION_GRAPH_TYPE> condensation;
  unsigned counter;
  COMPONENT* current;
  smallset<VERTEX*> stack;
  dyn_arr<unsigned> discovery;  // by vertex number; 0 not yet visited
  dyn_arr<unsigned> low_link;   // by vertex number
  dyn_arr<frame> visits;        // the visits under way, innermost last
};

// Builds the components of graph; map as for SCC_computer. The caller owns and deletes the
// result, and keeps it alive as long as it uses the map.
template <class P>
typename SCC_computer<P>::CONDENSATION_GRAPH_TYPE* build_condensation_graph(
    const digraph<P>& graph, typename SCC_computer<P>::VERTEX_ARRAY& map) {
  SCC_computer<P> computer(graph, map);
  return computer.run();
}

template <class P>
SCC_computer<P>::SCC_computer(const GRAPH_TYPE& g, VERTEX_ARRAY& m)
    : graph(g),
      map(m),
      condensation(new CONDENSATION_GRAPH_TYPE),
      counter(0),
      current(nullptr),
      stack(g.size()) {
  unsigned n = g.size();
  discovery.extend(n);
  low_link.extend(n);
  for (unsigned i = 0; i < n; ++i) discovery[i] = low_link[i] = 0;
  map.clear();
  map.extend(n);
  for (unsigned i = 0; i < n; ++i) map[i] = nullptr;
}

template <class P>
void SCC_computer<P>::enter(VERTEX* v) {
  ++counter;
  discovery[v->number] = low_link[v->number] = counter;
  stack.add(v);
  visits.append(frame{v, 0});
}

template <class P>
void SCC_computer<P>::complete_component(VERTEX* root) {
  current = condensation->new_vertex(dyn_arr<VERTEX*>());
  VERTEX* w;
  do {
    w = stack.remove_last();
    current->data.append(w);
    map[w->number] = current;
  } while (w != root);
}

template <class P>
void SCC_computer<P>::STRONG(VERTEX* root) {
  enter(root);
  while (!visits.empty()) {
    VERTEX* v = visits.last().v;
    unsigned i = visits.last().next;
    if (i < v->succ.size()) {
      visits.last().next = i + 1;
      VERTEX* w = v->succ[i];
      unsigned dw = discovery[w->number];
      if (dw == 0)
        enter(w);  // its low link reaches v when its visit ends, below
      else if (dw < discovery[v->number] && stack.contains(w) &&
               low_link[w->number] < low_link[v->number])
        low_link[v->number] = low_link[w->number];
      continue;
    }
    if (low_link[v->number] == discovery[v->number]) complete_component(v);
    visits.pop();
    if (!visits.empty()) {
      unsigned& parent_low = low_link[visits.last().v->number];
      if (low_link[v->number] < parent_low) parent_low = low_link[v->number];
    }
  }
}

template <class P>
typename SCC_computer<P>::CONDENSATION_GRAPH_TYPE* SCC_computer<P>::run() {
  for (unsigned i = 0; i < graph.size(); ++i)
    if (discovery[i] == 0) STRONG(graph.vertices[i]);

  // Arcs between components, each once, in the order the members' arcs are met.
  smallset<COMPONENT*> targets(condensation->size());
  for (COMPONENT* c : condensation->vertices) {
    targets.clear();
    for (VERTEX* m : c->data)
      for (VERTEX* w : m->succ) {
        COMPONENT* d = map[w->number];
        if (d != c) targets.add(d);
      }
    for (COMPONENT* d : targets) CONDENSATION_GRAPH_TYPE::add_arc(c, d);
  }
  condensation->topsort();  // acyclic by construction
  return condensation.release();
}
