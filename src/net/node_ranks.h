// Node ranks: the layering of a net's nodes by a breadth-first sweep from the initially marked
// places. Marked places get rank 1, every later layer one more, so places have odd ranks and
// transitions even ones; rank 0 marks a node the sweep never reaches. The rank arrays belong to
// the caller and are indexed by node number minus 1.
#pragma once

#include "core/dyn_arr.h"
#include "net/node_prefetch.h"

// Arc lists by node index: the arcs of node i are at[i] .. at[i + 1] of to. The lists grow by
// realloc, which moves large blocks by remapping them rather than by copying.
struct index_arcs {
  dyn_arr<unsigned> at, to;
  explicit index_arcs(unsigned nodes) : at(nodes + 1), to(2 * nodes) { at.append(0); }
  template <class N>
  void add(const dyn_arr<N*>& nodes) {
    for (const N* n : nodes) to.append(n->number - 1);
    at.append(to.size());
  }
  const unsigned* begin(unsigned i) const { return to.data() + at[i]; }
  const unsigned* end(unsigned i) const { return to.data() + at[i + 1]; }
};

// The arcs of a net numbered by position, copied by node index (number minus 1) in one pass in
// node order, with the initially marked places. The layer sweep visits the nodes scattered over
// the heap and on large nets would wait on memory at every arc; over these arrays it does not,
// and writers that go on to list the arcs read them here too.
struct net_arc_index {
  index_arcs place_post, transition_pre, transition_post;
  dyn_arr<unsigned> marked;

  template <class P, class T>
  net_arc_index(const dyn_arr<P*>& places, const dyn_arr<T*>& transitions)
      : place_post(places.size()), transition_pre(transitions.size()), transition_post(transitions.size()) {
    for (unsigned i = 0; i < places.size(); ++i) {
      prefetch_ahead(places, i, node_prefetch::ARRAYS | node_prefetch::ENDS);
      place_post.add(places[i]->postset);
      if (places[i]->is_initially_marked()) marked.append(i);
    }
    for (unsigned i = 0; i < transitions.size(); ++i) {
      prefetch_ahead(transitions, i, node_prefetch::ARRAYS | node_prefetch::ENDS);
      transition_pre.add(transitions[i]->preset);
      transition_post.add(transitions[i]->postset);
    }
  }
  unsigned places() const { return place_post.at.size() - 1; }
  unsigned transitions() const { return transition_pre.at.size() - 1; }
};

// Fills place_ranks and transition_ranks (old contents discarded); the ranks do not depend on the
// order in which a layer is visited.
void compute_node_ranks(const net_arc_index& arcs, dyn_arr<unsigned>& place_ranks, dyn_arr<unsigned>& transition_ranks);

// The same for a net whose nodes are numbered by position and whose arcs join only nodes of the
// net. P has a postset of T, T a preset and a postset of P.
template <class P, class T>
void compute_node_ranks(const dyn_arr<P*>& places, const dyn_arr<T*>& transitions, dyn_arr<unsigned>& place_ranks,
                        dyn_arr<unsigned>& transition_ranks) {
  compute_node_ranks(net_arc_index(places, transitions), place_ranks, transition_ranks);
}
