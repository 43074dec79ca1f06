// Node ranks: the layering of a net's nodes by a breadth-first sweep from the initially marked
// places. Marked places get rank 1, every later layer one more, so places have odd ranks and
// transitions even ones; rank 0 marks a node the sweep never reaches. The rank arrays belong to
// the caller and are indexed by node number minus 1.
#pragma once

#include "core/dyn_arr.h"
#include "net/node_prefetch.h"

// Arc lists by node index: the arcs of node i are at[i] .. at[i + 1] of to. Both arrays take
// their final size first (from the array sizes of the nodes) and are then filled in place, so
// that no arc asks the heap for the room left.
struct index_arcs {
  dyn_arr<unsigned> at, to;
  // Room for the lists of the arrays given, in the order they will be added.
  template <class N, class Arrays>
  void size_for(const dyn_arr<N*>& nodes, Arrays arrays_of) {
    unsigned total = 0;
    for (const N* n : nodes) total += arrays_of(n).size();
    at.extend(nodes.size() + 1);
    at[0] = 0;
    to.extend(total);
  }
  // The list of node i, which follows those of nodes 0 .. i - 1.
  template <class E>
  void add(unsigned i, const dyn_arr<E*>& nodes) {
    unsigned* out = to.data() + at[i];
    const unsigned n = nodes.size();
    for (unsigned k = 0; k < n; ++k) out[k] = nodes[k]->number - 1;
    at[i + 1] = at[i] + n;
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
  net_arc_index(const dyn_arr<P*>& places, const dyn_arr<T*>& transitions) {
    place_post.size_for(places, [](const P* p) -> const auto& { return p->postset; });
    transition_pre.size_for(transitions, [](const T* t) -> const auto& { return t->preset; });
    transition_post.size_for(transitions, [](const T* t) -> const auto& { return t->postset; });
    for (unsigned i = 0; i < places.size(); ++i) {
      prefetch_ahead(places, i, node_prefetch::ARRAYS | node_prefetch::ENDS);
      place_post.add(i, places[i]->postset);
      if (places[i]->is_initially_marked()) marked.append(i);
    }
    for (unsigned i = 0; i < transitions.size(); ++i) {
      prefetch_ahead(transitions, i, node_prefetch::ARRAYS | node_prefetch::ENDS);
      transition_pre.add(i, transitions[i]->preset);
      transition_post.add(i, transitions[i]->postset);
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
