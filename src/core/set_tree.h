// set_tree_node: a trie of labelled sets in which sets with common keys share a path, generic over
// the key type and the label type (place and transition indexes, or SAT literals). A node owns its
// children, so deleting a root deletes the whole trie; a trie is read-only once built and may be
// walked by several threads at once. set_list_item is one input set of the builder (set_tree_build.h).
#pragma once

#include <cstdio>

#include "core/dyn_arr.h"

// The unsigned code by which keys and labels are ordered, hashed and printed. Numbers are their
// own code; a key type that is not a number specialises this.
template <class X>
struct set_key_traits {
  static unsigned code(const X& x) { return static_cast<unsigned>(x); }
};

// Keys in ascending order of their codes.
template <class X>
struct cmp_set_keys {
  static bool less(const X& a, const X& b) { return set_key_traits<X>::code(a) < set_key_traits<X>::code(b); }
  static bool eq(const X& a, const X& b) { return set_key_traits<X>::code(a) == set_key_traits<X>::code(b); }
};

template <class K, class L>
class set_tree_node {
 public:
  dyn_arr<set_tree_node*> children;  // owned
  // The keys on the edge into this node: the node's set is the union of the elements on the path
  // from the root. A built trie has none at the root and some at every other node.
  dyn_arr<K> elements;
  dyn_arr<L> labels;  // the labels of the input sets equal to this node's set

  set_tree_node() = default;
  set_tree_node(const set_tree_node&) = delete;
  set_tree_node& operator=(const set_tree_node&) = delete;
  ~set_tree_node() {
    for (set_tree_node* c : children) delete c;
  }

  // Nodes in this subtree, this one included.
  unsigned node_count() const {
    unsigned n = 1;
    for (const set_tree_node* c : children) n += c->node_count();
    return n;
  }
  // Keys stored in this subtree.
  unsigned weight() const {
    unsigned w = elements.size();
    for (const set_tree_node* c : children) w += c->weight();
    return w;
  }
  // Keys the subtree's sets would take stored one by one, depth being the size of the path set
  // above this node's elements. On a root with 0: the total size of the input sets.
  unsigned weight_unoptimised(unsigned depth) const {
    unsigned w = depth * labels.size();
    for (const set_tree_node* c : children) w += c->weight_unoptimised(depth + c->elements.size());
    return w;
  }

  // The subtree as text: per node a line break, depth tabs, "(Elements: {..} Labels: {..}", the
  // children one level deeper and, after children, a line break and the tabs before ")".
  void print(FILE* f, unsigned depth) const {
    fputc('\n', f);
    make_indent(f, depth);
    fputs("(Elements: {", f);
    print_codes(f, elements);
    fputs("} Labels: {", f);
    print_codes(f, labels);
    fputc('}', f);
    for (const set_tree_node* c : children) c->print(f, depth + 1);
    if (!children.empty()) {
      fputc('\n', f);
      make_indent(f, depth);
    }
    fputc(')', f);
  }
  static void make_indent(FILE* f, unsigned depth) {
    for (unsigned i = 0; i < depth; ++i) fputc('\t', f);
  }

 private:
  template <class X>
  static void print_codes(FILE* f, const dyn_arr<X>& xs) {
    for (unsigned i = 0; i < xs.size(); ++i) fprintf(f, i ? ", %u" : "%u", set_key_traits<X>::code(xs[i]));
  }
};

// One input set of build_set_tree: its keys (any order, no repeats) and its label.
template <class K, class L>
struct set_list_item {
  dyn_arr<K> set;
  L label;
};
