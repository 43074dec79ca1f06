// build_set_tree: builds a set trie from labelled sets, choosing the shared subsets greedily: the
// largest subset common to two or more of the current sets first and, among those of one size, the
// one shared by the most sets. The root it returns belongs to the caller; the input items stay the
// caller's and are not changed. All state lives in the call, so threads may build tries at once.
// Pairs of sets are only ever looked at when they share a key, found through an index from each
// key to the current sets holding it: the work follows the pairs that meet, not the square of the
// number of sets (the candidates of a transition that feeds a busy place rarely meet).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/ptr_set.h"
#include "core/set_tree.h"

template <class K, class L>
struct LST_ITEM;

// A list of builder records linked through the records themselves, so that a record is unlinked in
// constant time from whichever list holds it.
template <class K, class L>
struct lst_list {
  LST_ITEM<K, L>* first = nullptr;

  bool empty() const { return !first; }
  void push_front(LST_ITEM<K, L>* r) {
    r->list = this;
    r->prev = nullptr;
    r->next = first;
    if (first) first->prev = r;
    first = r;
  }
  void unlink(LST_ITEM<K, L>* r) {
    (r->prev ? r->prev->next : first) = r->next;
    if (r->next) r->next->prev = r->prev;
    r->list = nullptr;
  }
};

// The builder's record of a current set (node set) or of the intersection of current sets (node
// null). The position fields place it in the list that holds it.
template <class K, class L>
struct LST_ITEM {
  dyn_arr<K> set;  // ascending
  set_tree_node<K, L>* node;
  // Pairs of current sets whose intersection is exactly this set (1 for a current set).
  unsigned pair_count = 1;
  lst_list<K, L>* list = nullptr;
  LST_ITEM *prev = nullptr, *next = nullptr;
  // A current set's place in the list of current sets: the list only ever gains records at its
  // front, so the order of the stamps is the order of the list. Cleared when it stops being one.
  int64_t stamp = 0;
  bool current = false;
  unsigned seen = 0;  // the last partner search that found it

  LST_ITEM(const dyn_arr<K>& s, set_tree_node<K, L>* n) : set(s), node(n) {}
  bool operator==(const LST_ITEM& o) const { return cmp_sorted_dyn_arr_silex<K, cmp_set_keys<K>>::eq(set, o.set); }
};

template <class K, class L>
struct std::hash<LST_ITEM<K, L>> {
  size_t operator()(const LST_ITEM<K, L>& r) const {
    uint32_t h = 12345;
    for (unsigned i = r.set.size(); i-- > 0;) h ^= (h << 6) + (h >> 2) + 0x9E3779B9u + set_key_traits<K>::code(r.set[i]);
    return h;
  }
};

