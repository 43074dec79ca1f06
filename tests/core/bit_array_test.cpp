#include "core/bit_array.h"

#include <gtest/gtest.h>

TEST(BitArray, WordsResizeAndEquality) {
  BitArray b;
  EXPECT_EQ(b.word_count(), 1u);
  b.resize(70);
  EXPECT_EQ(b.word_count(), 3u);
  b.set(0);
  b.set(69);
  b.set(33);
  EXPECT_TRUE(b.test(69));
  b.reset(33);
  EXPECT_FALSE(b.test(33));
  b.resize(40);  // bits above 40 are cleared
  b.resize(70);
  EXPECT_FALSE(b.test(69));
  EXPECT_TRUE(b.test(0));
  BitArray c(b);
  EXPECT_TRUE(c == b);
  c.set(5);
  EXPECT_TRUE(c != b);
  c.clear();
  for (unsigned k = 0; k < 70; ++k) EXPECT_FALSE(c.test(k));
  BitArray d(32);
  EXPECT_EQ(d.word_count(), 2u);
}
