/*
 * Tests a set of pointers whose membership goes by each pointee's number rather than its address,
 * kept in insertion order in a member array with a bitmap beside it. The helpers make items
 * numbered 0 to n-1 and read a set back as a string of ids, so most checks compare an order of
 * members. The cases cover capacity zero, repeated adds, clearing and refilling, popping from the
 * end, filtering in both directions, numbers at and beyond the capacity, and a binary search over
 * pointers sorted by number.
 */
#include "core/smallset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The set keys on number; id is one character, so that an order of members reads as a short
// string.
struct item {
  unsigned number;
  char id;
};
typedef smallset<item*> item_set;

// Joins the ids in iteration order, so members v[3] then v[1] read as "db".
std::string ids(const item_set& s) {
  std::string r;
  for (item* x : s) r += x->id;
  return r;
}
// Items numbered 0 .. n-1 with ids 'a', 'b', ...
std::vector<item> items(unsigned n) {
  std::vector<item> v;
  // Ids wrap every 26 items: item 40 gets 'o' and item 65 gets 'n', so only numbers tell large
  // items apart.
  for (unsigned i = 0; i < n; ++i) v.push_back(item{i, char('a' + i % 26)});
  return v;
}
}  // namespace

TEST(SmallSet, CapacityZeroHasOneBitmapWordAndNoMembers) {
  item_set s(0);
  item zero{0, 'z'};
  EXPECT_EQ(s.data(), nullptr);
  // With capacity zero there is no member array, yet one bitmap word exists and bit_count is 1,
  // since number 0 must still fit.
  EXPECT_EQ(s.bit_count(), 1u);
  EXPECT_EQ(s.bitmap()[0], 0u);
  EXPECT_FALSE(s.contains(&zero));
  EXPECT_TRUE(s.empty());
}

TEST(SmallSet, AddKeepsFirstPositionAndInsertionOrder) {
  std::vector<item> v = items(5);
  item_set s(5);
  s.add(&v[3]);
  s.add(&v[1]);
  // The second add of v[3] is ignored, so v[3] stays first instead of moving to the end.
  s.add(&v[3]);
  EXPECT_EQ(ids(s), "db");
  dyn_arr<item*> arr;
  for (unsigned k : {4u, 1u, 0u, 4u, 2u}) arr.append(&v[k]);
  // add_arr skips members already present and repeats inside the array: of 4, 1, 0, 4, 2 only e, a
  // and c are appended.
  s.add_arr(arr);
  EXPECT_EQ(ids(s), "dbeac");
  item other_copy{3, 'X'};  // membership goes by number, not by address
  EXPECT_TRUE(s.contains(&other_copy));
}

TEST(SmallSet, ClearAndRefillInNewOrder) {
  std::vector<item> v = items(70);
  item_set s(69);
  s.add(&v[40]);
  s.add(&v[2]);
  s.add(&v[65]);
  s.clear();
  EXPECT_TRUE(s.empty());
  // Each bitmap word the loop reaches, bit_count()/32 + 1 of them, must be zero after clear.
  for (unsigned w = 0; w < s.bit_count() / 32 + 1; ++w) EXPECT_EQ(s.bitmap()[w], 0u) << w;
  EXPECT_FALSE(s.contains(&v[40]));
  s.add(&v[65]);
  s.add(&v[40]);
  // The refilled order follows the new adds only: 65 then 40 reads "no".
  EXPECT_EQ(ids(s), "no");
}

TEST(SmallSet, RemoveLastIsAStackThatRefusesASecondPush) {
  std::vector<item> v = items(4);
  item_set s(4);
  for (item& x : v) s.add(&x);
  s.add(&v[1]);  // already on it
  std::string popped;
  while (!s.empty()) popped += s.remove_last()->id;
  // Pops come in reverse insertion order, and exactly four of them, because the repeated add of
  // v[1] stored no second copy.
  EXPECT_EQ(popped, "dcba");
  s.add(&v[2]);
  s.add(&v[0]);
  EXPECT_EQ(ids(s), "ca");
  EXPECT_TRUE(s.contains(&v[2]));
  EXPECT_FALSE(s.contains(&v[3]));
}

