/*
 * Checks espresso's minimiser under three settings of its global switches. Random and wide covers
 * must come out covering every on-set point and no off-set point, with every cube prime and none
 * redundant. A set of edge covers must give fixed results. A switches object sets the globals for
 * one loop and restores them when it goes out of scope, so settings do not carry over between
 * tests.
 */
#include "platform/sis/sis_espresso.h"

#include <gtest/gtest.h>

#include "platform/sis/sis.h"
#include "platform/sis/sis_oracle.h"

namespace {

struct switch_setting {
  const char* name;
  int recompute, unwrap, skip_sparse, single;
};

// Each row gives recompute_onset, unwrap_onset, skip_make_sparse and single_expand, in that order.
const switch_setting settings[] = {
    {"as the system sets them", 0, 0, 1, 1},
    {"full loop", 0, 1, 0, 0},
    {"recomputed on-set", 1, 1, 0, 0},
};

class switches {
 public:
  explicit switches(const switch_setting& s)
      : saved_{recompute_onset, unwrap_onset, skip_make_sparse, single_expand} {
    recompute_onset = s.recompute;
    unwrap_onset = s.unwrap;
    skip_make_sparse = s.skip_sparse;
    single_expand = s.single;
  }
  ~switches() {
    recompute_onset = saved_[0];
    unwrap_onset = saved_[1];
    skip_make_sparse = saved_[2];
    single_expand = saved_[3];
  }

 private:
  int saved_[4];
};

cover_text run_espresso(const cover_text& F, const cover_text& D, const cover_text& R, int n) {
  define_cube_size(n);
  pset_family d = family_of(D, n), r = family_of(R, n);
  // The on-set family goes straight into espresso; d and r are freed here once the result has been
  // turned into text.
  pset_family g = espresso(family_of(F, n), d, r);
  cover_text G = texts_of(g, n);
  sf_free(g);
  sf_free(d);
  sf_free(r);
  return G;
}

// F within G within F + D, G apart from R, every cube of G prime and none redundant (each holds a
// point of F or outside D that no other cube holds); R must be the complement of F + D.
void check_minimised(const cover_text& G, const cover_text& F, const cover_text& D,
                     const cover_text& R, int n) {
  std::vector<bool> on = truth_of(F, n), dc = truth_of(D, n), off = truth_of(R, n);
  for (unsigned m = 0; m < on.size(); ++m) {
    // The off-set must be exactly the points that are neither on nor don't care; otherwise the
    // case, not espresso, is at fault.
    ASSERT_EQ(off[m], !on[m] && !dc[m]) << "the case itself is wrong at point " << m;
    if (on[m]) {
      EXPECT_TRUE(cover_has(G, m)) << "on-set point " << m << " lost";
    }
    if (off[m]) {
      EXPECT_FALSE(cover_has(G, m)) << "off-set point " << m << " covered";
    }
  }
  for (size_t k = 0; k < G.size(); ++k) {
    const cube_text& c = G[k];
    ASSERT_EQ(c.find('x'), std::string::npos) << "void cube " << c;
    for (int i = 0; i < n; ++i) {
      if (c[i] == '-') continue;
      cube_text raised = c;
      raised[i] = '-';
      bool meets_off = false;
      // Prime means that raising any literal to don't care makes the cube reach an off-set point;
      // for a G cube "11" with R = {"0-", "10"}, dropping variable 0 gives "-1", which meets "01".
      for (unsigned m = 0; m < off.size() && !meets_off; ++m)
        meets_off = off[m] && cube_has(raised, m);
      EXPECT_TRUE(meets_off) << c << " is not prime: variable " << i << " can be dropped";
    }
    bool needed = false;
    for (unsigned m = 0; m < on.size() && !needed; ++m) {
      // Points that are only don't care do not make a cube needed; a cube is needed once it holds
      // some other point that no other cube of G holds.
      if (!cube_has(c, m) || (dc[m] && !on[m])) continue;
      needed = true;
      for (size_t j = 0; j < G.size() && needed; ++j)
        if (j != k && cube_has(G[j], m)) needed = false;
    }
    EXPECT_TRUE(needed) << c << " is redundant";
  }
}

std::string describe(const char* name, const cover_text& F) {
  std::string t = std::string(name) + " =";
  for (const cube_text& c : F) t += " " + c;
  return t;
}

cover_text off_set_points(const cover_text& F, const cover_text& D, int n) {
  cover_text R;
  // Each off point is added as its own minterm cube.
  for (unsigned m = 0; m < (1u << n); ++m)
    if (!cover_has(F, m) && !cover_has(D, m)) R.push_back(minterm(m, n));
  return R;
}

// Don't cares as the minimiser's callers make them: everything neither on nor off, by complement.
cover_text complement_of_union(const cover_text& F, const cover_text& R, int n) {
  define_cube_size(n);
  pset_family f = family_of(F, n), r = family_of(R, n), j = sf_join(f, r);
  pset_family d = complement(cube1list(j));
  cover_text D = texts_of(d, n);
  // All four families are freed only after the result has been read out as text.
  for (pset_family x : {f, r, j, d}) sf_free(x);
  return D;
}

}  // namespace

