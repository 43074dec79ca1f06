// The final-state table: its slots and buckets, and eight threads entering the events of a
// prefix at once the way cut-off detection does (final state first, then the bucket's mutex,
// a binary search by final state and an insertion): nothing lost, nothing twice, every bucket
// sorted.
#include "unfold/final_state_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "support/random_prefix.h"
#include "unfold/final_state.h"
#include "unfold/unfold_nets.h"

TEST(FinalStateTable, SlotsAndBuckets) {
  hashtbl<event> table;
  ASSERT_EQ(table.buckets.size(), 262144u);
  for (auto* b : table.buckets) ASSERT_EQ(b, nullptr);
  EXPECT_EQ(hashtbl<event>::slot_of(0x7FFFFFFF), hashtbl<event>::slot_of(0x3FFFF));
  EXPECT_EQ(hashtbl<event>::slot_of(0x3FFFF), 0x3FFFFu);
  EXPECT_EQ(hashtbl<event>::slot_of(0x40000), 0u);

  event a(1, nullptr), b(2, nullptr), c(3, nullptr);
  const unsigned slot = 77;
  dyn_arr<event*>& bucket = table.bucket(slot);
  EXPECT_EQ(table.buckets[slot], &bucket);
  EXPECT_EQ(&table.bucket(slot), &bucket);  // made once
  for (event* e : {&a, &b, &c}) bucket.append(e);
  EXPECT_FALSE(table.remove(slot + 1, &a));
  EXPECT_TRUE(table.remove(slot, &b));
  ASSERT_EQ(bucket.size(), 2u);
  EXPECT_EQ(bucket[0], &a);
  EXPECT_EQ(bucket[1], &c);
  EXPECT_FALSE(table.remove(slot, &b));
  EXPECT_TRUE(table.remove(slot, &a));
  EXPECT_TRUE(table.remove(slot, &c));
  EXPECT_EQ(table.buckets[slot], nullptr);  // an emptied bucket is freed
}

namespace {

// Enters e into the table as cut-off detection does, with the thread's own objects.
void enter(hashtbl<event>& table, event* e, TLocal_conf<ll_prefix>& lc, Final_State_LL_safe<ll_prefix>& mine,
           Final_State_LL_safe<ll_prefix>& stored) {
  lc.compute(e);
  mine.compute(lc);
  const unsigned slot = hashtbl<event>::slot_of(mine.compute_hash_code());
  std::lock_guard<std::mutex> hold(table.mutex_of(slot));
  dyn_arr<event*>& bucket = table.bucket(slot);
  unsigned lo = 0, hi = bucket.size();
  while (lo < hi) {
    unsigned mid = (lo + hi) / 2;
    lc.compute(bucket[mid]);
    stored.compute(lc);
    if (stored.compare_states(mine) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  bucket.add_at(lo, e);
}

}  // namespace

TEST(FinalStateTableThreads, EightThreadsInsertingAtOnceLoseAndDuplicateNothing) {
  // A long run of the mutual exclusion net: few markings, so the threads meet in few buckets.
  outline_fixture<ll_prefix> f(mutex_net());
  std::mt19937 rng(3);
  grow_random_run(f.b, rng, 400);
  const unsigned n = f.prefix.transitions.size();
  ASSERT_GT(n, 400u);
  hashtbl<event> table;
  std::atomic<unsigned> next{0};
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < 8; ++k)
    threads.emplace_back([&] {
      TLocal_conf<ll_prefix> lc(&f.prefix, 3);
      Final_State_LL_safe<ll_prefix> mine(&f.prefix), stored(&f.prefix);
      for (unsigned i; (i = next.fetch_add(1)) < n;) enter(table, f.prefix.transitions[i], lc, mine, stored);
    });
  for (std::thread& t : threads) t.join();

  // Every event once, in the bucket of its state, each bucket sorted by state.
  TLocal_conf<ll_prefix> lc(&f.prefix, 3);
  Final_State_LL_safe<ll_prefix> a(&f.prefix), b(&f.prefix);
  std::map<event*, unsigned> seen;
  unsigned buckets = 0;
  for (unsigned slot = 0; slot < hashtbl<event>::BUCKETS; ++slot) {
    dyn_arr<event*>* bucket = table.buckets[slot];
    if (!bucket) continue;
    ++buckets;
    for (unsigned i = 0; i < bucket->size(); ++i) {
      event* e = (*bucket)[i];
      ++seen[e];
      lc.compute(e);
      a.compute(lc);
      EXPECT_EQ(hashtbl<event>::slot_of(a.compute_hash_code()), slot);
      if (i == 0) continue;
      lc.compute((*bucket)[i - 1]);
      b.compute(lc);
      EXPECT_LE(b.compare_states(a), 0);
    }
  }
  EXPECT_EQ(seen.size(), n);
  for (auto& [e, times] : seen) EXPECT_EQ(times, 1u) << e->get_name();
  EXPECT_LT(buckets, n / 4);  // the threads did share buckets
}
