#include "sat/boolmin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "cover_oracle.h"
#include "platform/sis/sis.h"

namespace {

// Every cube of G is prime against off: widening any of its literals meets off.
void expect_prime(const cover_text& G, const cover_text& off, int n) {
  for (const cube_text& c : G)
    for (int i = 0; i < n; ++i) {
      if (c[i] == '-') continue;
      cube_text wider = c;
      wider[i] = '-';
      bool meets_off = false;
      for (unsigned m = 0; m < (1u << n) && !meets_off; ++m) meets_off = cube_has(wider, m) && cover_has(off, m);
      EXPECT_TRUE(meets_off) << c << " is not prime";
    }
}

// The checks every minimised cover passes: it contains on, is disjoint from off, its cubes are
// prime and none is redundant (without it some point of on is lost).
void expect_minimal(const cover_text& G, const cover_text& on, const cover_text& off, int n) {
  for (unsigned m = 0; m < (1u << n); ++m) {
    if (cover_has(on, m)) {
      EXPECT_TRUE(cover_has(G, m)) << "on point " << m << " lost";
    }
    if (cover_has(off, m)) {
      EXPECT_FALSE(cover_has(G, m)) << "off point " << m << " covered";
    }
  }
  expect_prime(G, off, n);
  for (size_t k = 0; k < G.size(); ++k) {
    cover_text rest = G;
    rest.erase(rest.begin() + long(k));
    bool needed = false;
    for (unsigned m = 0; m < (1u << n) && !needed; ++m) needed = cover_has(on, m) && !cover_has(rest, m);
    EXPECT_TRUE(needed) << G[k] << " is redundant";
  }
}

// Fewer set bits first, then the cube with 0 at the lowest bit where the two differ.
bool sorted_as_stated(const Cover& G) {
  auto bits = [](const BoolCube& c) {
    std::vector<bool> b;
    for (unsigned k = 0; k < c.size(); ++k) b.push_back(c.test(k));
    return b;
  };
  for (unsigned k = 1; k < G.num_cubes(); ++k) {
    std::vector<bool> a = bits(G[k - 1]), b = bits(G[k]);
    long na = std::count(a.begin(), a.end(), true), nb = std::count(b.begin(), b.end(), true);
    if (na != nb) {
      if (na > nb) return false;
      continue;
    }
    size_t p = 0;
    while (p < a.size() && a[p] == b[p]) ++p;
    if (p == a.size() || a[p]) return false;
  }
  return true;
}

// The least number of cubes of any cover containing on and disjoint from off, by branch and
// bound over the primes of the complement of off; up to five variables.
struct exact_minimum {
  int n;
  std::vector<uint32_t> prime_points;  // per prime, its points as a bit mask
  int best;

  exact_minimum(const cover_text& on, const cover_text& off, int n) : n(n) {
    std::vector<std::pair<cube_text, uint32_t>> implicants;
    for (unsigned code = 0; code < pow3(n); ++code) {
      cube_text c(n, '-');
      for (unsigned i = 0, x = code; i < unsigned(n); ++i, x /= 3) c[i] = "01-"[x % 3];
      uint32_t points = 0;
      bool clean = true;
      for (unsigned m = 0; m < (1u << n); ++m)
        if (cube_has(c, m)) {
          points |= 1u << m;
          clean = clean && !cover_has(off, m);
        }
      if (clean) implicants.push_back({c, points});
    }
    for (const auto& [c, pts] : implicants) {
      bool prime = true;
      for (const auto& [d, qts] : implicants) prime = prime && !(qts != pts && (qts & pts) == pts);
      if (prime) prime_points.push_back(pts);
    }
    uint32_t need = 0;
    for (unsigned m = 0; m < (1u << n); ++m)
      if (cover_has(on, m)) need |= 1u << m;
    best = 1 << 30;
    search(need, 0);
  }
  static unsigned pow3(int n) {
    unsigned p = 1;
    while (n--) p *= 3;
    return p;
  }
  void search(uint32_t need, int used) {
    if (!need) {
      best = std::min(best, used);
      return;
    }
    if (used + 1 >= best) return;
    // Branch on the point with the fewest primes covering it.
    int point = -1, fewest = 1 << 30;
    for (int m = 0; m < 32; ++m) {
      if (!((need >> m) & 1)) continue;
      int count = 0;
      for (uint32_t p : prime_points) count += (p >> m) & 1;
      if (count < fewest) fewest = count, point = m;
    }
    for (uint32_t p : prime_points)
      if ((p >> point) & 1) search(need & ~p, used + 1);
  }
};

}  // namespace