TEST(SmallSet, RemoveIfAndRemoveFromKeepOrder) {
  std::vector<item> v = items(6);
  item_set s(6);
  for (unsigned k : {5u, 0u, 3u, 2u}) s.add(&v[k]);
  // Drops the odd numbers 5 and 3 and keeps the survivors in their order: a (0), then c (2).
  s.remove_if([](item* x) { return x->number % 2 == 1; });
  EXPECT_EQ(ids(s), "ac");
  EXPECT_FALSE(s.contains(&v[5]));
  dyn_arr<item*> arr;
  for (unsigned k : {2u, 1u, 0u, 4u, 2u}) arr.append(&v[k]);
  // remove_from works the other way round: it deletes from arr each element that is in the set (0
  // and both copies of 2), leaving b and e in order.
  s.remove_from(arr);
  ASSERT_EQ(arr.size(), 2u);
  EXPECT_EQ(arr[0]->id, 'b');
  EXPECT_EQ(arr[1]->id, 'e');
}

// Numbers run from 0 to the capacity: a set made with capacity n takes n + 1 members. The member
// array had only n slots, so the last one was written past its end.
TEST(SmallSet, EveryNumberUpToTheCapacityFits) {
  // Zero and capacities on either side of a 32-bit word boundary.
  for (unsigned cap : {0u, 1u, 4u, 31u, 32u, 63u}) {
    std::vector<item> v = items(cap + 1);
    item_set s(cap);
    // Adds in descending number, so s[cap - k] holds number k; for cap 4, s[0] is 4 and s[4] is 0.
    for (unsigned k = cap + 1; k-- > 0;) s.add(&v[k]);
    ASSERT_EQ(s.size(), cap + 1) << cap;
    for (unsigned k = 0; k <= cap; ++k) {
      EXPECT_TRUE(s.contains(&v[k])) << cap;
      EXPECT_EQ(s[cap - k]->number, k) << cap;
    }
    // Because the adds ran downwards, popping from the end gives 0, 1, ... up to cap.
    for (unsigned k = 0; k <= cap; ++k) EXPECT_EQ(s.remove_last()->number, k);
    EXPECT_TRUE(s.empty());
  }
}

// A number beyond the capacity is neither read nor written outside the bitmap: membership tests
// say no, and adding it widens the set.
TEST(SmallSet, NumbersBeyondTheCapacityAreInRange) {
  std::vector<item> v = items(3);
  item far{1000, 'F'}, farther{100000, 'G'};
  item_set s(2);
  EXPECT_FALSE(s.contains(&far));
  s.add(&v[1]);
  s.add(&far);
  s.add(&v[0]);
  s.add(&far);
  s.add(&farther);
  s.add(&v[2]);
  EXPECT_EQ(ids(s), "bFaGc");
  EXPECT_TRUE(s.contains(&far));
  EXPECT_TRUE(s.contains(&farther));
  item between{5000, 'H'};
  // An absent number between the two far ones must still test as absent.
  EXPECT_FALSE(s.contains(&between));
  s.clear();
  // clear also forgets members whose numbers were beyond the first capacity.
  EXPECT_FALSE(s.contains(&far));
  EXPECT_FALSE(s.contains(&v[1]));
}

TEST(SmallSet, LowerBoundByNumber) {
  std::vector<item> v{{1, 'a'}, {4, 'b'}, {9, 'c'}};
  std::vector<item*> p{&v[0], &v[1], &v[2]};
  // Gives the first index whose number is not below the key: key 5 gives 2 (number 9), key 10
  // gives 3, one past the end, and an empty array gives 0.
  EXPECT_EQ(lower_bound_by_number(p.data(), 3, 0), 0u);
  EXPECT_EQ(lower_bound_by_number(p.data(), 3, 4), 1u);
  EXPECT_EQ(lower_bound_by_number(p.data(), 3, 5), 2u);
  EXPECT_EQ(lower_bound_by_number(p.data(), 3, 10), 3u);
  EXPECT_EQ(lower_bound_by_number(p.data(), 0, 10), 0u);
}
