// Reading set tries in tests: a one-line shape of a trie, and every label with the set of keys on
// the path to its node. Keys and labels appear by their codes.
#pragma once

#include <map>
#include <set>
#include <string>

#include "core/set_tree.h"

template <class X>
std::string codes_text(const dyn_arr<X>& xs) {
  std::string s;
  for (unsigned i = 0; i < xs.size(); ++i) s += (i ? "," : "") + std::to_string(set_key_traits<X>::code(xs[i]));
  return s;
}

// "elements/labels" of a node, then its children in parentheses; "null" for no trie.
template <class K, class L>
std::string shape(const set_tree_node<K, L>* n) {
  if (!n) return "null";
  std::string s = codes_text(n->elements) + "/" + codes_text(n->labels);
  if (n->children.empty()) return s;
  s += "(";
  for (unsigned i = 0; i < n->children.size(); ++i) s += (i ? " " : "") + shape(n->children[i]);
  return s + ")";
}

// Adds each label below n with its path set (path holds the keys above n). Keys met twice on a
// path are counted in repeats, nodes below the root without elements in bare.
template <class K, class L>
void label_paths(const set_tree_node<K, L>* n, std::set<unsigned> path, bool root,
                 std::multimap<unsigned, std::set<unsigned>>& found, unsigned& repeats, unsigned& bare) {
  if (!root && n->elements.empty()) ++bare;
  for (const K& k : n->elements)
    if (!path.insert(set_key_traits<K>::code(k)).second) ++repeats;
  for (const L& l : n->labels) found.emplace(set_key_traits<L>::code(l), path);
  for (const set_tree_node<K, L>* c : n->children) label_paths(c, path, false, found, repeats, bare);
}
