/*
 * Checks dyn_arr's storage rules: capacity after single and bulk appends, that clear keeps the
 * block, that copies own separate storage, insertion, search and reversal, and the ordered merge
 * with its rule for ties.
 */
#include "core/dyn_arr.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/unsigned_arr.h"

TEST(DynArr, GrowthFollowsTheRules) {
  dyn_arr<unsigned> a;
  EXPECT_EQ(a.capacity(), 0u);
  a.append(1);
  unsigned cap = a.capacity();
  EXPECT_GE(cap, 4u);  // the heap may hand back more than the 4 asked for
  const unsigned* block = a.data();
  while (a.size() < cap) a.append(2);
  EXPECT_EQ(a.data(), block);  // no reallocation until the usable size is used up
  // Once the usable size is used up, the next append grows the capacity to at least twice the old
  // capacity plus 4.
  a.append(3);
  EXPECT_GE(a.capacity(), 2 * cap + 4);

  // bulk append: (2*cap + 4) | needed
  for (unsigned n : {3u, 5u, 8u}) {
    dyn_arr<unsigned> b;
    unsigned src[8] = {0};
    b.append(src, n);
    // From an empty array, bulk append asks for (2*0 + 4) OR n: 4|3 is 7, 4|5 is 5 and 4|8 is 12;
    // the upper bound allows for the heap rounding the block up.
    unsigned want = 4u | n;  // 7, 5, 12
    EXPECT_GE(b.capacity(), want);
    EXPECT_LT(b.capacity(), want + 16 / sizeof(unsigned) + 4) << n;
  }
  dyn_arr<unsigned> c;
  // extend adds elements to an empty array, making its size 5.
  c.extend(5);
  EXPECT_EQ(c.size(), 5u);
  EXPECT_GE(c.capacity(), 5u);
}

TEST(DynArr, ClearKeepsStorageAndCopiesAreIndependent) {
  dyn_arr<unsigned> a = arr_of({1, 2, 3});
  const unsigned* block = a.data();
  a.clear();
  a.append(9);
  EXPECT_EQ(a.data(), block);
  dyn_arr<unsigned> b(a);
  b[0] = 7;
  EXPECT_EQ(a[0], 9u);
  // Copying an empty array allocates nothing, so the copy's data pointer stays null.
  dyn_arr<unsigned> empty, copy(empty);
  EXPECT_EQ(copy.data(), nullptr);
  // The source grows along with the target, yet only the one element present before the call is
  // copied.
  a.append(a);  // appending an array to itself doubles it
  EXPECT_EQ(values_of(a), (std::vector<unsigned>{9, 9}));
}

TEST(DynArr, AddAtSearchReverse) {
  dyn_arr<unsigned> a = arr_of({1, 2});
  a.add_at(2, 3);
  a.add_at(0, 0);
  EXPECT_EQ(values_of(a), (std::vector<unsigned>{0, 1, 2, 3}));
  a.append(2);
  // linear_search returns the index of the first match, 2 rather than 4, and -1 when nothing
  // matches, also on an empty array.
  EXPECT_EQ(a.linear_search(2), 2);
  EXPECT_EQ(a.linear_search(7), -1);
  EXPECT_EQ(dyn_arr<unsigned>().linear_search(1), -1);
  a.reverse();
  EXPECT_EQ(values_of(a), (std::vector<unsigned>{2, 3, 2, 1, 0}));
  dyn_arr<unsigned> one = arr_of({5});
  one.reverse();
  EXPECT_EQ(values_of(one), std::vector<unsigned>{5});
}

namespace {
struct tagged {
  unsigned key, tag;
};
struct by_key {
  static bool less(const tagged& a, const tagged& b) { return a.key < b.key; }
  static bool eq(const tagged& a, const tagged& b) { return a.key == b.key; }
};
}  // namespace

TEST(DynArr, MergeTakesTheSecondOnTies) {
  dyn_arr<tagged> a, b, out;
  a.append({1, 0});
  b.append({1, 1});
  // On equal keys merge puts the second array's element first: tag 1 from b comes out before tag 0
  // from a.
  out.merge<by_key>(a, b);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].tag, 1u);
  EXPECT_EQ(out[1].tag, 0u);
  dyn_arr<unsigned> x = arr_of({1, 4}), y = arr_of({2, 3, 5}), m;
  // Without a comparator type, merge uses the default ordering; an empty first input gives a copy
  // of the second.
  m.merge(x, y);
  EXPECT_EQ(values_of(m), (std::vector<unsigned>{1, 2, 3, 4, 5}));
  dyn_arr<unsigned> e, m2;
  m2.merge(e, y);
  EXPECT_EQ(values_of(m2), values_of(y));
}
