// Graph views of a net: net_graph (one vertex per place and per transition, the net's arcs) with
// the passes that contract place vertices while keeping the paths between transitions, and
// net_graph_tr (one vertex per transition, an arc wherever a place joins two transitions). Both
// borrow the net and its nodes, which must outlive the graph and stay unchanged meanwhile.
#pragma once

#include "core/digraph.h"
#include "net/pro_net.h"

typedef digraph<pro_node*> node_graph;

class net_graph : public node_graph {
 public:
  explicit net_graph(const pro_net* n) : net(n) {}

  // Adds one vertex per given place, then one per given transition, and the net's arcs between
  // them. A null array stands for all of the net's places (transitions). Given arrays must be in
  // ascending node order; a node given twice gets one vertex.
  void init_graph(const dyn_arr<pro_node*>* places, const dyn_arr<pro_node*>* transitions);

  // Contracts every place vertex whose place is unmarked with one producer and one consumer in
  // the net, the last one found first.
  void eliminate_implicit_places();
  // Contracts place vertices, sweep after sweep, while a contraction adds at most one arc.
  void eliminate_places_conn();
  // One pass each, removing place vertices by rules of their own; both print the number removed
  // and return it.
  unsigned eliminate_places_conn_opt();
  unsigned eliminate_places_conn_1();

  // Whether the vertex carries a place of the net.
  bool is_place_vertex(const vertex* v) const { return net->is_place_node(v->data); }

  const pro_net* net;

 private:
  // Sets over the vertex numbers of one single pass, made once (slots empty, numbers stay).
  struct scratch_sets {
    explicit scratch_sets(unsigned n) : pre(n), suc(n), known(n) {}
    VERTEX_SET pre, suc, known;
  };
  // The place vertex v leaves the graph at once (its slot becomes null); its predecessors are
  // joined to the successors they do not reach yet.
  void remove_place_vertex(vertex* v, scratch_sets& sets);
  // The successors of v that u reaches already, directly or through one place vertex.
  void connected_successors(vertex* u, vertex* v, const VERTEX_SET& suc, VERTEX_SET& out) const;
  // Closes the slots emptied by remove_place_vertex, renumbers and reports the count.
  unsigned close_gaps();
};

class net_graph_tr : public node_graph {
 public:
  // A null array stands for all of the net's transitions; a given one must be in ascending node
  // order.
  net_graph_tr(const pro_net* n, const dyn_arr<pro_node*>* transitions) : net(n) { init_graph(transitions); }

  // One vertex per transition; an arc t -> u wherever a place is in t's postset and u's preset.
  void init_graph(const dyn_arr<pro_node*>* transitions);

  const pro_net* net;
};
