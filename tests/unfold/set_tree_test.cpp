#include "core/set_tree_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/proc.h"
#include "support/ref_set_tree.h"
#include "support/written_text.h"
#include "unfold/set_tree_text.h"
#include "unfold/set_forest.h"

namespace {

// A key whose order is its code, not its memory layout, as for SAT literals.
struct coded_key {
  unsigned bits;
};

}  // namespace

template <>
struct set_key_traits<coded_key> {
  static unsigned code(const coded_key& k) { return k.bits ^ 0x5u; }
};

namespace {

typedef index_set_tree tree;
typedef std::vector<std::pair<std::vector<unsigned>, unsigned>> family;  // sets with their labels

template <class K>
K key_of(unsigned code) {
  if constexpr (std::is_same_v<K, coded_key>)
    return coded_key{code ^ 0x5u};
  else
    return K(code);
}

// Builds the trie of the family (keys given by their codes), in the family's order.
template <class K = unsigned>
set_tree_node<K, unsigned>* trie_of(const family& f) {
  std::vector<set_list_item<K, unsigned>> items(f.size());
  dyn_arr<set_list_item<K, unsigned>*> ptrs;
  for (unsigned i = 0; i < f.size(); ++i) {
    for (unsigned code : f[i].first) items[i].set.append(key_of<K>(code));
    items[i].label = f[i].second;
    ptrs.append(&items[i]);
  }
  set_tree_node<K, unsigned>* root = build_set_tree(ptrs);
  for (unsigned i = 0; i < f.size(); ++i) {  // the input is left as it was
    EXPECT_EQ(items[i].set.size(), f[i].first.size());
    for (unsigned k = 0; k < f[i].first.size(); ++k) EXPECT_EQ(set_key_traits<K>::code(items[i].set[k]), f[i].first[k]);
  }
  return root;
}

// The trie invariants against the family it was built from.
template <class K>
void check_trie(const set_tree_node<K, unsigned>* root, const family& f) {
  EXPECT_TRUE(root->elements.empty());
  std::multimap<unsigned, std::set<unsigned>> found;
  unsigned repeats = 0, bare = 0;
  label_paths(root, {}, true, found, repeats, bare);
  EXPECT_EQ(repeats, 0u) << "a key twice on a path";
  EXPECT_EQ(bare, 0u) << "a node below the root without elements";
  ASSERT_EQ(found.size(), f.size());
  unsigned total = 0;
  for (const auto& [set, label] : f) {
    ASSERT_EQ(found.count(label), 1u) << label;
    EXPECT_EQ(found.find(label)->second, std::set<unsigned>(set.begin(), set.end())) << label;
    total += unsigned(set.size());
  }
  EXPECT_EQ(root->weight_unoptimised(0), total);
  EXPECT_LE(root->weight(), total);
}

// Random families over a small universe, so that sets overlap a lot; labels are distinct.
family random_family(std::mt19937& rng, unsigned universe) {
  unsigned n = rng() % 9;
  family f;
  for (unsigned i = 0; i < n; ++i) {
    std::vector<unsigned> keys;
    for (unsigned k = 0; k < universe; ++k)
      if (rng() % 3 == 0) keys.push_back(k);
    std::shuffle(keys.begin(), keys.end(), rng);
    f.push_back({keys, 100 + 3 * i});
  }
  return f;
}

}  // namespace

