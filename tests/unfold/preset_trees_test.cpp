#include "unfold/preset_trees.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/ll_net_builder.h"
#include "netio/stg/stg_support.h"
#include "support/proc.h"
#include "unfold/set_tree_text.h"

namespace {

// A net as lists of place indexes: the preset and the postset of each transition.
struct net_arcs {
  unsigned places = 0;
  std::vector<std::vector<unsigned>> pre, post;
};

net_arcs random_arcs(std::mt19937& rng, unsigned places, unsigned transitions, unsigned most_arcs) {
  net_arcs a;
  a.places = places;
  for (unsigned t = 0; t < transitions; ++t) {
    for (auto* side : {&a.pre, &a.post}) {
      std::set<unsigned> s;
      for (unsigned k = 1 + rng() % most_arcs; k > 0; --k) s.insert(rng() % places);
      side->emplace_back(s.begin(), s.end());
    }
  }
  return a;
}

// The net with these arcs, added in a shuffled order and then sorted by node number.
template <class NET>
void add_arcs(NET& net, const net_arcs& a, std::mt19937& rng) {
  std::vector<std::pair<unsigned, unsigned>> arcs;  // transition, place (+ places for an output)
  for (unsigned t = 0; t < a.pre.size(); ++t) {
    for (unsigned p : a.pre[t]) arcs.push_back({t, p});
    for (unsigned p : a.post[t]) arcs.push_back({t, p + a.places});
  }
  std::shuffle(arcs.begin(), arcs.end(), rng);
  for (auto [t, p] : arcs) {
    if (p < a.places)
      pt_arc(net.places[p], net.transitions[t]);
    else
      tp_arc(net.transitions[t], net.places[p - a.places]);
  }
  net.sort_place_prepostsets();
  net.sort_transition_prepostsets();
}

std::unique_ptr<LLNet> ll_net_of(const net_arcs& a, unsigned seed = 1) {
  auto net = std::make_unique<LLNet>();
  for (unsigned p = 0; p < a.places; ++p) add_ll_place(*net, "p" + std::to_string(p));
  for (unsigned t = 0; t < a.pre.size(); ++t) add_ll_transition(*net, "t" + std::to_string(t));
  std::mt19937 rng(seed);
  add_arcs(*net, a, rng);
  return net;
}

// Per transition: each candidate with its remaining set, found by trying every transition.
std::vector<std::map<unsigned, std::set<unsigned>>> brute_force_candidates(const net_arcs& a) {
  std::vector<std::map<unsigned, std::set<unsigned>>> all(a.pre.size());
  for (unsigned t = 0; t < a.pre.size(); ++t) {
    std::set<unsigned> post(a.post[t].begin(), a.post[t].end()), consumed;
    for (unsigned p : a.pre[t])
      if (!post.count(p)) consumed.insert(p);
    for (unsigned u = 0; u < a.pre.size(); ++u) {
      bool fed = false, competes = false;
      std::set<unsigned> remaining;
      for (unsigned p : a.pre[u]) {
        fed |= post.count(p) > 0;
        competes |= consumed.count(p) > 0;
        if (!post.count(p)) remaining.insert(p);
      }
      if (fed && !competes) all[t][u] = remaining;
    }
  }
  return all;
}

// The candidates and remaining sets a tree holds; each label must occur once.
std::map<unsigned, std::set<unsigned>> held(const index_set_tree* tree) {
  std::multimap<unsigned, std::set<unsigned>> found;
  unsigned repeats = 0, bare = 0;
  if (tree) label_paths(tree, {}, true, found, repeats, bare);
  EXPECT_EQ(repeats + bare, 0u);
  std::map<unsigned, std::set<unsigned>> m(found.begin(), found.end());
  EXPECT_EQ(m.size(), found.size()) << "a candidate twice in one tree";
  return m;
}

// The unoptimised tree the candidates give: the empty remaining sets in the root's labels, a leaf
// per other candidate, in candidate order.
std::string unoptimised_shape(const std::map<unsigned, std::set<unsigned>>& cands) {
  if (cands.empty()) return "null";
  std::string labels, leaves;
  for (const auto& [u, rest] : cands) {
    if (rest.empty()) {
      labels += (labels.empty() ? "" : ",") + std::to_string(u);
      continue;
    }
    std::string keys;
    for (unsigned p : rest) keys += (keys.empty() ? "" : ",") + std::to_string(p);
    leaves += (leaves.empty() ? "" : " ") + keys + "/" + std::to_string(u);
  }
  return "/" + labels + (leaves.empty() ? "" : "(" + leaves + ")");
}

std::string forest_shape(const dyn_arr<index_set_tree*>& trees) {
  std::string s;
  for (const index_set_tree* t : trees) s += shape(t) + "\n";
  return s;
}

std::vector<std::string> progress_lines;
void record_progress(const char* text) { progress_lines.push_back(text); }

}  // namespace

