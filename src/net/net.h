// Net: the generic net container over a place class P and a transition class T. It holds and
// owns the nodes (deleting them with itself), numbers them by position, sorts nodes and arcs into
// name and number order, and takes dead nodes out, for good or until restore_dead_nodes.
#pragma once

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>

#include "net/dot_writer.h"
#include "net/node_order.h"
#include "net/node_prefetch.h"
#include "net/node_ranks.h"
#include "net/pro_net.h"

namespace net_detail {

template <class X>
struct is_dyn_arr : std::false_type {};
template <class E>
struct is_dyn_arr<dyn_arr<E>> : std::true_type {};

// Whether node class N keeps its preset in an array (conditions keep one producer instead).
template <class N>
constexpr bool has_preset_array() {
  if constexpr (requires(N * n) { n->preset; })
    return is_dyn_arr<std::remove_cvref_t<decltype(std::declval<N*>()->preset)>>::value;
  else
    return false;
}

template <class E>
void sort_by_number(dyn_arr<E*>& arr) {
  // One element is in order already; the sort would still write it back.
  if (arr.size() > 1) arr.template sort<cmp_numbers<E>>();
}

// Node pointers sorted by address, for membership tests.
typedef dyn_arr<const pro_node*> node_set;

template <class E>
void add_nodes(node_set& set, const dyn_arr<E*>& nodes) {
  for (E* n : nodes) set.append(n);
}
inline void seal(node_set& set) {
  set.sort();
  set.remove_duplicates();
}
inline bool holds(const node_set& set, const pro_node* n) { return std::binary_search(set.begin(), set.end(), n); }

// Drops the entries of arr that are in gone, keeping the order of the rest.
template <class E>
void drop_listed(dyn_arr<E*>& arr, const node_set& gone) {
  unsigned w = 0;
  for (E* x : arr)
    if (!holds(gone, x)) arr[w++] = x;
  arr.truncate(w);
}

}  // namespace net_detail

template <class P, class T>
class Net : public pro_net {
 public:
  dyn_arr<P*> places;             // owned; the place at index i has number i + 1
  dyn_arr<T*> transitions;        // owned; the transition at index i has number i + 1
  dyn_arr<P*> saved_places;       // refers to the places as they were before remove_dead_nodes(false)
  dyn_arr<T*> saved_transitions;  // the same for the transitions

  Net() = default;
  Net(const Net&) = delete;
  Net& operator=(const Net&) = delete;

  // Deletes every node of the net, including those waiting in a pending save.
  ~Net() override {
    Net::restore_dead_nodes();
    delete_nodes(places);
    delete_nodes(transitions);
  }

  unsigned get_number_of_places() const override { return places.size(); }
  unsigned get_number_of_transitions() const override { return transitions.size(); }
  node_span get_places() const override { return node_span(places.data(), places.size()); }
  node_span get_transitions() const override { return node_span(transitions.data(), transitions.size()); }
  void add_place(pro_node* node) override { places.append(static_cast<P*>(node)); }
  void add_transition(pro_node* node) override { transitions.append(static_cast<T*>(node)); }

  // Heap sort under comparator C (not stable), then renumbering 1..n.
  template <class C>
  void sort_places() {
    places.template sort<C>();
    renumber(places);
  }
  template <class C>
  void sort_transitions() {
    transitions.template sort<C>();
    renumber(transitions);
  }

  // Every preset and postset in ascending node number; a single producer is not an array.
  virtual void sort_place_prepostsets() {
    for (unsigned i = 0; i < places.size(); ++i) {
      prefetch_ahead(places, i, node_prefetch::ARRAYS | node_prefetch::ENDS);
      sort_arcs(places[i]);
    }
  }
  virtual void sort_transition_prepostsets() {
    for (unsigned i = 0; i < transitions.size(); ++i) {
      prefetch_ahead(transitions, i, node_prefetch::ARRAYS | node_prefetch::ENDS);
      sort_arcs(transitions[i]);
    }
  }
  // Nodes in name order (cmp_names), numbered 1..n, then every arc array in number order.
  virtual void sort_nodes() {
    sort_by_names(places);
    renumber(places);
    sort_by_names(transitions);
    renumber(transitions);
    sort_place_prepostsets();
    sort_transition_prepostsets();
  }

