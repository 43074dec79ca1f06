#include "check/coding_core.h"

#include <gtest/gtest.h>

#include "core/ptr_set.h"

namespace {
Core* core_of(std::initializer_list<STGevent*> diff) {
  Core* c = new Core;
  for (STGevent* e : diff) c->symdiff.append(e);
  return c;
}
}  // namespace

TEST(CodingCore, SetHoldsOneCorePerDifference) {
  STGevent e1(1, nullptr), e2(2, nullptr), other2(2, nullptr);
  unordered_set_ptr<Core> cores;
  EXPECT_TRUE(cores.insert(core_of({&e1, &e2})).second);
  Core* same = core_of({&e1, &other2});  // equal numbers, other objects
  EXPECT_FALSE(cores.insert(same).second);
  delete same;
  EXPECT_TRUE(cores.insert(core_of({&e2})).second);
  EXPECT_EQ(cores.size(), 2u);
  clear_hash_set(cores);  // deletes both cores and their arrays; the leak checker sees the rest
  EXPECT_TRUE(cores.empty());
}

TEST(CodingCore, HashFollowsTheDifference) {
  STGevent e1(1, nullptr);
  Core empty, one;
  one.symdiff.append(&e1);
  EXPECT_EQ(empty.hash(), 12345u);
  uint32_t h = 12345;
  h ^= (h << 6) + 1 + (h >> 2) + 0x9E3779B9u;
  EXPECT_EQ(one.hash(), h);
}
