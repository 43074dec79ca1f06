// The concurrency relation against the prefix oracle: rows made event by event on random
// prefixes (events without preset and without postset among them), and by eight threads taking
// the events in order the way the unfolder's workers do; the row of the virtual initial event.
#include "unfold/conc_rel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "support/random_prefix.h"
#include "unfold/unfold_nets.h"

namespace {

// The choice net with a transition that needs nothing and one that gives nothing back.
net_outline open_net() {
  net_outline s = choice_net();
  s.places.push_back({"z", 0});
  s.transitions.push_back({"source", {}, {"z"}});
  s.transitions.push_back({"sink", {"z", "e"}, {}});
  return s;
}

template <class P>
void expect_oracle_relation(const P& prefix, const Concurrency_Relation<P>& rel) {
  prefix_oracle o(plain_of(prefix));
  for (auto* a : prefix.places)
    for (auto* b : prefix.places) {
      if (a == b) continue;
      EXPECT_EQ(rel.concurrent(a, b), o.is_coset({a->number, b->number})) << a->get_name() << " " << b->get_name();
    }
}

}  // namespace

TEST(ConcurrencyRelation, VirtualRowAndRowsEventByEvent) {
  // Three initially marked places: the virtual event's row has three bits, all set.
  outline_fixture<ll_prefix> f({{{"a", 1}, {"b", 0}, {"c", 1}, {"d", 1}}, {}});
  ASSERT_EQ(f.prefix.places.size(), 3u);
  Concurrency_Relation<ll_prefix> rel(f.prefix, 100);
  EXPECT_EQ(rel.capacity, 100u);
  EXPECT_TRUE(rel.holds(100));
  EXPECT_FALSE(rel.holds(101));
  for (unsigned k = 0; k < 100; ++k) {
    ASSERT_EQ(rel.row(k), nullptr);
  }
  rel.update_conc_rel_virtual();
  ASSERT_NE(rel.row(0), nullptr);
  EXPECT_EQ(rel.row(0)->size(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_TRUE(rel.row(0)->test(i));
  }

  for (const net_outline& outline : {choice_net(), mutex_net(), open_net()})
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      outline_fixture<ll_prefix> g(outline);
      Concurrency_Relation<ll_prefix> r(g.prefix, 40);
      r.update_conc_rel_virtual();
      std::mt19937 rng(seed);
      for (unsigned k = 0; k < 30; ++k) {
        unsigned before = g.prefix.transitions.size();
        grow_random_prefix(g.b, rng, {1, 20, 50});
        if (g.prefix.transitions.size() == before) break;
        event* e = g.prefix.transitions.last();
        r.compute_row(e);
        if (e->postset.empty()) {
          EXPECT_EQ(r.row(e->number - 1), nullptr);
        }
      }
      expect_oracle_relation(g.prefix, r);
    }
}

TEST(ConcurrencyRelationThreads, EightWorkersMakeTheRowsOfASlice) {
  for (unsigned seed = 1; seed <= 2; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    outline_fixture<ll_prefix> f(open_net());
    Concurrency_Relation<ll_prefix> single(f.prefix, 64), parallel(f.prefix, 64);
    single.update_conc_rel_virtual();
    parallel.update_conc_rel_virtual();
    std::mt19937 rng(seed);
    grow_random_prefix(f.b, rng, {30, 10, 50});
    const unsigned n = f.prefix.transitions.size();
    ASSERT_LE(n, 64u);
    for (unsigned i = 1; i < n; ++i) single.compute_row(f.prefix.transitions[i]);
    // Every event after the virtual one in one phase, taken in order through one counter.
    std::atomic<unsigned> next{1};
    std::vector<std::thread> workers;
    for (unsigned k = 0; k < 8; ++k)
      workers.emplace_back([&] {
        for (unsigned i; (i = next.fetch_add(1)) < n;) parallel.compute_row(f.prefix.transitions[i]);
      });
    for (std::thread& w : workers) w.join();
    for (unsigned i = 0; i < n; ++i) {
      const BitArray *a = single.row(i), *b = parallel.row(i);
      ASSERT_EQ(a == nullptr, b == nullptr) << i;
      if (a) {
        EXPECT_TRUE(*a == *b) << i;
      }
    }
    expect_oracle_relation(f.prefix, parallel);
  }
}