TEST(BoolMin, EspressoFamiliesHoldTwoBitsPerVariable) {
  define_cube_size(64);
  auto C = cover_of({"1-", "0-", "-1", "--"}, 2);
  pset_family A = Cover2Espresso(*C);
  ASSERT_EQ(A->count, 4);
  ASSERT_EQ(A->sf_size, 4);
  const unsigned expected[] = {0b1110, 0b1101, 0b1011, 0b1111};  // bit 2i: may be 0; 2i + 1: may be 1
  for (int k = 0; k < 4; ++k) EXPECT_EQ(GETSET(A, k)[0], expected[k]) << k;
  sf_free(A);

  // Back from a family over the current cube size; a variable with neither bit reads as 0.
  define_cube_size(3);
  pset_family B = sf_new(2, 6);
  pset s = set_new(6);
  set_insert(s, 1);
  set_insert(s, 2);
  set_insert(s, 3);  // x0 = 1, x1 don't care, x2 void
  B = sf_addset(B, s);
  set_clear(s, 6);
  set_insert(s, 4);  // x0, x1 void, x2 = 0
  B = sf_addset(B, s);
  set_free(s);
  std::unique_ptr<Cover> back = Espresso2Cover(B);
  sf_free(B);
  EXPECT_EQ(back->num_vars(), 3u);
  EXPECT_EQ(texts_of(*back), (cover_text{"1-0", "000"}));

  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    int n = 1 + round % 9;
    cover_text F = random_cover(rng, n, 6, 0.5);
    auto G = cover_of(F, n);
    define_cube_size(n);
    pset_family T = Cover2Espresso(*G);
    EXPECT_EQ(texts_of(*Espresso2Cover(T)), F);
    sf_free(T);
  }
}

TEST(BoolMin, ComplementsAreExact) {
  std::mt19937 rng(5);
  for (int round = 0; round < 120; ++round) {
    int n = round % 9;
    cover_text F = random_cover(rng, n, 8, 0.5);
    std::unique_ptr<Cover> C = cover_of(F, n)->complement();
    ASSERT_EQ(C->num_vars(), unsigned(n));
    std::vector<bool> t = truth_of(F, n), c = truth_of(*C);
    for (unsigned m = 0; m < t.size(); ++m) EXPECT_NE(t[m], c[m]) << "point " << m << " of " << round;
  }
}

TEST(BoolMin, UnateComplementGivesEveryPrimeOfTheComplement) {
  std::mt19937 rng(8);
  for (int round = 0; round < 120; ++round) {
    int n = round % 9;
    cover_text F = random_cover(rng, n, 7, 0.4);
    // Each variable keeps one polarity throughout the cover.
    std::string polarity;
    for (int i = 0; i < n; ++i) polarity += rng() & 1 ? '1' : '0';
    for (cube_text& c : F)
      for (int i = 0; i < n; ++i)
        if (c[i] != '-') c[i] = polarity[i];
    std::unique_ptr<Cover> C = cover_of(F, n)->complement_unate();
    cover_text G = texts_of(*C);
    std::vector<bool> t = truth_of(F, n), c = truth_of(G, n);
    for (unsigned m = 0; m < t.size(); ++m) ASSERT_NE(t[m], c[m]) << "point " << m << " of " << round;
    // The primes of the complement of F, each once.
    expect_prime(G, F, n);
    std::sort(G.begin(), G.end());
    EXPECT_EQ(std::unique(G.begin(), G.end()), G.end()) << round;
    if (n <= 5) {
      EXPECT_EQ(exact_minimum(G, F, n).prime_points.size(), G.size()) << round;
    }
  }
}

