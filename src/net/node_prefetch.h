// Software prefetching for passes over a node array in array order. The nodes of a translated
// or name-sorted net, their arc arrays and their names lie scattered over the heap, so a pass
// from node to node would wait on memory at each one. prefetch_ahead, called at node i, asks for
// node i + 8, for the blocks of node i + 4 (fetched by then) and, when asked, for the nodes at the
// other end of the arcs of node i + 2. Prefetching changes no result; it holds nothing.
#pragma once

#include <string>
#include <type_traits>

#include "core/dyn_arr.h"

namespace node_prefetch {

// What a pass looks at besides the node itself.
enum parts : unsigned {
  ARRAYS = 1,  // the preset and postset storage
  NAME = 2,    // the text of a name too long to lie inside the node
  ENDS = 4,    // the nodes listed in the preset and postset
  MARKING = 8  // the storage of the markings
};

template <class X>
struct is_ptr_arr : std::false_type {};
template <class E>
struct is_ptr_arr<dyn_arr<E*>> : std::true_type {};

template <class N, class F>
void for_each_array(const N* n, F f) {
  if constexpr (requires { n->preset; })
    if constexpr (is_ptr_arr<std::remove_cvref_t<decltype(n->preset)>>::value) f(n->preset);
  if constexpr (requires { n->postset; })
    if constexpr (is_ptr_arr<std::remove_cvref_t<decltype(n->postset)>>::value) f(n->postset);
}

template <class N>
void blocks_of(const N* n, unsigned what) {
  if (what & ARRAYS) for_each_array(n, [](const auto& a) { __builtin_prefetch(a.data()); });
  if constexpr (requires { n->name.data(); })
    if (what & NAME) __builtin_prefetch(n->name.data());
  if constexpr (requires { n->initial_marking.data(); n->current_marking.data(); })
    if (what & MARKING) {
      __builtin_prefetch(n->initial_marking.data());
      __builtin_prefetch(n->current_marking.data());
    }
}

template <class N>
void ends_of(const N* n) {
  for_each_array(n, [](const auto& a) {
    for (const auto* x : a) __builtin_prefetch(x);
  });
}

}  // namespace node_prefetch

// At node i of a pass over nodes in array order; what is a set of node_prefetch::parts.
template <class N>
inline void prefetch_ahead(const dyn_arr<N*>& nodes, unsigned i, unsigned what) {
  const unsigned n = nodes.size();
  if (i + 8 < n) __builtin_prefetch(nodes[i + 8]);
  if (i + 4 < n) node_prefetch::blocks_of(nodes[i + 4], what);
  if ((what & node_prefetch::ENDS) && i + 2 < n) node_prefetch::ends_of(nodes[i + 2]);
}
