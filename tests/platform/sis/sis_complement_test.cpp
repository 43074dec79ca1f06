/*
 * Checks espresso's complement on text covers against truth tables. The general sequence must give
 * exactly the negation of random covers. For unate covers the unate sequence must give precisely
 * every prime of the negation, which all_primes finds by brute force. Each helper sets the cube
 * size for n before it builds families, and returns its result as text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sis/sis.h"
#include "platform/sis/sis_espresso.h"
#include "platform/sis/sis_oracle.h"

namespace {

cover_text general_complement(const cover_text& F, int n) {
  // The cube size must be set for n before any family is built or read back as text.
  define_cube_size(n);
  pset_family f = family_of(F, n);
  pset_family r = complement(cube1list(f));
  sf_free(f);
  cover_text R = texts_of(r, n);
  sf_free(r);
  return R;
}

// The call sequence of a unate complement, the cube list and families freed on the way.
cover_text unate_complement(const cover_text& F, int n) {
  define_cube_size(n);
  pset_family f = family_of(F, n);
  pcube* T = cube1list(f);
  // massive_count fills the per-variable counts that map_cover_to_unate reads, so it comes first;
  // the cube list is freed only after the mapping.
  massive_count(T);
  pset_family A = map_cover_to_unate(T);
  free_cubelist(T);
  sf_free(f);
  A = unate_compl(A);
  pset_family r = map_unate_to_cover(A);
  sf_free(A);
  cover_text R = texts_of(r, n);
  sf_free(r);
  return R;
}

// Every cube over n variables that lies within the function and is maximal there, sorted.
cover_text all_primes(const std::vector<bool>& f, int n) {
  auto implicant = [&](const cube_text& c) {
    for (unsigned m = 0; m < f.size(); ++m)
      if (cube_has(c, m) && !f[m]) return false;
    return true;
  };
  cover_text P;
  int total = 1;
  // 3^n cubes in all, since each variable is 0, 1 or don't care.
  for (int i = 0; i < n; ++i) total *= 3;
  for (int code = 0; code < total; ++code) {
    cube_text c(n, '-');
    // Base-3 digits of code, lowest first, pick each position's character; for n = 2, code 5 gives
    // digits 2 then 1, so the cube "-1".
    for (int i = 0, x = code; i < n; ++i, x /= 3) c[i] = "01-"[x % 3];
    if (!implicant(c)) continue;
    bool prime = true;
    // A cube is prime only if raising any one of its literals to don't care takes it outside the
    // function; a single raise that stays inside rules it out.
    for (int i = 0; i < n && prime; ++i) {
      if (c[i] == '-') continue;
      cube_text raised = c;
      raised[i] = '-';
      prime = !implicant(raised);
    }
    if (prime) P.push_back(c);
  }
  std::sort(P.begin(), P.end());
  return P;
}

std::vector<bool> negated(std::vector<bool> t) {
  t.flip();
  return t;
}

}  // namespace

TEST(Complement, RandomCoversAndTheirComplementsPartitionTheSpace) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 300; ++trial) {
    // n runs from 0 to 8, so the case with no variables is included.
    int n = trial % 9;
    cover_text F = random_cover(rng, n, 2 * n + 1, 0.5);
    cover_text R = general_complement(F, n);
    // A cube holding 'x' would be void; the complement must hold none.
    for (const cube_text& c : R) ASSERT_EQ(c.find('x'), std::string::npos);
    EXPECT_EQ(truth_of(R, n), negated(truth_of(F, n))) << "trial " << trial;
  }
}

TEST(Complement, Constants) {
  // The empty cover complements to the universe and a cover holding the universal cube to nothing;
  // with no variables, the cover {""} is constant one and the empty cover constant zero.
  EXPECT_EQ(general_complement({}, 3), cover_text{"---"});
  EXPECT_EQ(general_complement({"1-0", "---"}, 3), cover_text{});
  EXPECT_EQ(unate_complement({}, 3), cover_text{"---"});
  EXPECT_EQ(unate_complement({"1-0", "---"}, 3), cover_text{});
  EXPECT_EQ(general_complement({""}, 0), cover_text{});
  EXPECT_EQ(general_complement({}, 0), cover_text{""});
}

TEST(UnateComplement, UnateCoversGiveEveryPrimeOfTheComplement) {
  std::mt19937 rng(13);
  for (int trial = 0; trial < 200; ++trial) {
    int n = 1 + trial % 6;
    std::vector<char> polarity(n);
    for (char& p : polarity) p = rng() % 2 ? '1' : '0';
    cover_text F = random_cover(rng, n, n + 2, 0.5);
    // Every literal of a variable takes that variable's one polarity, so F is unate and every
    // prime of its complement is expected.
    for (cube_text& c : F)
      for (int i = 0; i < n; ++i)
        if (c[i] != '-') c[i] = polarity[i];
    cover_text R = unate_complement(F, n);
    // all_primes returns its list sorted, so R is sorted too and the complement's own order does
    // not matter.
    std::sort(R.begin(), R.end());
    EXPECT_EQ(R, all_primes(negated(truth_of(F, n)), n)) << "trial " << trial;
  }
}

TEST(UnateComplement, BinateCoversStillGiveTheComplement) {
  std::mt19937 rng(17);
  for (int trial = 0; trial < 100; ++trial) {
    int n = 1 + trial % 6;
    // Without fixed polarities the covers may be binate; only the function is checked, not
    // primality.
    cover_text F = random_cover(rng, n, n + 2, 0.6);
    cover_text R = unate_complement(F, n);
    EXPECT_EQ(truth_of(R, n), negated(truth_of(F, n))) << "trial " << trial;
  }
}

TEST(Complement, CubesSpanningSeveralWords) {
  const std::vector<int> at = {1, 14, 16, 30, 33, 47, 63};
  const int k = static_cast<int>(at.size()), n = 64;
  std::mt19937 rng(29);
  for (int trial = 0; trial < 60; ++trial) {
    cover_text F = random_cover(rng, k, k + 2, 0.5);
    // Odd trials turn each 0 into 1, so both sequences also meet positive unate covers spread over
    // several words.
    if (trial % 2) {
      for (cube_text& c : F)
        for (char& x : c)
          if (x == '0') x = '1';  // positive unate
    }
    // The k-variable covers are placed at the positions in at of 64-variable cubes; only_at checks
    // that the result uses no other position, and project maps it back to k variables for the
    // truth-table comparison.
    cover_text W = spread(F, at, n);
    for (const cover_text& R : {general_complement(W, n), unate_complement(W, n)}) {
      ASSERT_TRUE(only_at(R, at)) << "trial " << trial;
      EXPECT_EQ(truth_of(project(R, at), k), negated(truth_of(F, k))) << "trial " << trial;
    }
  }
}
