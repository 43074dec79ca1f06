#include "net/net_graph.h"

#include <cstdint>

#include "core/error.h"

namespace {

typedef smallset<pro_node*> node_set;

// The position of x among the members of a set filled in ascending node order, found by binary
// search on the number; -1 when x is not a member. An array that was not in node order after all
// falls back to a scan rather than to a wrong vertex.
int position_of(const node_set& set, pro_node* x) {
  if (!set.contains(x)) return -1;
  unsigned k = lower_bound_by_number(set.data(), set.size(), x->number);
  if (k < set.size() && set[k] == x) return int(k);
  for (unsigned i = 0; i < set.size(); ++i)
    if (set[i] == x) return int(i);
  return -1;
}

// The given array, or the net's own array when none is given.
node_span chosen(const dyn_arr<pro_node*>* given, node_span all) {
  return given ? node_span(given->data(), given->size()) : all;
}

// One vertex per node not seen before, in array order; the set records the nodes.
void add_vertices(node_graph& g, node_span nodes, node_set& set, node_graph::VERTEX_ARRAY& out) {
  for (pro_node* n : nodes) {
    if (set.contains(n)) continue;
    out.append(g.new_vertex(n));
    set.add(n);
  }
}

// Appends to list the vertex of every node that is in the set.
void link(node_span nodes, const node_set& set, const node_graph::VERTEX_ARRAY& vertices,
          node_graph::VERTEX_ARRAY& list) {
  for (pro_node* n : nodes) {
    int k = position_of(set, n);
    if (k >= 0) list.append(vertices[unsigned(k)]);
  }
}

}  // namespace

void net_graph::init_graph(const dyn_arr<pro_node*>* places, const dyn_arr<pro_node*>* transitions) {
  node_set pset(net->get_number_of_places()), tset(net->get_number_of_transitions());
  VERTEX_ARRAY pv, tv;
  add_vertices(*this, chosen(places, net->get_places()), pset, pv);
  add_vertices(*this, chosen(transitions, net->get_transitions()), tset, tv);
  for (vertex* v : pv) {
    link(v->data->preset_items(), tset, tv, v->pred);
    link(v->data->postset_items(), tset, tv, v->succ);
  }
  for (vertex* v : tv) {
    link(v->data->preset_items(), pset, pv, v->pred);
    link(v->data->postset_items(), pset, pv, v->succ);
  }
}

void net_graph::eliminate_implicit_places() {
  VERTEX_ARRAY implicit;
  for (vertex* v : vertices)
    if (is_place_vertex(v) && v->data->is_implicit(false)) implicit.append(v);
  while (!implicit.empty()) contract(implicit.pop());
}

void net_graph::eliminate_places_conn() {
  VERTEX_SET marked(size());  // numbers only shrink as vertices go
  bool contracted = true;
  while (contracted) {
    contracted = false;
    for (unsigned i = 0; i < size(); ++i) {
      vertex* v = vertices[i];
      if (!is_place_vertex(v)) continue;
      int64_t p = v->pred.size(), s = v->succ.size();
      // Arcs the contraction would add (every predecessor to every successor) less those it removes.
      int64_t k = p * (s - 1) - s;
      if (k > 1) {
        // Arcs already present are not added again.
        marked.add_arr(v->succ);
        for (vertex* u : v->pred)
          for (vertex* x : u->succ)
            if (marked.contains(x)) --k;
        marked.clear();
      }
      if (k <= 1) {
        contract(v);
        contracted = true;
      }
    }
  }
}

void net_graph::connected_successors(vertex* u, vertex* v, const VERTEX_SET& suc, VERTEX_SET& out) const {
  out.clear();
  for (vertex* e : u->succ) {
    if (e == v || out.contains(e)) continue;
    if (is_place_vertex(e)) {
      for (vertex* x : e->succ)
        if (suc.contains(x)) out.add(x);
    } else if (suc.contains(e)) {
      out.add(e);
    }
  }
}

void net_graph::remove_place_vertex(vertex* v, scratch_sets& sets) {
  VERTEX_SET &pre = sets.pre, &suc = sets.suc, &known = sets.known;
  pre.clear();
  suc.clear();
  pre.add_arr(v->pred);
  suc.add_arr(v->succ);
  for (vertex* u : pre) remove_first_unordered(u->succ, v);
  for (vertex* x : suc) remove_first_unordered(x->pred, v);
  for (vertex* u : pre) {
    connected_successors(u, v, suc, known);
    for (vertex* x : suc)
      if (!known.contains(x)) add_arc(u, x);
  }
  vertices[v->number] = nullptr;
  delete v;
}

unsigned net_graph::close_gaps() {
  unsigned w = 0;
  for (unsigned r = 0; r < size(); ++r)
    if (vertices[r]) vertices[w++] = vertices[r];
  unsigned removed = size() - w;
  vertices.truncate(w);
  renumber();
  print_message(stdout, "\n%u mp-conditions has been removed", removed);
  return removed;
}

unsigned net_graph::eliminate_places_conn_1() {
  scratch_sets sets(size());
  for (unsigned i = 0; i < size(); ++i) {
    vertex* v = vertices[i];
    if (is_place_vertex(v) && (v->pred.size() == 1 || v->succ.size() == 1)) remove_place_vertex(v, sets);
  }
  return close_gaps();
}

unsigned net_graph::eliminate_places_conn_opt() {
  scratch_sets sets(size());
  for (unsigned i = 0; i < size(); ++i) {
    vertex* v = vertices[i];
    if (!is_place_vertex(v)) continue;
    int64_t p = v->pred.size(), s = v->succ.size();
    int64_t k = (s - 1) * p - s;
    if (k >= 0 && p) {
      sets.suc.clear();
      sets.suc.add_arr(v->succ);
      for (vertex* u : v->pred) {
        connected_successors(u, v, sets.suc, sets.known);
        k -= sets.known.size();
        if (k < 0) break;
      }
    }
    if (k < 0) remove_place_vertex(v, sets);
  }
  return close_gaps();
}

void net_graph_tr::init_graph(const dyn_arr<pro_node*>* transitions) {
  node_set tset(net->get_number_of_transitions());
  VERTEX_ARRAY tv;
  add_vertices(*this, chosen(transitions, net->get_transitions()), tset, tv);
  dyn_arr<pro_node*> near;
  for (vertex* v : tv) {
    v->data->get_node_direct_predecessors(near);
    link(node_span(near.data(), near.size()), tset, tv, v->pred);
    v->data->get_node_direct_successors(near);
    link(node_span(near.data(), near.size()), tset, tv, v->succ);
  }
}