TEST(PresetTrees, SmallNet) {
  // Places a b s c p q r (indexes 0-6). tA feeds nothing; tS puts back the token of s, which only
  // it consumes; tP produces p for u (which also needs q and r) and w (also q), but not for v,
  // which needs c, consumed by tP.
  LLNet net;
  place *a = add_ll_place(net, "a"), *b = add_ll_place(net, "b"), *s = add_ll_place(net, "s"),
        *c = add_ll_place(net, "c"), *p = add_ll_place(net, "p"), *q = add_ll_place(net, "q"),
        *r = add_ll_place(net, "r");
  add_ll_transition(net, "tA", {a}, {b});
  add_ll_transition(net, "tS", {s}, {s});
  add_ll_transition(net, "tP", {c}, {p});
  add_ll_transition(net, "u", {p, q, r}, {b});
  add_ll_transition(net, "v", {c, p}, {b});
  add_ll_transition(net, "w", {p, q}, {b});
  struct {
    char unoptimised;
    const char* trees;
  } cases[] = {
      {0, "null\n/1\n/(5/5(6/3))\nnull\nnull\nnull\n"},
      {1, "null\n/1\n/(5,6/3 5/5)\nnull\nnull\nnull\n"},
  };
  for (const auto& k : cases) {
    dyn_arr<index_set_tree*> trees = build_preset_trees(net, k.unoptimised, 1, nullptr);
    EXPECT_EQ(forest_shape(trees), k.trees) << int(k.unoptimised);
    delete_set_forest(trees);
  }
}

// Optimised and unoptimised trees hold exactly the brute-force candidates with their remaining
// sets; the unoptimised ones have the fixed one-leaf-per-candidate shape.
TEST(PresetTrees, CandidatesAgreeWithBruteForce) {
  std::mt19937 rng(99);
  for (unsigned round = 0; round < 60; ++round) {
    net_arcs a = random_arcs(rng, 3 + round % 6, 2 + round % 9, 3);
    std::unique_ptr<LLNet> net = ll_net_of(a, round);
    auto expected = brute_force_candidates(a);
    dyn_arr<index_set_tree*> opt = build_preset_trees(*net, 0, 1, nullptr);
    dyn_arr<index_set_tree*> nopt = build_preset_trees(*net, 1, 1, nullptr);
    ASSERT_EQ(opt.size(), a.pre.size());
    ASSERT_EQ(nopt.size(), a.pre.size());
    for (unsigned t = 0; t < a.pre.size(); ++t) {
      EXPECT_EQ(opt[t] == nullptr, expected[t].empty()) << round << " t" << t;
      EXPECT_EQ(held(opt[t]), expected[t]) << round << " t" << t;
      EXPECT_EQ(shape(nopt[t]), unoptimised_shape(expected[t])) << round << " t" << t;
      if (opt[t]) {
        EXPECT_LE(opt[t]->weight(), nopt[t]->weight());
      }
    }
    delete_set_forest(opt);
    delete_set_forest(nopt);
  }
}

// An STG with the same arcs gets the same trees as the low-level net.
TEST(PresetTrees, SignalTransitionGraphs) {
  std::mt19937 rng(5);
  net_arcs a = random_arcs(rng, 8, 12, 3);
  stg_builder g;
  STGsignal* d = g.signal(STG_DUMMY, "d");
  for (unsigned p = 0; p < a.places; ++p) g.place("p" + std::to_string(p));
  for (unsigned t = 0; t < a.pre.size(); ++t) g.transition("d.d/" + std::to_string(t), d);
  add_arcs(*g.net, a, rng);
  dyn_arr<index_set_tree*> stg = build_preset_trees(*g.net, 0, 2, nullptr);
  dyn_arr<index_set_tree*> ll = build_preset_trees(*ll_net_of(a), 0, 1, nullptr);
  EXPECT_EQ(forest_shape(stg), forest_shape(ll));
  delete_set_forest(stg);
  delete_set_forest(ll);
}

// The trees do not depend on the number of threads; the progress lines count up one by one to the
// number of transitions.
TEST(PresetTreesThreads, SameTreesWithAnyNumberOfThreads) {
  std::mt19937 rng(17);
  net_arcs a = random_arcs(rng, 30, 150, 4);
  std::unique_ptr<LLNet> net = ll_net_of(a);
  for (char unoptimised : {0, 1}) {
    dyn_arr<index_set_tree*> one = build_preset_trees(*net, unoptimised, 1, nullptr);
    std::string expected = forest_shape(one);
    delete_set_forest(one);
    for (unsigned threads : {0u, 2u, 8u}) {
      progress_lines.clear();
      dyn_arr<index_set_tree*> trees = build_preset_trees(*net, unoptimised, threads, record_progress);
      EXPECT_EQ(forest_shape(trees), expected) << threads << " threads";
      ASSERT_EQ(progress_lines.size(), a.pre.size());
      for (unsigned i = 0; i < progress_lines.size(); ++i)
        EXPECT_EQ(progress_lines[i], "\r " + std::to_string(i + 1) + " transitions processed");
      delete_set_forest(trees);
    }
  }
}

// Threads that cannot be started: one Error, and the calling thread builds every tree.
TEST(PresetTreesThreads, ThreadsThatCannotStart) {
  std::mt19937 rng(3);
  net_arcs a = random_arcs(rng, 10, 40, 3);
  std::unique_ptr<LLNet> net = ll_net_of(a);
  dyn_arr<index_set_tree*> one = build_preset_trees(*net, 0, 1, nullptr);
  std::string expected = forest_shape(one);
  delete_set_forest(one);
  proc_result r = run_in_child([&] {
    pthread_attr_t attr;  // a default stack no system can give
    pthread_getattr_default_np(&attr);
    pthread_attr_setstacksize(&attr, size_t(1) << 62);
    pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
    progress_lines.clear();
    dyn_arr<index_set_tree*> trees = build_preset_trees(*net, 0, 4, record_progress);
    fputs(forest_shape(trees).c_str(), stdout);
    printf("%zu lines", progress_lines.size());
    delete_set_forest(trees);
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, expected + std::to_string(a.pre.size()) + " lines");
  EXPECT_EQ(r.err.rfind("\nError: cannot start thread 1 (", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find("Error", 2), std::string::npos) << r.err;
}
