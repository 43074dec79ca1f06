/*
 * Tests conversions between Cover and BuDDy BDDs through bdd_manager. A cover goes to a BDD with
 * cov2bdd and is checked against a truth-table oracle; bdd2cov brings it back over the function's
 * support. The tests also check collect_bdd_nodes' ordering, the rule and total order of
 * cmp_bdds_less_aux, bdd_hash staying stable when variables are added, and that conversions
 * release every reference. A deliberate reference underflow, run in a child process, must be
 * reported as an error.
 */
#include "sat/cover_bdd.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/error.h"
#include "cover_oracle.h"
#include "support/proc.h"

namespace {

// vars[i] is the BDD variable for cover variable i, taken in the order of index.
dyn_arr<BDD> vars_at(bdd_manager& m, const std::vector<unsigned>& index) {
  dyn_arr<BDD> vars;
  for (unsigned k : index) vars.append(m.ith_var(k));
  return vars;
}

// Variable i of an n-variable cover sits at BDD index 3i + 1, leaving indices unused between.
std::vector<unsigned> spread_index(unsigned n) {
  std::vector<unsigned> index;
  // For n = 3 this gives indices 1, 4 and 7, so bdd2cov must map the support back to sparse
  // indices and not to 0, 1, 2.
  for (unsigned i = 0; i < n; ++i) index.push_back(3 * i + 1);
  return index;
}

// Nodes in use once everything unreferenced is collected.
int live_nodes() {
  // Garbage is collected first, so the count excludes dead nodes and two counts can be compared
  // exactly.
  bdd_gbc();
  return bdd_getnodenum();
}

// Every node reachable from f, by BuDDy's own children.
void reach(BDD f, std::set<BDD>& out) {
  // Nodes 0 and 1 are BuDDy's constants: they are inserted but have no children, and a node
  // already seen is not walked again.
  if (!out.insert(f).second || f < 2) return;
  reach(bdd_low(f), out);
  reach(bdd_high(f), out);
}

}  // namespace

TEST(CoverBdd, CoversBecomeTheirFunctionsAndComeBack) {
  bdd_manager m(40);
  std::mt19937 rng(4);
  for (int round = 0; round < 80; ++round) {
    unsigned n = round % 9;
    cover_text F = random_cover(rng, int(n), 7, 0.5);
    auto C = cover_of(F, n);
    std::vector<unsigned> index = spread_index(n);
    dyn_arr<BDD> vars = vars_at(m, index);
    std::vector<bool> t = truth_of(F, int(n));
    BDD f = cov2bdd(m, *C, vars);
    bdd oracle = bdd_of_truth(t, index);
    // Since BDDs are canonical, equal node ids mean equal functions; the oracle is built
    // independently as a sum of minterms.
    ASSERT_EQ(f, oracle.id()) << round;

    for (bool minimise : {false, true}) {
      Cover back(5);
      dyn_arr<BDD> back_vars;
      back_vars.append(m.ith_var(0));  // replaced, not added to
      bdd2cov(m, f, back, back_vars, minimise);
      // Over the support, ascending.
      std::vector<unsigned> support = support_of(t, n);
      ASSERT_EQ(back.num_vars(), support.size());
      ASSERT_EQ(back_vars.size(), support.size());
      // Each returned variable must be the BDD variable of the matching support entry, in
      // ascending order.
      for (size_t j = 0; j < support.size(); ++j) EXPECT_EQ(bdd_manager::index(back_vars[j]), index[support[j]]);
      std::vector<bool> b = truth_of(back);
      for (unsigned p = 0; p < t.size(); ++p) {
        unsigned q = 0;
        // Projects point p onto the support: bit j of q is bit support[j] of p. For example,
        // support {1, 3} and p = 0b1010 give q = 0b11.
        for (size_t j = 0; j < support.size(); ++j) q |= ((p >> support[j]) & 1) << j;
        ASSERT_EQ(b[q], t[p]) << "point " << p << " of " << round;
      }
    }
    // Releases the reference cov2bdd returned; the reference-count test below relies on callers
    // doing this.
    m.deref(f);
  }
}

