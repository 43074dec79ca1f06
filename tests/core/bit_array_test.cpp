/*
 * Checks BitArray's word-based storage: word counts after construction and resize, that shrinking
 * clears the bits it cuts off, copying and equality, and that the word-wise range fill and
 * intersection give the same result as the same work done bit by bit.
 */
#include "core/bit_array.h"

#include <gtest/gtest.h>

TEST(BitArray, WordsResizeAndEquality) {
  BitArray b;
  // The expected word counts are 1 for a default array, 3 after resizing to 70 bits and 2 for an
  // array built with 32 bits.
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
  // Growing back does not restore bit 69, which was dropped by the resize to 40; bit 0, below the
  // cut, is kept.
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

// The word-wise range fill and intersection against the same done bit by bit, with ranges and
// sizes that start, end and fall inside words.
TEST(BitArray, RangesAndIntersectionsAgreeWithBitByBit) {
  // Builds an n-bit array with a seed-dependent mix of set and clear bits, so each fill and
  // intersection meets both kinds.
  auto pattern = [](unsigned n, unsigned seed) {
    BitArray b(n);
    for (unsigned k = 0; k < n; ++k)
      if ((k * 2654435761u + seed) % 7 < 4) b.set(k);
    return b;
  };
  // Each range is from inclusive and to exclusive: the whole array, ranges inside and across
  // multiples of 32, the empty range 64 to 64, a single bit, and a size of 33.
  const struct {
    unsigned size, from, to;
  } ranges[] = {{100, 0, 100}, {100, 3, 29}, {100, 31, 65}, {100, 32, 64}, {100, 64, 64}, {70, 5, 6}, {33, 0, 33}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::to_string(r.size) + " " + std::to_string(r.from) + " " + std::to_string(r.to));
    BitArray word = pattern(r.size, 1), bit = word;
    word.set_range(r.from, r.to);
    for (unsigned k = r.from; k < r.to; ++k) bit.set(k);
    EXPECT_TRUE(word == bit);
  }
  // and_below takes an array of any length, including 0; only bits below its size can be cleared,
  // and the longer array's higher bits stay as they were.
  for (unsigned shorter : {0u, 1u, 31u, 32u, 33u, 64u, 95u, 100u}) {
    SCOPED_TRACE(shorter);
    BitArray word = pattern(100, 2), bit = word;
    const BitArray other = pattern(shorter, 3);
    word.and_below(other);
    for (unsigned k = 0; k < shorter; ++k)
      if (!other.test(k)) bit.reset(k);
    EXPECT_TRUE(word == bit);
  }
}