TEST(Espresso, RandomCoversArePrimeIrredundantAndExact) {
  for (const switch_setting& s : settings) {
    SCOPED_TRACE(s.name);
    switches on(s);
    std::mt19937 rng(7);
    for (int trial = 0; trial < 240; ++trial) {
      int n = 1 + trial % 8;
      cover_text F = random_cover(rng, n, 2 * n + 2, 0.6), D, R;
      // Even trials derive the off-set as points, with random don't cares added every fourth
      // trial. Odd trials draw the off-set and drop each on-set cube that meets it, so the two
      // stay disjoint and the don't cares are exactly the rest.
      if (trial % 2 == 0) {
        // On-set and don't cares at random, the off-set as its points.
        if (trial % 4 == 0) D = random_cover(rng, n, n, 0.7);
        R = off_set_points(F, D, n);
      } else {
        // On-set and off-set at random, the don't cares between them.
        R = random_cover(rng, n, 2 * n + 2, 0.6);
        cover_text kept;
        for (const cube_text& c : F) {
          bool meets = false;
          for (unsigned m = 0; m < (1u << n) && !meets; ++m)
            meets = cube_has(c, m) && cover_has(R, m);
          if (!meets) kept.push_back(c);
        }
        F = kept;
        D = complement_of_union(F, R, n);
      }
      SCOPED_TRACE("trial " + std::to_string(trial) + ": " + describe("F", F) + "; " +
                   describe("D", D) + "; " + describe("R", R));
      cover_text G = run_espresso(F, D, R, n);
      SCOPED_TRACE(describe("G", G));
      check_minimised(G, F, D, R, n);
      // Stops at the first failing trial so the traces describe a single case.
      if (HasFailure()) return;
    }
  }
}

TEST(Espresso, CubesSpanningSeveralWords) {
  // Seven variables that matter, spread over the words of 40-variable cubes; the others must stay
  // don't care in every prime.
  const std::vector<int> at = {0, 15, 16, 17, 31, 32, 39};
  const int k = static_cast<int>(at.size()), n = 40;
  for (const switch_setting& s : settings) {
    SCOPED_TRACE(s.name);
    switches on(s);
    std::mt19937 rng(23);
    for (int trial = 0; trial < 40; ++trial) {
      cover_text F = random_cover(rng, k, 2 * k, 0.6);
      cover_text D = trial % 2 ? random_cover(rng, k, k, 0.7) : cover_text{};
      // The covers are built and checked on seven variables; only spread, only_at and project deal
      // with the 40-variable form.
      cover_text R = off_set_points(F, D, k);
      cover_text G = run_espresso(spread(F, at, n), spread(D, at, n), spread(R, at, n), n);
      SCOPED_TRACE("trial " + std::to_string(trial));
      ASSERT_TRUE(only_at(G, at));
      check_minimised(project(G, at), F, D, R, k);
      if (HasFailure()) return;
    }
  }
}

TEST(Espresso, EdgeCovers) {
  struct edge_case {
    const char* name;
    int n;
    cover_text F, D, R, expected;
  } cases[] = {
      {"empty on-set", 3, {}, {}, {"---"}, {}},
      {"empty off-set", 3, {"1-0", "011"}, {}, {}, {"---"}},
      {"two halves merge", 2, {"11", "10"}, {}, {"0-"}, {"1-"}},
      {"don't cares widen", 2, {"11"}, {"01"}, {"00", "10"}, {"-1"}},
      {"void cube is nothing", 2, {"11", "x-"}, {}, {"0-", "10"}, {"11"}},
      {"no variables, constant one", 0, {""}, {}, {}, {""}},
  };
  for (const switch_setting& s : settings) {
    switches on(s);
    for (const edge_case& c : cases) {
      SCOPED_TRACE(std::string(s.name) + ": " + c.name);
      cover_text F;
      for (const cube_text& t : c.F)
        if (t.find('x') == std::string::npos) F.push_back(t);
      int n = c.n;
      define_cube_size(n);
      // The on-set is built bit by bit so a void cube can be given: per variable, '0' sets bit 2i,
      // '1' sets bit 2i + 1, '-' both and 'x' neither; "1-0" sets bits 1, 2, 3 and 4.
      pset_family f = sf_new(1, 2 * n);
      for (const cube_text& t : c.F) {
        pset x = set_new(2 * n);
        for (int i = 0; i < n; ++i) {
          if (t[i] == '0' || t[i] == '-') set_insert(x, 2 * i);
          if (t[i] == '1' || t[i] == '-') set_insert(x, 2 * i + 1);
        }
        f = sf_addset(f, x);
        set_free(x);
      }
      pset_family d = family_of(c.D, n), r = family_of(c.R, n);
      // An empty on-set gives an empty cover, an empty off-set gives the universal cube, and the
      // void cube adds nothing to the result.
      pset_family g = espresso(f, d, r);
      EXPECT_EQ(texts_of(g, n), c.expected);
      for (pset_family x : {g, d, r}) sf_free(x);
    }
  }
}