TEST(CoverBdd, ConstantsAndSingleCubes) {
  bdd_manager m(4);
  dyn_arr<BDD> vars = vars_at(m, {0, 1, 2, 3});
  EXPECT_EQ(cov2bdd(m, *cover_of({}, 4), vars), bdd_manager::zero());
  EXPECT_EQ(cov2bdd(m, *cover_of({"----"}, 4), vars), bdd_manager::one());
  // For the cube 1-0- only variables 0 and 2 constrain it, so the expected BDD is x0 AND NOT x2.
  BDD c = cube2bdd(m, (*cover_of({"1-0-"}, 4))[0], vars);
  EXPECT_EQ(c, (bdd_ithvar(0) & bdd_nithvar(2)).id());
  m.deref(c);

  for (BDD constant : {bdd_manager::one(), bdd_manager::zero()}) {
    Cover cover(3);
    dyn_arr<BDD> v = vars_at(m, {1});
    // A constant has empty support, so the cover ends with no variables and v is emptied. True
    // gives one cube of no literals and false gives none.
    bdd2cov(m, constant, cover, v, false);
    EXPECT_EQ(cover.num_vars(), 0u);
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(cover.num_cubes(), constant == bdd_manager::one() ? 1u : 0u);
  }
}

TEST(CoverBdd, NodesComeByLevelWithTheConstantsLast) {
  bdd_manager m(12);
  std::mt19937 rng(6);
  for (int round = 0; round < 40; ++round) {
    cover_text F = random_cover(rng, 6, 6, 0.5);
    // Cover variables at indices out of their order.
    std::vector<unsigned> index = {9, 2, 7, 0, 11, 4};
    BDD f = cov2bdd(m, *cover_of(F, 6), vars_at(m, index));
    dyn_arr<BDD> nodes = collect_bdd_nodes(m, f);
    std::set<BDD> reached;
    reach(f, reached);
    // Same set and same size means every reachable node, constants included, is listed exactly
    // once.
    EXPECT_EQ(std::set<BDD>(nodes.begin(), nodes.end()), reached);
    EXPECT_EQ(nodes.size(), reached.size());  // each once
    for (unsigned k = 1; k < nodes.size(); ++k) {
      // Once a constant appears only constants may follow, and consecutive internal nodes must not
      // decrease in level.
      if (nodes[k - 1] < 2) {
        EXPECT_LT(nodes[k], 2) << "a constant before a node";
      } else if (nodes[k] >= 2) {
        EXPECT_LE(bdd_var2level(bdd_var(nodes[k - 1])), bdd_var2level(bdd_var(nodes[k])));
      }
    }
    m.deref(f);
  }
}