TEST(SetTree, ShapesOfSmallFamilies) {
  struct {
    const char* what;
    family f;
    const char* shape;
  } cases[] = {
      {"no items", {}, "/"},
      {"one set", {{{3, 1}, 7}}, "/(1,3/7)"},
      {"one empty set", {{{}, 7}}, "/7"},
      // The three pairs meet in {1,2,4}, {1,2,3} and {1,2}; {1,2,4} is taken first.
      {"nested", {{{1, 2, 3}, 0}, {{1, 2, 4}, 1}, {{1, 2, 3, 4}, 2}}, "/(1,2/(4/1(3/2) 3/0))"},
      {"equal sets", {{{2, 5}, 4}, {{5, 2}, 9}}, "/(2,5/9,4)"},
      {"disjoint", {{{1}, 0}, {{}, 1}, {{2, 3}, 2}, {{}, 3}}, "/3,1(2,3/2 1/0)"},
      {"a set inside another", {{{1, 2}, 0}, {{1, 2, 3}, 1}}, "/(1,2/0(3/1))"},
      // The largest common subset {1,2,3} is shared before {1}.
      {"largest first", {{{1, 2, 3, 4}, 0}, {{1, 6}, 1}, {{1, 2, 3, 5}, 2}}, "/(1/(2,3/(5/2 4/0) 6/1))"},
      // Among subsets of one size, {1,2} (three sets) goes before {3,4} (two sets), though {3,4} comes
      // first in the size bucket; the joint set made later comes first under the root.
      {"most shared first",
       {{{1, 2, 5}, 0}, {{1, 2, 6}, 1}, {{1, 2, 7}, 2}, {{3, 4, 8}, 3}, {{3, 4, 9}, 4}},
       "/(3,4/(9/4 8/3) 1,2/(7/2 6/1 5/0))"},
  };
  for (const auto& c : cases) {
    tree* root = trie_of(c.f);
    EXPECT_EQ(shape(root), c.shape) << c.what;
    check_trie(root, c.f);
    delete root;
  }
}

TEST(SetTree, NodeCountAndWeights) {
  tree* root = trie_of({{{1, 2, 3}, 0}, {{1, 2, 4}, 1}, {{1, 2, 3, 4}, 2}});
  EXPECT_EQ(root->node_count(), 5u);
  EXPECT_EQ(root->weight(), 5u);                 // 1,2 + 4 + 3 + 3
  EXPECT_EQ(root->weight_unoptimised(0), 10u);   // 3 + 3 + 4
  EXPECT_EQ(root->weight_unoptimised(2), 16u);   // each of the three labels two deeper
  EXPECT_EQ(root->children[0]->weight_unoptimised(2), 10u);
  delete root;
}

// Random families keep the invariants with both key kinds, and building twice gives the same trie.
TEST(SetTree, RandomFamiliesKeepTheInvariants) {
  std::mt19937 rng(2024);
  for (unsigned round = 0; round < 300; ++round) {
    family f = random_family(rng, 3 + round % 6);
    tree* a = trie_of(f);
    check_trie(a, f);
    tree* b = trie_of(f);
    EXPECT_EQ(shape(a), shape(b));
    set_tree_node<coded_key, unsigned>* c = trie_of<coded_key>(f);
    check_trie(c, f);
    delete a;
    delete b;
    delete c;
  }
}

// Larger families, with the shapes that preset trees meet: sets that overlap at random, sets that
// share one busy key beside keys of their own, repeated sets, empty sets and pairwise disjoint
// sets. The trie is the plain builder's, to the order of every node's elements, labels and
// children.
TEST(SetTree, SameTriesAsThePlainBuilder) {
  std::mt19937 rng(46);
  for (unsigned round = 0; round < 400; ++round) {
    const unsigned kind = round % 4, n = 1 + rng() % 40, universe = 2 + rng() % 14;
    family f;
    for (unsigned i = 0; i < n; ++i) {
      std::vector<unsigned> keys;
      if (kind == 0) {
        for (unsigned k = 0; k < universe; ++k)
          if (rng() % (2 + round % 5) == 0) keys.push_back(k);
      } else if (kind == 1) {
        if (rng() % 4) keys.push_back(1);
        for (unsigned k = rng() % 3; k-- > 0;) keys.push_back(100 * (i + 1) + k);
      } else if (kind == 2) {
        if (i > 0 && rng() % 3 == 0) keys = f[rng() % i].first;
        else
          for (unsigned k = 0; k < universe; ++k)
            if (rng() % 4 == 0) keys.push_back(k);
      } else {
        for (unsigned k = rng() % 3; k-- > 0;) keys.push_back(10 * i + k);
      }
      std::shuffle(keys.begin(), keys.end(), rng);
      f.push_back({keys, 7 * i + round % 7});
    }
    tree* mine = trie_of(f);
    tree* plain = ref_build_set_tree(f);
    ASSERT_EQ(shape(mine), shape(plain)) << "round " << round;
    check_trie(mine, f);
    delete mine;
    delete plain;
  }
}