namespace set_tree_detail {

inline unsigned isqrt(uint64_t x) {
  uint64_t r = 0;
  for (uint64_t bit = uint64_t(1) << 62; bit; bit >>= 2) {
    if (x >= r + bit) {
      x -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
  }
  return unsigned(r);
}

template <class X>
void shrink(dyn_arr<X>& a) {
  a = dyn_arr<X>(a.data(), a.size());
}

// Whether no key is in two of the sets, through an open-addressing table of the codes seen
// (code + 1, 0 free) at most half full: linear in the number of keys.
template <class K, class L>
bool keys_disjoint(const dyn_arr<set_list_item<K, L>*>& items) {
  size_t keys = 0;
  for (const set_list_item<K, L>* item : items) keys += item->set.size();
  if (keys < 2) return true;
  unsigned bits = 1;
  while ((size_t(1) << bits) < 2 * keys) ++bits;
  std::vector<uint64_t> table(size_t(1) << bits, 0);
  const size_t mask = table.size() - 1;
  for (const set_list_item<K, L>* item : items)
    for (const K& k : item->set) {
      const uint64_t c = uint64_t(set_key_traits<K>::code(k)) + 1;
      for (size_t i = size_t((c * 0x9E3779B97F4A7C15ull) >> (64 - bits));; i = (i + 1) & mask) {
        if (table[i] == c) return false;
        if (!table[i]) {
          table[i] = c;
          break;
        }
      }
    }
  return true;
}

template <class K, class L>
class builder {
  typedef set_tree_node<K, L> node;
  typedef LST_ITEM<K, L> record;
  typedef lst_list<K, L> list;
  typedef cmp_set_keys<K> C;

 public:
  ~builder() {
    clear_hash_set(intersections);
    for (record* r = current.first; r;) {
      record* next = r->next;
      delete r;
      r = next;
    }
    for (record* r : retired) delete r;
  }

  // Items of which some two share a key; codes are the codes of all their keys, ascending, with
  // repeats.
  node* build(const dyn_arr<set_list_item<K, L>*>& items, std::vector<unsigned>&& codes) {
    n = items.size();
    unsigned m = 0;
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    key_codes = std::move(codes);
    holders.resize(key_codes.size());
    for (const set_list_item<K, L>* item : items) {
      node* leaf = new node;
      leaf->labels.append(item->label);
      record* r = new record(item->set, leaf);
      sort_keys(r->set);
      make_current(r);
      if (r->set.size() > m) m = r->set.size();
    }
    current_count = n;
    size_buckets.resize(m + 1);
    multiplicity_buckets.resize(n + 1);
    // Every pair (a, b) with a before b in the list, in the order of a and then of b; pairs that
    // share no key have no intersection and are passed over.
    for (record* a = current.first; a; a = a->next) {
      partners(a->set, a, found);
      for (record* b : found)
        if (b->stamp > a->stamp) add_pair(a->set, b->set);
    }
    if (current_count >= 2) combine_all(m);
    return finish();
  }

  // No key in two sets, so nothing is shared: what the greedy steps come to at once, a root with
  // a leaf per non-empty set and the labels of the empty ones, in the list's order (the reverse of
  // the input's). Needs none of a builder's state.
  static node* disjoint(const dyn_arr<set_list_item<K, L>*>& items) {
    node* root = new node;
    for (unsigned i = items.size(); i-- > 0;) {
      const set_list_item<K, L>* item = items[i];
      if (item->set.empty()) {
        root->labels.append(item->label);
        continue;
      }
      node* leaf = new node;
      leaf->labels.append(item->label);
      leaf->elements.append(item->set);
      sort_keys(leaf->elements);
      root->children.append(leaf);
    }
    return root;
  }

  // Keys ascending. A set's keys are distinct, so there is one ascending order and a set that
  // already has it (a preset, as the nets keep them) is left as it is.
  static void sort_keys(dyn_arr<K>& keys) {
    for (unsigned i = 1; i < keys.size(); ++i)
      if (!C::less(keys[i - 1], keys[i])) {
        keys.template sort<C>();
        return;
      }
  }

 private:
  // Picks shared subsets level by level (set size, falling) until fewer than two current sets are
  // left or no two of them intersect.
  void combine_all(unsigned m) {
    for (level = m;; --level) {
      while (level && size_buckets[level].empty()) --level;
      if (!level) {
        join_disjoint();
        return;
      }
      // Records of this level go to the bucket of their estimated number of sets, isqrt(2c) + 1
      // for c pairs (c = k(k+1)/2 pairs come from exactly k + 1 sets).
      while (record* r = size_buckets[level].first) {
        size_buckets[level].unlink(r);
        multiplicity_buckets[isqrt(2 * uint64_t(r->pair_count)) + 1].push_front(r);
      }
      for (unsigned top = n; top >= 2;) {
        if (multiplicity_buckets[top].empty()) {
          --top;
          continue;
        }
        combine(multiplicity_buckets[top].first);
        if (current_count < 2) return;
      }
    }
  }

  // Replaces the current sets that contain x's set by one set with a new node above theirs.
  void combine(record* x) {
    node* joint = new node;
    record* y = new record(x->set, joint);  // x itself goes with its last pair
    dyn_arr<K> rest;
    std::vector<record*> holding;
    containing(y->set, holding);
    for (record* s : holding) {
      if (s->set.size() == y->set.size()) {
        joint->labels.append(s->node->labels);
        joint->children.append(s->node->children);  // none: a joined set never equals a later choice
        s->node->children.clear();
        delete s->node;
      } else {
        rest = s->set;
        rest.template setminus<C>(y->set);
        s->node->elements.append(rest);
        joint->children.append(s->node);
      }
      partners(s->set, s, found);
      for (record* o : found) drop_pair(s->set, o->set);
      current.unlink(s);
      s->current = false;
      --current_count;
      retired.push_back(s);  // the index may still name it
    }
    partners(y->set, nullptr, found);
    for (record* s : found) add_pair(y->set, s->set);
    shrink(joint->children);
    shrink(joint->labels);
    make_current(y);
    ++current_count;
  }

  // No two current sets intersect: one root above them all, which becomes the only current set.
  void join_disjoint() {
    node* root = new node;
    for (record* s = current.first; s;) {
      record* next = s->next;
      if (!s->set.empty()) {
        s->node->elements.append(s->set);
        root->children.append(s->node);
      } else {
        root->labels.append(s->node->labels);
        root->children.append(s->node->children);
        s->node->children.clear();
        delete s->node;
      }
      delete s;
      s = next;
    }
    shrink(root->children);
    shrink(root->labels);
    current.first = nullptr;
    current.push_front(new record(dyn_arr<K>(), root));
    current_count = 1;
  }

  // The trie of the only current set, under a root with no elements of its own.
  node* finish() {
    record* s = current.first;
    node* v = s->node;
    if (s->set.empty()) return v;
    if (v->children.size() == 1 && v->labels.empty()) {
      v->children[0]->elements.append(s->set);
      return v;
    }
    node* root = new node;
    root->children.append(v);
    v->elements.append(s->set);
    return root;
  }

  // One more pair of current sets with the intersection of a and b, unless it is empty.
  void add_pair(const dyn_arr<K>& a, const dyn_arr<K>& b) {
    if (!intersect(a, b)) return;
    auto it = intersections.find(&probe);
    if (it != intersections.end()) {
      ++(*it)->pair_count;
      return;
    }
    record* r = new record(probe.set, nullptr);
    size_buckets[r->set.size()].push_front(r);
    intersections.insert(r);
  }

  // One pair fewer with the intersection of a and b, which is known unless it is empty.
  void drop_pair(const dyn_arr<K>& a, const dyn_arr<K>& b) {
    if (!intersect(a, b)) return;
    record* r = *intersections.find(&probe);
    if (r->pair_count == 1) {
      r->list->unlink(r);
      intersections.erase(r);
      delete r;
      return;
    }
    unsigned k = (isqrt(8 * uint64_t(r->pair_count) + 1) - 1) / 2;
    if (r->set.size() == level && k * (k + 1) / 2 == r->pair_count) {
      r->list->unlink(r);
      multiplicity_buckets[k].push_front(r);
    }
    --r->pair_count;
  }

  // The probe's set becomes a ∩ b, in the probe's own storage; false when it is empty.
  bool intersect(const dyn_arr<K>& a, const dyn_arr<K>& b) {
    probe.set.clear();
    for (unsigned i = 0, j = 0; i < a.size() && j < b.size();) {
      if (C::less(a[i], b[j]))
        ++i;
      else if (C::less(b[j], a[i]))
        ++j;
      else {
        probe.set.append(a[i]);
        ++i;
        ++j;
      }
    }
    return !probe.set.empty();
  }

  // Puts r at the front of the list of current sets and into the index of its keys.
  void make_current(record* r) {
    current.push_front(r);
    r->stamp = --front_stamp;
    r->current = true;
    for (const K& k : r->set) holders[key_index(k)].push_back(r);
  }

  unsigned key_index(const K& k) const {
    return unsigned(std::lower_bound(key_codes.begin(), key_codes.end(), set_key_traits<K>::code(k)) -
                    key_codes.begin());
  }

  // The current sets other than self that share a key with set, in list order. The index drops
  // the records that are no longer current as it goes.
  void partners(const dyn_arr<K>& set, const record* self, std::vector<record*>& out) {
    out.clear();
    ++search;
    unsigned lists = 0;  // keys that gave partners
    for (const K& k : set) {
      std::vector<record*>& h = holders[key_index(k)];
      const size_t before = out.size();
      unsigned w = 0;
      for (record* r : h) {
        if (!r->current) continue;
        h[w++] = r;
        if (r == self || r->seen == search) continue;
        r->seen = search;
        out.push_back(r);
      }
      h.resize(w);
      lists += out.size() > before;
    }
    // A key's holders joined it in turn, each at the front of the list: one key's partners are in
    // list order backwards.
    if (lists <= 1)
      std::reverse(out.begin(), out.end());
    else
      in_list_order(out);
  }

  // The current sets that contain set (not empty), in list order: those holding its rarest key
  // that hold all of it.
  void containing(const dyn_arr<K>& set, std::vector<record*>& out) {
    out.clear();
    unsigned rarest = key_index(set[0]);
    for (const K& k : set)
      if (holders[key_index(k)].size() < holders[rarest].size()) rarest = key_index(k);
    for (record* r : holders[rarest])
      if (r->current && set.template is_subseteq<C>(r->set)) out.push_back(r);
    in_list_order(out);
  }

  static void in_list_order(std::vector<record*>& rs) {
    std::sort(rs.begin(), rs.end(), [](const record* a, const record* b) { return a->stamp < b->stamp; });
  }

  unsigned n = 0;              // input items
  list current;                // current sets, newest first
  unsigned current_count = 0;  // records in current
  unsigned level = 0;          // set size of the records being combined
  std::vector<list> size_buckets, multiplicity_buckets;
  unordered_set_ptr<record> intersections;  // every non-empty intersection of two current sets
  record probe{dyn_arr<K>(), nullptr};      // look-up key
  // The index: the keys' codes in ascending order, and per key the records that held it while
  // current (those that still are, and some that were).
  std::vector<unsigned> key_codes;
  std::vector<std::vector<record*>> holders;
  int64_t front_stamp = 0;
  unsigned search = 0;
  std::vector<record*> found;    // scratch of partners
  std::vector<record*> retired;  // former current sets, deleted with the builder
};

}  // namespace set_tree_detail

template <class K, class L>
set_tree_node<K, L>* build_set_tree(const dyn_arr<set_list_item<K, L>*>& items) {
  typedef set_tree_detail::builder<K, L> builder;
  if (items.empty()) return new set_tree_node<K, L>;
  // Most tries of a net share nothing (no key in two sets): those are found from the keys alone,
  // before any of the builder's tables is made.
  if (set_tree_detail::keys_disjoint(items)) return builder::disjoint(items);
  std::vector<unsigned> codes;
  for (const set_list_item<K, L>* item : items)
    for (const K& k : item->set) codes.push_back(set_key_traits<K>::code(k));
  std::sort(codes.begin(), codes.end());
  builder b;
  return b.build(items, std::move(codes));
}
