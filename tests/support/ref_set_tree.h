// Test oracle for set tries: the greedy builder done the plain way, every pair of current sets
// intersected, every current set scanned for every choice, with standard containers. It shares no
// code with the library's builder, only the node type of its result, which the caller owns.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "core/set_tree.h"

namespace ref_set_tree_detail {

// Keys are kept sorted so that std::set_intersection, std::set_difference and std::includes can
// work on them directly.
typedef std::vector<unsigned> key_set;  // key codes, ascending

// One current set: its sorted keys and the trie node that will hang under whatever node covers
// those keys.
struct entry {
  key_set set;
  set_tree_node<unsigned, unsigned>* node = nullptr;  // a current set's node
  unsigned pairs = 1;
};

inline key_set meet(const key_set& a, const key_set& b) {
  key_set out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// Integer square root, rounded down, found by counting up: root_of(10) is 3 and root_of(9) is 3.
inline unsigned root_of(uint64_t x) {
  unsigned r = 0;
  while (uint64_t(r + 1) * (r + 1) <= x) ++r;
  return r;
}

}  // namespace ref_set_tree_detail

// The trie of the labelled sets (keys and labels by their codes), as build_set_tree makes it.
inline set_tree_node<unsigned, unsigned>* ref_build_set_tree(
    const std::vector<std::pair<std::vector<unsigned>, unsigned>>& items) {
  using namespace ref_set_tree_detail;
  typedef set_tree_node<unsigned, unsigned> node;
  // No items gives a single empty node.
  if (items.empty()) return new node;
  std::list<entry> current;  // front first
  size_t m = 0;
  for (const auto& [keys, label] : items) {
    entry e;
    e.set = keys;
    std::sort(e.set.begin(), e.set.end());
    e.node = new node;
    e.node->labels.append(label);
    m = std::max(m, e.set.size());
    // Pushing to the front leaves the current list in reverse input order.
    current.push_front(e);
  }
  const size_t n = items.size();
  // Intersections by contents, each with its place in a size bucket or a multiplicity bucket.
  std::map<key_set, unsigned> pairs;
  std::vector<std::list<key_set>> by_size(m + 1), by_multiplicity(n + 1);
  // Records one more pair of current sets with the nonempty intersection a∩b. A contents seen for
  // the first time is also filed under its size.
  auto count_pair = [&](const key_set& a, const key_set& b) {
    key_set x = meet(a, b);
    if (x.empty()) return;
    if (pairs.count(x)) {
      ++pairs[x];
      return;
    }
    pairs[x] = 1;
    by_size[x.size()].push_front(x);
  };
  // Takes a contents out of every size and multiplicity bucket.
  auto unlist = [&](const key_set& x) {
    for (auto* lists : {&by_size, &by_multiplicity})
      for (auto& l : *lists) l.remove(x);
  };
  for (auto a = current.begin(); a != current.end(); ++a)
    for (auto b = std::next(a); b != current.end(); ++b) count_pair(a->set, b->set);

  bool disjoint = false;
  size_t level = m;
  // Works level by level, from the largest intersection size still present down to 1.
  while (current.size() >= 2 && !disjoint) {
    while (level > 0 && by_size[level].empty()) --level;
    if (level == 0) {
      disjoint = true;
      break;
    }
    // Turns the pair count c into the number k of sets sharing x. With c = k(k-1)/2, root_of(2c)
    // is k-1. For example, 3 sets give c = 3, root_of(6) = 2, so the bucket is 3.
    for (const key_set& x : by_size[level]) by_multiplicity[root_of(2 * uint64_t(pairs[x])) + 1].push_front(x);
    by_size[level].clear();
    // Takes the contents held by the most current sets first.
    for (size_t top = n; top >= 2 && current.size() >= 2;) {
      if (by_multiplicity[top].empty()) {
        --top;
        continue;
      }
      const key_set x = by_multiplicity[top].front();
      entry y;
      y.set = x;
      y.node = new node;
      for (auto s = current.begin(); s != current.end();) {
        if (!std::includes(s->set.begin(), s->set.end(), x.begin(), x.end())) {
          ++s;
          continue;
        }
        // A set equal to x has nothing left to add, so its labels and children go to y and its
        // node is deleted.
        if (s->set.size() == x.size()) {
          y.node->labels.append(s->node->labels);
          y.node->children.append(s->node->children);
          s->node->children.clear();
          delete s->node;
        } else {
          key_set rest;
          std::set_difference(s->set.begin(), s->set.end(), x.begin(), x.end(), std::back_inserter(rest));
          for (unsigned k : rest) s->node->elements.append(k);
          y.node->children.append(s->node);
        }
        // Removing s takes away its pairs with every other current set. A count that falls to 1
        // drops that contents entirely.
        for (auto o = current.begin(); o != current.end(); ++o) {
          if (o == s) continue;
          key_set z = meet(s->set, o->set);
          if (z.empty()) continue;
          unsigned& c = pairs[z];
          if (c == 1) {
            unlist(z);
            pairs.erase(z);
            continue;
          }
          // If c is k(k+1)/2, then 8c+1 is (2k+1)^2, so k sets remain after s. For example, c = 3
          // gives k = 2, and x moves to bucket 2.
          const unsigned k = (root_of(8 * uint64_t(c) + 1) - 1) / 2;
          if (z.size() == level && k * (k + 1) / 2 == c) {
            unlist(z);
            by_multiplicity[k].push_front(z);
          }
          --c;
        }
        s = current.erase(s);
      }
      // The new set y joins the current sets, so its intersections are counted like theirs.
      for (const entry& s : current) count_pair(y.set, s.set);
      current.push_front(y);
    }
  }
  // No two current sets share a key, so they all hang under a fresh root. Empty sets merge into
  // that root instead.
  if (disjoint) {
    node* root = new node;
    for (entry& s : current) {
      if (!s.set.empty()) {
        for (unsigned k : s.set) s.node->elements.append(k);
        root->children.append(s.node);
      } else {
        root->labels.append(s.node->labels);
        root->children.append(s.node->children);
        s.node->children.clear();
        delete s.node;
      }
    }
    current.clear();
    entry r;
    r.node = root;
    current.push_back(r);
  }
  entry& last = current.front();
  node* v = last.node;
  if (last.set.empty()) return v;
  if (v->children.size() == 1 && v->labels.empty()) {
    for (unsigned k : last.set) v->children[0]->elements.append(k);
    return v;
  }
  node* root = new node;
  root->children.append(v);
  for (unsigned k : last.set) v->elements.append(k);
  return root;
}