// Two sets that meet share exactly their intersection: the trie stores their union.
TEST(SetTree, TwoMeetingSetsStoreTheirUnion) {
  std::mt19937 rng(7);
  for (unsigned round = 0; round < 100; ++round) {
    family f;
    while (f.size() < 2) {
      family g = random_family(rng, 6);
      for (auto& x : g)
        if (f.size() < 2 && !x.first.empty()) f.push_back(x);
    }
    std::set<unsigned> a(f[0].first.begin(), f[0].first.end()), u = a;
    u.insert(f[1].first.begin(), f[1].first.end());
    bool meet = u.size() < a.size() + f[1].first.size();
    tree* root = trie_of(f);
    EXPECT_EQ(root->weight(), meet ? u.size() : a.size() + f[1].first.size());
    delete root;
  }
}

TEST(SetTree, PrintedForm) {
  tree* root = trie_of({{{1, 2, 3}, 0}, {{1, 2, 4}, 1}, {{1, 2, 3, 4}, 2}});
  EXPECT_EQ(written_text([&](FILE* f) { root->print(f, 1); }),
            "\n\t(Elements: {} Labels: {}"
            "\n\t\t(Elements: {1, 2} Labels: {}"
            "\n\t\t\t(Elements: {4} Labels: {1}"
            "\n\t\t\t\t(Elements: {3} Labels: {2})"
            "\n\t\t\t)"
            "\n\t\t\t(Elements: {3} Labels: {0})"
            "\n\t\t)"
            "\n\t)");
  delete root;
}

TEST(SetForest, PrintedWithNullTreesAndMeasured) {
  dyn_arr<tree*> forest;
  forest.append(trie_of({{{5}, 3}, {{}, 4}}));
  forest.append(nullptr);
  forest.append(trie_of({{{1, 2}, 0}, {{1, 2, 3}, 1}}));
  temp_dir dir;
  print_set_forest(dir.file("trees"), forest);
  EXPECT_EQ(dir.read("trees"),
            "\n\nTree 1: nodes=2, weight=1, unoptimised weight=1"
            "\n(Elements: {} Labels: {4}"
            "\n\t(Elements: {5} Labels: {3})"
            "\n)"
            "\n\nTree 2: nodes=0, weight=0, unoptimised weight=0\n()"
            "\n\nTree 3: nodes=3, weight=3, unoptimised weight=5"
            "\n(Elements: {} Labels: {}"
            "\n\t(Elements: {1, 2} Labels: {0}"
            "\n\t\t(Elements: {3} Labels: {1})"
            "\n\t)"
            "\n)");
  unsigned weight = 99, unoptimised = 99;
  compute_set_trees_statistics(forest, weight, unoptimised);
  EXPECT_EQ(weight, 4u);
  EXPECT_EQ(unoptimised, 6u);
  delete_set_forest(forest);
  EXPECT_EQ(forest.size(), 0u);
  compute_set_trees_statistics(forest, weight, unoptimised);
  EXPECT_EQ(weight + unoptimised, 0u);
}

TEST(SetForest, UnopenableFileIsAWarning) {
  temp_dir dir;
  std::string file = dir.file("no/such/trees");
  proc_result r = run_in_child([&] {
    dyn_arr<tree*> forest;
    forest.append(nullptr);
    print_set_forest(file, forest);
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nWarning: cannot open \"" + file + "\" for output\n");
}
