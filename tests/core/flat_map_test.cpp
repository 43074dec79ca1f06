// flat_map: entries are found again after the table has grown many times, a key keeps its first
// value, keys that an identity hash would crowd into few slots (aligned addresses, numbers
// differing only in high bits) are all told apart, and removals leave the rest reachable.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "core/flat_map.h"

TEST(FlatMap, FindsWhatWasAddedAndKeepsTheFirstValue) {
  flat_map<unsigned, unsigned> m;
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.find(7), nullptr);
  EXPECT_TRUE(m.emplace(7, 70));
  EXPECT_FALSE(m.emplace(7, 71));
  ASSERT_NE(m.find(7), nullptr);
  EXPECT_EQ(*m.find(7), 70u);
  *m.find(7) = 72;
  EXPECT_EQ(*m.find(7), 72u);
  EXPECT_EQ(m.size(), 1u);
  EXPECT_EQ(m.find(0), nullptr);
  EXPECT_TRUE(m.emplace(0, 1));  // the key 0 is a key like any other
  EXPECT_EQ(*m.find(0), 1u);
}

TEST(FlatMap, CrowdedKeysAllStayFoundThroughGrowth) {
  // Addresses 64 bytes apart and numbers that differ only above bit 20.
  std::vector<char> block(64 * 5000);
  flat_map<const char*, unsigned> by_address;
  flat_map<uint64_t, unsigned> by_number;
  for (unsigned i = 0; i < 5000; ++i) {
    EXPECT_TRUE(by_address.emplace(block.data() + 64 * i, i));
    EXPECT_TRUE(by_number.emplace(uint64_t(i) << 20, i));
  }
  EXPECT_EQ(by_address.size(), 5000u);
  EXPECT_EQ(by_number.size(), 5000u);
  for (unsigned i = 0; i < 5000; ++i) {
    ASSERT_NE(by_address.find(block.data() + 64 * i), nullptr);
    EXPECT_EQ(*by_address.find(block.data() + 64 * i), i);
    EXPECT_EQ(by_address.find(block.data() + 64 * i + 1), nullptr);
    ASSERT_NE(by_number.find(uint64_t(i) << 20), nullptr);
    EXPECT_EQ(*by_number.find(uint64_t(i) << 20), i);
    EXPECT_EQ(by_number.find((uint64_t(i) << 20) + 1), nullptr);
  }
}

// A key type with its own hash and equality, as the translator's tables use.
struct pair_key {
  unsigned a, b;
};
struct pair_hash {
  size_t operator()(const pair_key& k) const { return k.a * 31u + k.b; }  // collides on purpose
};
struct pair_eq {
  bool operator()(const pair_key& x, const pair_key& y) const { return x.a == y.a && x.b == y.b; }
};

TEST(FlatMap, EqualHashesAreToldApartByEquality) {
  flat_map<pair_key, int, pair_hash, pair_eq> m;
  EXPECT_TRUE(m.emplace({0, 31}, 1));
  EXPECT_TRUE(m.emplace({1, 0}, 2));  // the same hash as {0, 31}
  EXPECT_EQ(*m.find({0, 31}), 1);
  EXPECT_EQ(*m.find({1, 0}), 2);
  EXPECT_EQ(m.find({2, 0}), nullptr);
}

// Five homes for all keys: long probe runs that wrap around the table.
struct crowding_hash {
  size_t operator()(unsigned k) const { return k % 5; }
};

// Additions and removals in a random mix, against std::unordered_map: removal leaves every other
// entry reachable however the probe runs of crowded keys overlap.
template <class Map>
void check_against_standard_map() {
  Map m;
  std::unordered_map<unsigned, unsigned> oracle;
  std::mt19937 rng(7);
  for (unsigned step = 0; step < 20000; ++step) {
    const unsigned key = (rng() % 600) << 12;
    if (rng() % 3 == 0) {
      EXPECT_EQ(m.erase(key), oracle.erase(key) == 1);
    } else {
      EXPECT_EQ(m.emplace(key, step), oracle.emplace(key, step).second);
    }
    ASSERT_EQ(m.size(), oracle.size());
  }
  for (unsigned k = 0; k < 600; ++k) {
    auto it = oracle.find(k << 12);
    const unsigned* v = m.find(k << 12);
    ASSERT_EQ(v != nullptr, it != oracle.end()) << k;
    if (v) {
      EXPECT_EQ(*v, it->second);
    }
  }
}

TEST(FlatMap, RemovalsAgreeWithAStandardMap) {
  check_against_standard_map<flat_map<unsigned, unsigned>>();
  check_against_standard_map<flat_map<unsigned, unsigned, crowding_hash>>();
}
