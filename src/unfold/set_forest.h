// Forests of set tries, one root per slot (a slot may be null), as the preset-tree builder hands
// them out: their size statistics, their text dump, and their deletion. The forest array and its
// tries belong to the caller.
#pragma once

#include <string>

#include "core/set_tree.h"

typedef set_tree_node<unsigned, unsigned> index_set_tree;

// Sets weight to the sum of the roots' weights and unoptimised to the sum of their unoptimised
// weights (depth 0); null roots count nothing.
template <class K, class L>
void compute_set_trees_statistics(const dyn_arr<set_tree_node<K, L>*>& roots, unsigned& weight, unsigned& unoptimised) {
  weight = unoptimised = 0;
  for (const set_tree_node<K, L>* r : roots) {
    if (!r) continue;
    weight += r->weight();
    unoptimised += r->weight_unoptimised(0);
  }
}

// Writes every tree, numbered from 1, with its node count and weights, to the file; a file that
// cannot be opened is a Warning and a failed write an Error.
void print_set_forest(const std::string& file, const dyn_arr<index_set_tree*>& roots);

// Deletes every trie of the forest and empties the array.
template <class K, class L>
void delete_set_forest(dyn_arr<set_tree_node<K, L>*>& roots) {
  for (set_tree_node<K, L>* r : roots) delete r;
  roots.clear();
}
