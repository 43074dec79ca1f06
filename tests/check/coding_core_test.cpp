/*
 * Tests Core, which is built from two event arrays and looked at through their difference: its
 * text form, the conf1_included flag, the two parts given by get_core_parts, its hash, and its use
 * as a key of unordered_set_ptr. Cores built from separate event objects with equal numbers count
 * as the same key, so a core depends on event numbers only.
 */
#include "check/coding_core.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ptr_set.h"

namespace {
// Free-standing events numbered 1 to 6; a core needs their numbers only.
struct events {
  // Holds seven events numbered 0 to 6, so e[k] is the event numbered k and set can index by
  // number directly.
  std::vector<std::unique_ptr<STGevent>> e;
  events() {
    for (unsigned k = 0; k <= 6; ++k) e.push_back(std::make_unique<STGevent>(k, nullptr));
  }
  // The array keeps the order in which the numbers are listed, and the rows below list them in
  // ascending order.
  dyn_arr<STGevent*> set(std::initializer_list<unsigned> numbers) const {
    dyn_arr<STGevent*> s;
    for (unsigned k : numbers) s.append(e[k].get());
    return s;
  }
};
}  // namespace

TEST(CodingCore, TextPartsAndInclusion) {
  events ev;
  struct row {
    std::initializer_list<unsigned> x, y;
    const char* text;
    bool included;
    std::initializer_list<unsigned> first, second;
  };
  // Each row gives both arrays, the expected text and inclusion flag, and the expected parts. For
  // {1,2,4} and {1,2,3,5}, first gets {3,5}, the events only the larger array has, and second gets
  // {4}, those only conf1 has.
  const row rows[] = {
      {{1, 2, 4}, {1, 2, 3, 5}, "{e3,e5 : e4}", false, {3, 5}, {4}},
      {{1, 2, 3, 5}, {1, 2, 4}, "{e3,e5 : e4}", false, {3, 5}, {4}},  // the smaller becomes conf1
      {{1}, {1, 2, 3}, "{e2,e3}", true, {2, 3}, {}},
      {{1, 2}, {1, 2}, "{}", true, {}, {}},
      {{1, 3}, {2, 4}, "{e1,e3 : e2,e4}", false, {1, 3}, {2, 4}},  // equal sizes: y is conf1
  };
  for (const row& r : rows) {
    Core c(ev.set(r.x), ev.set(r.y));
    SCOPED_TRACE(r.text);
    EXPECT_EQ(c.core_string(), r.text);
    EXPECT_EQ(c.conf1_included, r.included);
    // Both outputs start with event 6, so the check also shows that get_core_parts replaces their
    // contents rather than appending.
    dyn_arr<STGevent*> first = ev.set({6}), second = ev.set({6});
    c.get_core_parts(first, second);
    EXPECT_EQ(first.silex_cmp(ev.set(r.first)), 0);
    EXPECT_EQ(second.silex_cmp(ev.set(r.second)), 0);
  }
  Core equal_sizes(ev.set({1, 3}), ev.set({2, 4}));
  EXPECT_EQ(equal_sizes.conf1.silex_cmp(ev.set({2, 4})), 0);
}

TEST(CodingCore, SetHoldsOneCorePerDifference) {
  events ev, other;  // equal numbers, other objects
  unordered_set_ptr<Core> cores;
  // {1} against {1,2,3} and {1,4} against {1,2,3,4} both differ by {2,3}, so the second insert
  // reports false.
  EXPECT_TRUE(cores.insert(new Core(ev.set({1}), ev.set({1, 2, 3}))).second);
  Core* same = new Core(other.set({1, 4}), other.set({1, 2, 3, 4}));  // the same difference
  EXPECT_FALSE(cores.insert(same).second);
  // A rejected pointer is not taken by the set, so the test deletes it.
  delete same;
  EXPECT_TRUE(cores.insert(new Core(ev.set({1}), ev.set({1, 2}))).second);
  EXPECT_EQ(cores.size(), 2u);
  clear_hash_set(cores);  // deletes both cores and their arrays; the leak checker sees the rest
  EXPECT_TRUE(cores.empty());
}

TEST(CodingCore, HashFollowsTheDifference) {
  events ev;
  Core empty(ev.set({1}), ev.set({1})), one(ev.set({}), ev.set({1}));
  EXPECT_EQ(empty.hash(), 12345u);
  uint32_t h = 12345;
  // Applies one mixing step for the single event number 1 to the seed 12345 that the empty
  // difference hashes to.
  h ^= (h << 6) + 1 + (h >> 2) + 0x9E3779B9u;
  EXPECT_EQ(one.hash(), h);
}