TEST(BoolMin, MinimisedCoversAreWithinTheirBoundsPrimeAndIrredundant) {
  std::mt19937 rng(3);
  for (int round = 0; round < 160; ++round) {
    int n = 1 + round % 8;
    auto [on, off] = random_on_off(rng, n, 7, round % 3 == 0 ? 1.0 : 0.6);
    if (on.empty() || off.empty()) continue;
    std::unique_ptr<Cover> G = minimize(*cover_of(on, n), *cover_of(off, n));
    ASSERT_EQ(G->num_vars(), unsigned(n));
    expect_minimal(texts_of(*G), on, off, n);
    EXPECT_TRUE(sorted_as_stated(*G)) << round;
  }
}

TEST(BoolMin, MinimisingInPlaceKeepsTheFunction) {
  auto pair = cover_of({"11", "10"}, 2);
  minimize(*pair);
  EXPECT_EQ(texts_of(*pair), (cover_text{"1-"}));

  std::mt19937 rng(21);
  for (int round = 0; round < 100; ++round) {
    int n = round % 9;
    cover_text F = random_cover(rng, n, 9, 0.6);
    auto C = cover_of(F, n);
    minimize(*C);
    ASSERT_EQ(C->num_vars(), unsigned(n));
    std::vector<bool> t = truth_of(F, n);
    cover_text off;
    for (unsigned m = 0; m < t.size(); ++m)
      if (!t[m]) off.push_back(minterm(m, n));
    expect_minimal(texts_of(*C), F, off, n);
    EXPECT_EQ(truth_of(*C), t);
  }
}

TEST(BoolMin, ConstantCasesNeedNoMinimiser) {
  auto none = cover_of({}, 3), some = cover_of({"1-0"}, 3);
  std::unique_ptr<Cover> zero = minimize(*none, *some);
  EXPECT_EQ(zero->num_vars(), 3u);
  EXPECT_EQ(zero->num_cubes(), 0u);
  std::unique_ptr<Cover> one = minimize(*some, *none);
  EXPECT_EQ(texts_of(*one), (cover_text{"---"}));
}

// Compares the minimiser's cube counts with the exact minimum on small functions; the exact
// minimum is a lower bound that every valid cover must respect.
TEST(BoolMin, CubeCountsAgainstTheExactMinimum) {
  std::mt19937 rng(99);
  std::string summary;
  for (int n = 1; n <= 5; ++n) {
    long heuristic = 0, exact = 0;
    int instances = 0, above = 0, worst = 0;
    for (int round = 0; round < 60; ++round) {
      // Half of them from random cubes, half point by point: on, off or don't care.
      auto [on, off] = random_on_off(rng, n, 2 * n, round % 2 ? 1.0 : 0.7);
      if (round % 2) {
        on.clear();
        off.clear();
        for (unsigned m = 0; m < (1u << n); ++m) {
          unsigned r = rng() % 5;
          if (r < 2) on.push_back(minterm(m, n));
          if (r >= 2 && r < 4) off.push_back(minterm(m, n));
        }
      }
      if (on.empty() || off.empty()) continue;
      std::unique_ptr<Cover> G = minimize(*cover_of(on, n), *cover_of(off, n));
      int least = exact_minimum(on, off, n).best;
      int got = int(G->num_cubes());
      ASSERT_GE(got, least) << "round " << round << " over " << n << " variables";
      ++instances;
      heuristic += got;
      exact += least;
      above += got > least;
      worst = std::max(worst, got - least);
    }
    char line[160];
    snprintf(line, sizeof line, "n=%d: %d functions, %ld cubes against %ld exact, %d above the minimum (at most by %d); ",
             n, instances, heuristic, exact, above, worst);
    summary += line;
  }
  RecordProperty("cube_counts", summary);
  printf("%s\n", summary.c_str());
}