  // Takes out every transition whose preset is one unmarked place without producers, then every
  // unmarked place without producers (as the presets were before), cuts the arcs between the
  // remaining nodes and the removed ones, and renumbers. With del the removed nodes are deleted;
  // otherwise they are kept, with the node arrays and the cut arcs, for restore_dead_nodes.
  // A save still pending is restored first.
  virtual void remove_dead_nodes(bool del) {
    restore_dead_nodes();
    saved_places.clear();
    saved_transitions.clear();
    if (!del) {
      saved_places.append(places);
      saved_transitions.append(transitions);
    }
    net_detail::node_set dead_t, dead_p;
    for (T* t : transitions) {
      if (t->preset_numit() != 1) continue;
      const pro_node* p = t->preset_items()[0];
      if (p->preset_numit() == 0 && !p->is_initially_marked()) dead_t.append(t);
    }
    for (P* p : places)
      if (p->preset_numit() == 0 && !p->is_initially_marked()) dead_p.append(p);
    net_detail::seal(dead_t);
    net_detail::seal(dead_p);

    net_detail::drop_listed(transitions, dead_t);
    net_detail::drop_listed(places, dead_p);
    for (P* p : places) cut_arcs(p, dead_t, !del);
    for (T* t : transitions) cut_arcs(t, dead_p, !del);
    if (del) {
      for (const pro_node* n : dead_t) delete static_cast<const T*>(n);
      for (const pro_node* n : dead_p) delete static_cast<const P*>(n);
    } else {
      save_pending = true;
    }
    renumber(places);
    renumber(transitions);
  }

  // Puts back what the last remove_dead_nodes(false) saved: the node arrays as they were, in
  // their order and numbering, and the arcs it cut. Without a pending save it does nothing.
  virtual void restore_dead_nodes() {
    if (!save_pending) return;
    places = merged_with_saved(saved_places, places);
    transitions = merged_with_saved(saved_transitions, transitions);
    for (auto it = undo_cuts.rbegin(); it != undo_cuts.rend(); ++it) (*it)();
    undo_cuts.clear();
    save_pending = false;
    renumber(places);
    renumber(transitions);
  }

  // The layer of every node from the initial marking, by node number minus 1 (0: never
  // reached). Not for a net with a pending save, whose arcs still list the removed nodes.
  void compute_node_ranks(dyn_arr<unsigned>& place_ranks, dyn_arr<unsigned>& transition_ranks) const {
    ::compute_node_ranks(places, transitions, place_ranks, transition_ranks);
  }

  // The Graphviz drawing of the net (dot_writer.h), every node pinned to its rank.
  void write_dot(const std::string& file, const dot_options& options) const override {
    dyn_arr<unsigned> place_ranks, transition_ranks;
    compute_node_ranks(place_ranks, transition_ranks);
    write_net_dot(*this, place_ranks, transition_ranks, file, options);
  }

  // Whether remove_dead_nodes(false) left nodes waiting for restore_dead_nodes.
  bool has_pending_save() const { return save_pending; }

 protected:
  template <class E>
  static void renumber(dyn_arr<E*>& arr) {
    for (unsigned i = 0; i < arr.size(); ++i) {
      prefetch_ahead(arr, i, 0);
      arr[i]->number = i + 1;
    }
  }

 private:
  // Deletes the nodes of the array, which is left empty. They go back to the allocator in the
  // order of their addresses: that is about the order in which they and their arrays were made,
  // so each free finds its neighbours in the allocator's reach. In the order of the array (by
  // name, after sorting) the frees of a large net jump across the whole heap and wait on memory.
  template <class N>
  static void delete_nodes(dyn_arr<N*>& nodes) {
    sort_by_address(nodes);
    for (unsigned i = 0; i < nodes.size(); ++i) {
      prefetch_ahead(nodes, i, node_prefetch::ARRAYS | node_prefetch::NAME | node_prefetch::MARKING);
      delete nodes[i];
    }
    nodes.clear();
  }

  template <class N>
  static void sort_arcs(N* n) {
    if constexpr (net_detail::has_preset_array<N>()) net_detail::sort_by_number(n->preset);
    net_detail::sort_by_number(n->postset);
  }

  // Drops the entries of arr that are in gone; with keep, the old contents are recorded for
  // restore_dead_nodes.
  template <class E>
  void cut_array(dyn_arr<E*>& arr, const net_detail::node_set& gone, bool keep) {
    if (std::none_of(arr.begin(), arr.end(), [&](E* x) { return net_detail::holds(gone, x); })) return;
    if (keep) undo_cuts.push_back([&arr, old = dyn_arr<E*>(arr)] { arr = old; });
    net_detail::drop_listed(arr, gone);
  }
  template <class N>
  void cut_arcs(N* n, const net_detail::node_set& gone, bool keep) {
    if constexpr (net_detail::has_preset_array<N>()) cut_array(n->preset, gone, keep);
    cut_array(n->postset, gone, keep);
  }

  // The saved array, followed by the nodes of current that it lacks (added since the save).
  template <class E>
  static dyn_arr<E*> merged_with_saved(const dyn_arr<E*>& saved, const dyn_arr<E*>& current) {
    dyn_arr<E*> out(saved);
    net_detail::node_set known;
    net_detail::add_nodes(known, saved);
    net_detail::seal(known);
    for (E* n : current)
      if (!net_detail::holds(known, n)) out.append(n);
    return out;
  }

  bool save_pending = false;
  std::vector<std::function<void()>> undo_cuts;  // restores the arcs cut by a pending save
};
