// The concurrency relation against the prefix oracle: rows made event by event on random
// prefixes (events without preset and without postset among them), and by eight threads taking
// the events in order the way the unfolder's workers do; the row of the virtual initial event;
// the slots of a large capacity made in blocks as rows are stored, also by racing workers.
#include "unfold/conc_rel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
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

// The resident memory of this process in bytes.
size_t resident_bytes() {
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  const int read = fscanf(f, "%lu %lu", &size, &resident);
  fclose(f);
  return read == 2 ? resident * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

// A row of n bits whose set bits tell k: the relation hands back exactly the row stored.
BitArray* row_for(unsigned k, unsigned n) {
  BitArray* r = new BitArray(n);
  for (unsigned i = 0; i < n; ++i)
    if ((k >> (i % 16)) & 1) r->set(i);
  return r;
}
bool is_row_for(const BitArray& r, unsigned k, unsigned n) {
  std::unique_ptr<BitArray> expected(row_for(k, n));
  return r == *expected;
}

typedef Concurrency_Relation<ll_prefix> relation;
constexpr unsigned BLOCK = relation::ROWS_PER_BLOCK;

}  // namespace

// A capacity of 100,000,000 rows (not a whole number of blocks) costs its table of blocks and
// nothing per row until rows are stored, where a row pointer apiece took 800 MB; rows on both
// sides of a block's bounds and the last row are kept apart, and rows never stored read as
// missing.
TEST(ConcurrencyRelation, LargeCapacityCostsOnlyTheRowsStored) {
  outline_fixture<ll_prefix> f({{{"a", 1}}, {}});
  const unsigned capacity = 100000000;
  ASSERT_NE(capacity % BLOCK, 0u);
  const size_t before = resident_bytes();
  relation rel(f.prefix, capacity);
  EXPECT_LT(resident_bytes(), before + (size_t(16) << 20));
  EXPECT_TRUE(rel.holds(capacity));
  EXPECT_FALSE(rel.holds(capacity + 1));
  const std::vector<unsigned> stored = {0, BLOCK - 1, BLOCK, 2 * BLOCK + 7, capacity - BLOCK, capacity - 1};
  for (unsigned k : stored) rel.set_row(k, row_for(k, 40));
  for (unsigned k : stored) {
    ASSERT_NE(rel.row(k), nullptr) << k;
    EXPECT_TRUE(is_row_for(*rel.row(k), k, 40)) << k;
    EXPECT_EQ(&rel.wait_row(k), rel.row(k)) << k;
  }
  for (unsigned k : {1u, BLOCK - 2, BLOCK + 1, 2 * BLOCK, 3 * BLOCK, capacity - BLOCK - 1, capacity - 2})
    EXPECT_EQ(rel.row(k), nullptr) << k;
  EXPECT_LT(resident_bytes(), before + (size_t(16) << 20));
}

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

// Eight workers store the rows around three blocks' bounds in turn, each row only after reading
// the one before it, made by another worker: blocks are made by whichever worker stores or waits
// first, and every worker reads every row as it was stored. A worker that waits long for a row
// of a block nobody has made yet sleeps and is woken when it is stored.
TEST(ConcurrencyRelationThreads, RowsAcrossBlocksReachWaitingWorkers) {
  outline_fixture<ll_prefix> f({{{"a", 1}}, {}});
  relation rel(f.prefix, 5 * BLOCK);
  std::vector<unsigned> chain;  // the rows in the order they are stored
  for (unsigned b = 1; b <= 3; ++b)
    for (unsigned k = b * BLOCK - 12; k < b * BLOCK + 12; ++k) chain.push_back(k);
  // Row chain[i] has (i + 1) % 50 bits.
  std::atomic<unsigned> wrong{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < 8; ++t)
    workers.emplace_back([&, t] {
      for (unsigned i = t; i < chain.size(); i += 8) {
        if (i > 0 && !is_row_for(rel.wait_row(chain[i - 1]), chain[i - 1], i % 50)) ++wrong;
        rel.set_row(chain[i], row_for(chain[i], (i + 1) % 50));
      }
    });
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(wrong.load(), 0u);
  for (unsigned i = 0; i < chain.size(); ++i) {
    ASSERT_NE(rel.row(chain[i]), nullptr) << chain[i];
    EXPECT_TRUE(is_row_for(*rel.row(chain[i]), chain[i], (i + 1) % 50)) << chain[i];
  }

  const unsigned late = 4 * BLOCK + 100;  // in a block that holds no row yet
  std::atomic<bool> got{false};
  std::thread sleeper([&] {
    got = is_row_for(rel.wait_row(late), late, 33);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got.load());
  rel.set_row(late, row_for(late, 33));
  sleeper.join();
  EXPECT_TRUE(got.load());
}
