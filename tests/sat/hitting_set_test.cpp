#include "sat/hitting_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "core/error.h"
#include "sat/sat_types.h"
#include "support/proc.h"

namespace {

typedef std::vector<std::vector<uint32_t>> family;

template <class T>
std::vector<uint32_t> solve(hitting_set_solver<T>& hs, const std::vector<uint32_t>& singletons, const family& sets,
                            bool* ok = nullptr) {
  for (uint32_t e : singletons) hs.singletons.append(T(e));
  for (const std::vector<uint32_t>& s : sets) {
    auto* a = new dyn_arr<T>;
    for (uint32_t e : s) a->append(T(e));
    hs.sets.append(a);
  }
  dyn_arr<T> out;
  out.append(T(99));  // replaced
  bool r = hs.solve_greedy(out);
  if (ok) *ok = r;
  std::vector<uint32_t> got;
  for (T e : out) got.push_back(uint32_t(e));
  return got;
}

std::vector<uint32_t> solve_unsigned(const std::vector<uint32_t>& singletons, const family& sets) {
  hitting_set_solver<unsigned> hs;
  return solve(hs, singletons, sets);
}

// The greedy contract, checked from the outside: the sorted distinct singletons first, then
// picks each of which lies in the greatest number of sets not hit so far (and in at least one),
// until every set is hit.
void expect_greedy(const std::vector<uint32_t>& singletons, const family& sets, const std::vector<uint32_t>& got,
                   const std::string& where) {
  std::set<uint32_t> forced(singletons.begin(), singletons.end());
  ASSERT_GE(got.size(), forced.size()) << where;
  EXPECT_EQ(std::vector<uint32_t>(got.begin(), got.begin() + forced.size()),
            std::vector<uint32_t>(forced.begin(), forced.end()))
      << where;
  std::vector<bool> hit(sets.size());
  auto mark = [&](uint32_t e) {
    for (size_t i = 0; i < sets.size(); ++i)
      if (std::count(sets[i].begin(), sets[i].end(), e)) hit[i] = true;
  };
  for (uint32_t e : forced) mark(e);
  for (size_t k = forced.size(); k < got.size(); ++k) {
    std::map<uint32_t, unsigned> count;
    for (size_t i = 0; i < sets.size(); ++i)
      if (!hit[i])
        for (uint32_t e : std::set<uint32_t>(sets[i].begin(), sets[i].end())) ++count[e];
    unsigned best = 0;
    for (auto [e, c] : count) best = std::max(best, c);
    EXPECT_GT(count[got[k]], 0u) << where << ": pick " << got[k] << " hits nothing new";
    EXPECT_EQ(count[got[k]], best) << where << ": pick " << got[k] << " is not greedy";
    mark(got[k]);
  }
  for (size_t i = 0; i < sets.size(); ++i) EXPECT_TRUE(hit[i]) << where << ": set " << i << " not hit";
}

}  // namespace

TEST(HittingSet, RandomFamiliesAreHitGreedily) {
  std::mt19937 rng(31337);
  for (int round = 0; round < 300; ++round) {
    unsigned universe = 1 + rng() % 12;
    std::vector<uint32_t> singletons;
    for (unsigned k = rng() % 4; k > 0; --k) singletons.push_back(rng() % universe);
    family sets(rng() % 12);
    for (std::vector<uint32_t>& s : sets) {
      std::set<uint32_t> elems;
      for (unsigned k = 1 + rng() % 5; k > 0; --k) elems.insert(rng() % universe);
      s.assign(elems.begin(), elems.end());
      std::shuffle(s.begin(), s.end(), rng);
    }
    std::string where = "round " + std::to_string(round);
    // The three element types run the same algorithm on the same values.
    hitting_set_solver<unsigned> hu;
    hitting_set_solver<literal> hl;
    hitting_set_solver<variable> hv;
    std::vector<uint32_t> got = solve(hu, singletons, sets);
    expect_greedy(singletons, sets, got, where);
    EXPECT_EQ(solve(hl, singletons, sets), got) << where;
    EXPECT_EQ(solve(hv, singletons, sets), got) << where;
    // Emptied: nothing left to hit, and the same solver solves again.
    EXPECT_TRUE(solve(hu, {}, {}).empty()) << where;
    EXPECT_EQ(solve(hu, singletons, sets), got) << where;
  }
}

TEST(HittingSet, EdgeCases) {
  struct row {
    const char* what;
    std::vector<uint32_t> singletons;
    family sets;
    std::vector<uint32_t> expect;
  } rows[] = {
      {"nothing", {}, {}, {}},
      {"only singletons: sorted, once each", {5, 2, 5, 9, 2}, {}, {2, 5, 9}},
      // {4, 5} is hit by 4 and not indexed: 1 counts 2, 2 and 3 count 1.
      {"a set holding a singleton", {4}, {{1, 2}, {1, 3}, {4, 5}}, {4, 1}},
      // Counted, 7 would lie in four sets and be picked before 8.
      {"hit sets count for nothing", {4}, {{4, 7}, {7, 4}, {4, 7, 9}, {7, 8}, {8, 9}, {8, 10}}, {4, 8}},
      // After 1 is picked, 2 drops to count 1 and goes to the end of that bucket: it is picked
      // before 3, 6 and 7, which were there before.
      {"a dropped element comes first", {}, {{1, 4}, {1, 5}, {1, 2}, {2, 3}, {6, 7}}, {1, 2, 6}},
      // 3 lies only in sets hit by 1: it leaves the index and is never picked.
      {"an element of hit sets only", {}, {{1, 3}, {1, 3}, {1, 2}, {2, 5}}, {1, 2}},
      {"one-element sets", {}, {{3}, {3}, {2}}, {3, 2}},
  };
  for (const row& r : rows) {
    std::vector<uint32_t> got = solve_unsigned(r.singletons, r.sets);
    EXPECT_EQ(got, r.expect) << r.what;
    expect_greedy(r.singletons, r.sets, got, r.what);
  }
}

// No element hits an empty set: the solver gives up at once with an Error, an empty result and
// an empty solver, whatever else it holds.
TEST(HittingSet, EmptySetHasNoHittingSet) {
  proc_result r = run_in_child([] {
    hitting_set_solver<literal> hs;
    bool ok = true;
    std::vector<uint32_t> got = solve(hs, {3}, {{1, 2}, {}, {2, 5}}, &ok);
    if (ok || !got.empty()) return 99;
    got = solve(hs, {}, {{1, 2}}, &ok);
    return ok && got.size() == 1 ? int(error_level(0)) : 98;
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: an empty set cannot be hit; there is no hitting set\n");
}

TEST(HittingSet, ProgressAtVerbosityFive) {
  for (int verbosity : {4, 5}) {
    proc_result r = run_in_child([&] {
      verbosity_level(verbosity);
      hitting_set_solver<variable> hs;
      return solve(hs, {7, 7}, {{1, 2}, {2, 3}, {7}}).size() == 2 ? 0 : 99;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, verbosity < 5 ? ""
                                   : "\n Computing Hitting Set of 2 singletons and 3 other sets"
                                     "\n The cardinality of the computed Hitting Set is 2");
  }
}
