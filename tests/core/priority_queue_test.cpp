/*
 * Tests num_priority_queue, which keeps one bucket per priority, indexed by the priority and null
 * while empty, together with an element count and bounds on the priorities in use. extract_min
 * takes from the lowest non-empty bucket, a bucket is freed once it empties, and reset drops the
 * contents but keeps the bucket array's storage.
 */
#include "core/priority_queue.h"

#include <gtest/gtest.h>

#include "support/unsigned_arr.h"

// 10 and 11 go in one at a time, then 12 and 13 as a batch in that order, so extraction pops 13,
// 12, 11; 14, inserted later, comes out before 10.
TEST(NumPriorityQueue, LastInFirstOutWithinAPriority) {
  num_priority_queue<unsigned> q;
  q.insert(3, 10u);
  q.insert(3, 11u);
  q.insert(3, arr_of({12, 13}));
  EXPECT_EQ(q.total, 4u);
  EXPECT_EQ(q.extract_min(), 13u);
  EXPECT_EQ(q.extract_min(), 12u);
  EXPECT_EQ(q.extract_min(), 11u);
  q.insert(3, 14u);
  EXPECT_EQ(q.extract_min(), 14u);
  EXPECT_EQ(q.extract_min(), 10u);
  EXPECT_TRUE(q.empty());
  EXPECT_EQ(q.buckets[3], nullptr);
}

TEST(NumPriorityQueue, LeastPriorityFirstAndBucketsVanish) {
  num_priority_queue<unsigned> q;
  q.insert(5, arr_of({50}));
  q.insert(2, arr_of({20}));
  // The bucket array grows to the greatest priority plus one, here 5 + 1.
  EXPECT_EQ(q.buckets.size(), 6u);
  EXPECT_EQ(q.least, 0u);  // only a lower bound until an extraction
  EXPECT_EQ(q.greatest, 5u);
  EXPECT_EQ(q.extract_min(), 20u);
  EXPECT_EQ(q.least, 2u);
  EXPECT_EQ(q.extract_min(), 50u);
  EXPECT_EQ(q.least, 5u);  // exact after extraction
  EXPECT_EQ(q.total, 0u);
  for (auto* b : q.buckets) EXPECT_EQ(b, nullptr);
  q.insert(0, 7u);  // lowers least again
  EXPECT_EQ(q.least, 0u);
  EXPECT_EQ(q.extract_min(), 7u);
}

TEST(NumPriorityQueue, EmptyBatchChangesNothing) {
  num_priority_queue<unsigned> q;
  q.insert(7, dyn_arr<unsigned>());
  EXPECT_EQ(q.buckets.size(), 0u);
  EXPECT_EQ(q.total, 0u);
  EXPECT_EQ(q.greatest, 0u);
  q.insert(4, 1u);
  // An empty batch neither creates a bucket nor raises greatest, so the array stays at 4 + 1 = 5
  // entries even though priority 9 was named.
  q.insert(9, dyn_arr<unsigned>());
  EXPECT_EQ(q.buckets.size(), 5u);
  EXPECT_EQ(q.least, 0u);
  EXPECT_EQ(q.greatest, 4u);
  EXPECT_EQ(q.extract_min(), 1u);
}

TEST(NumPriorityQueue, NewBucketsAndReset) {
  num_priority_queue<unsigned> q;
  q.insert(1, 5u);
  EXPECT_GE(q.buckets[1]->capacity(), 16u);
  q.insert(2, arr_of({1, 2, 3}));
  EXPECT_EQ(q.buckets[2]->size(), 3u);
  q.insert(6, 9u);
  q.extract_min();
  const void* storage = q.buckets.data();
  q.reset();
  EXPECT_EQ(q.total, 0u);
  EXPECT_EQ(q.least, 0u);
  EXPECT_EQ(q.greatest, 0u);
  EXPECT_EQ(q.buckets.size(), 0u);
  EXPECT_EQ(q.buckets.data(), storage);  // kept for reuse
  q.insert(3, arr_of({4}));
  EXPECT_EQ(q.extract_min(), 4u);
  q.insert(2, 8u);  // destroyed non-empty: the bucket goes with the queue
}

// The priorities are the array sizes, so inserting c, a, b yields a, b, c.
TEST(NumPriorityQueue, PointerElements) {
  dyn_arr<unsigned> a = arr_of({1}), b = arr_of({1, 2}), c = arr_of({1, 2, 3});
  num_priority_queue<dyn_arr<unsigned>*> q;
  for (auto* s : {&c, &a, &b}) q.insert(s->size(), s);
  EXPECT_EQ(q.extract_min(), &a);
  EXPECT_EQ(q.extract_min(), &b);
  EXPECT_EQ(q.extract_min(), &c);
}