TEST(CoverBdd, OrderIsStrictAndTotalOnEveryFunctionOfTwoVariables) {
  bdd_manager m(2);
  std::vector<bdd> fs;
  for (unsigned code = 0; code < 16; ++code) {
    std::vector<bool> t(4);
    // Bit p of code is the function's value at point p, so the 16 codes give every function of two
    // variables.
    for (unsigned p = 0; p < 4; ++p) t[p] = (code >> p) & 1;
    fs.push_back(bdd_of_truth(t, {0, 1}));
  }
  auto less = [&](unsigned a, unsigned b) { return cmp_bdds_less_aux(m, fs[a].id(), fs[b].id()); };
  for (unsigned a = 0; a < 16; ++a) {
    EXPECT_FALSE(less(a, a));
    for (unsigned b = 0; b < 16; ++b) {
      if (a != b) {
        // For distinct functions exactly one direction holds; together with the irreflexive and
        // transitive checks, this makes the order strict and total.
        EXPECT_NE(less(a, b), less(b, a)) << a << " " << b;
      }
      for (unsigned c = 0; c < 16; ++c) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c)) << a << " " << b << " " << c;
        }
      }
    }
  }
  // The rule itself: fewer support variables first, then the smaller index; on one support, at
  // the least point (variable 0 the most significant, 0 before 1) where they differ, the
  // function that is 0 there.
  auto support_of_code = [&](unsigned code) {
    std::vector<bool> t(4);
    for (unsigned p = 0; p < 4; ++p) t[p] = (code >> p) & 1;
    return support_of(t, 2);
  };
  for (unsigned a = 0; a < 16; ++a)
    for (unsigned b = 0; b < 16; ++b) {
      if (a == b) continue;
      std::vector<unsigned> sa = support_of_code(a), sb = support_of_code(b);
      bool expected;
      if (sa.size() != sb.size()) {
        expected = sa.size() < sb.size();
      } else if (sa != sb) {
        expected = sa < sb;
      } else {
        expected = false;
        for (unsigned rank = 0; rank < 4; ++rank) {
          // Swaps the two bits so that ranks 0 to 3 visit (x0, x1) = 00, 01, 10, 11, with x0 most
          // significant: rank 1 gives p = 2, where x1 is 1.
          unsigned p = ((rank >> 1) & 1) | ((rank & 1) << 1);  // variable 0 most significant
          if (((a >> p) & 1) != ((b >> p) & 1)) {
            // a comes first when a is 0 at the first point where the two differ.
            expected = !((a >> p) & 1);
            break;
          }
        }
      }
      EXPECT_EQ(less(a, b), expected) << a << " " << b;
    }
}

TEST(CoverBdd, HashIgnoresVariablesAddedLater) {
  bdd_manager m(6);
  std::mt19937 rng(2);
  std::vector<std::pair<bdd, unsigned>> seen;
  for (int round = 0; round < 30; ++round) {
    std::vector<bool> t(64);
    for (unsigned p = 0; p < 64; ++p) t[p] = rng() & 1;
    bdd f = bdd_of_truth(t, {0, 1, 2, 3, 4, 5});
    seen.push_back({f, bdd_hash(m, f.id())});
  }
  // Adding seven variables must not change the hash of any function built before.
  m.ensure_size(m.read_size() + 7);
  for (const auto& [f, h] : seen) EXPECT_EQ(bdd_hash(m, f.id()), h);
}

TEST(CoverBdd, ConversionsGiveBackEveryReference) {
  bdd_manager m(20);
  std::mt19937 rng(7);
  const int before = live_nodes();
  for (int round = 0; round < 20; ++round) {
    cover_text F = random_cover(rng, 6, 6, 0.5), G = random_cover(rng, 6, 6, 0.5);
    dyn_arr<BDD> vars = vars_at(m, spread_index(6));
    BDD f = cov2bdd(m, *cover_of(F, 6), vars), g = cov2bdd(m, *cover_of(G, 6), vars);
    cmp_bdds_less_aux(m, f, g);
    bdd_hash(m, f);
    Cover back(0);
    dyn_arr<BDD> back_vars;
    bdd2cov(m, g, back, back_vars, true);
    m.deref(f);
    m.deref(g);
  }
  EXPECT_EQ(live_nodes(), before);
}

TEST(CoverBdd, PackageFaultsAreReportedNotFatal) {
  proc_result r = run_in_child([] {
    bdd_manager m(2);
    m.deref(m.apply_and(m.ith_var(0), m.ith_var(1)));
    // Unlike apply_and, BuDDy's own bdd_and takes no reference that deref could release, so this
    // deref underflows the count.
    BDD unreferenced = bdd_and(m.ith_var(0), m.ith_var(1));
    m.deref(unreferenced);  // one reference too few
    return int(error_level(0));
  });
  // The child's result is what error_level(0) returns, so the fault was recorded as an error and
  // the process did not abort.
  EXPECT_EQ(r.status, 2);
  // rfind at position 0 returning 0 means stderr begins with the BDD package error prefix.
  EXPECT_EQ(r.err.rfind("\nError: BDD package: ", 0), 0u) << r.err;
}
