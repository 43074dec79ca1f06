/*
 * Checks factor_good on nodes read from equations. The factored form must have a fixed shape,
 * compute the node's function, and use no more literals than the sum of products. Known covers
 * must factor to given literal counts and root kinds. factor_text reads the text, takes the last
 * internal node and factors it.
 */
#include <gtest/gtest.h>

#include "sis_network_oracle.h"

namespace {

int count_leaves(const ft_t* f) {
  // Each leaf is one literal, so counting leaves gives the form's literal count.
  if (f->type == FACTOR_LEAF) return 1;
  int n = 0;
  for (int i = 0; i < f->len; ++i) n += count_leaves(f->next_level[i]);
  return n;
}

// Inversions sit over leaves only, constants only at the root, AND and OR have two or more
// children of other kinds, leaves name existing fanins.
void check_shape(const ft_t* f, int fanins, bool root) {
  switch (f->type) {
    case FACTOR_0:
    // root is true only for the call on the top of the form.
    case FACTOR_1: EXPECT_TRUE(root) << "constant inside a factored form"; break;
    case FACTOR_LEAF:
      EXPECT_GE(f->index, 0);
      EXPECT_LT(f->index, fanins);
      break;
    case FACTOR_INV:
      ASSERT_EQ(f->len, 1);
      EXPECT_EQ(f->next_level[0]->type, FACTOR_LEAF) << "inversion over a compound form";
      check_shape(f->next_level[0], fanins, false);
      break;
    case FACTOR_AND:
    case FACTOR_OR:
      EXPECT_GE(f->len, 2);
      for (int i = 0; i < f->len; ++i) {
        EXPECT_NE(f->next_level[i]->type, f->type) << "nested form of the same kind";
        check_shape(f->next_level[i], fanins, false);
      }
      break;
  }
}

struct factored {
  network_ptr net;
  node_t* node;
};

factored factor_text(const std::string& text) {
  factored r{network_ptr(read_eqn_string(text.c_str())), nullptr};
  // node stays null when the text does not read, and factor_good is then not called.
  if (r.net) r.node = last_internal(r.net.get());
  if (r.node) factor_good(r.node);
  return r;
}

}  // namespace

TEST(Factor, RandomCoversKeepTheirFunctionWithNoMoreLiterals) {
  std::mt19937 rng(19);
  for (int trial = 0; trial < 320; ++trial) {
    // Up to eight variables, every point checked; then 40, on sampled points.
    int n = trial < 300 ? 1 + trial % 8 : 40;
    cover_text F = random_cover(rng, n, n <= 8 ? 3 * n : 12, n <= 8 ? 0.5 : 0.15);
    std::string text = equation_of(F, x_names(n));
    SCOPED_TRACE(text);
    factored r = factor_text(text);
    ASSERT_TRUE(r.node);
    ASSERT_TRUE(r.node->factored);
    check_shape(r.node->factored, node_num_fanin(r.node), true);
    // Fanin i is named "x<k>": map the point's variables onto the fanins.
    std::vector<int> var_of;
    for (int i = 0; i < node_num_fanin(r.node); ++i)
      var_of.push_back(std::stoi(node_name(node_get_fanin(r.node, i)) + 1));
    for (uint64_t p = 0; p < (n <= 8 ? (1u << n) : 4096u); ++p) {
      // A sampled point joins two 32-bit draws into 64 bits.
      uint64_t m = n <= 8 ? p : uint64_t(rng()) << 32 | rng();
      std::vector<bool> v;
      for (int k : var_of) v.push_back((m >> k) & 1);
      ASSERT_EQ(eval_ft(r.node->factored, v), cover_has(F, m)) << "point " << m;
    }
    int sop_literals = 0;
    // A cube's literals are its positions other than '-', so "1-0" counts two.
    for (const cube_text& c : F)
      sop_literals += n - static_cast<int>(std::count(c.begin(), c.end(), '-'));
    int lits = factor_num_literal(r.node);
    EXPECT_EQ(lits, count_leaves(r.node->factored));
    EXPECT_LE(lits, sop_literals);
  }
}

// The cases expect a b + a c to become a(b + c) with three literals, a' b' + a b to stay at four,
// and a b + a b c + a to reduce to the single leaf a.
TEST(Factor, KnownFactorisations) {
  struct factor_case {
    const char* text;
    int literals;
    ft_type_t root;
  } cases[] = {
      {"f = 0;", 0, FACTOR_0},
      {"f =  1;", 0, FACTOR_1},
      {"f = a;", 1, FACTOR_LEAF},
      {"f = a';", 1, FACTOR_INV},
      {"f = a b';", 2, FACTOR_AND},
      {"f = a b + a c;", 3, FACTOR_AND},
      {"f = a c + a d + b c + b d;", 4, FACTOR_AND},
      {"f = a b c + a b d + e;", 5, FACTOR_OR},
      {"f = a' b' + a b;", 4, FACTOR_OR},
      {"f = a b + a b c + a;", 1, FACTOR_LEAF},
      {"f = a d + b d + c d + a e + b e + c e + g;", 6, FACTOR_OR},
  };
  for (const factor_case& c : cases) {
    SCOPED_TRACE(c.text);
    factored r = factor_text(c.text);
    ASSERT_TRUE(r.node);
    EXPECT_EQ(factor_num_literal(r.node), c.literals);
    EXPECT_EQ(r.node->factored->type, c.root);
    check_shape(r.node->factored, node_num_fanin(r.node), true);
  }
}

TEST(Factor, NumLiteralFactorsWhenNeeded) {
  network_ptr net(read_eqn_string("f = a c + a d + b c + b d;"));
  ASSERT_TRUE(net);
  node_t* node = last_internal(net.get());
  // Reading leaves the node with no factored form, yet factor_num_literal still counts four
  // literals, and a primary input counts none.
  EXPECT_EQ(node->factored, nullptr);
  EXPECT_EQ(factor_num_literal(node), 4);
  EXPECT_EQ(factor_num_literal(node_get_fanin(node, 0)), 0);  // a primary input
  factor_good(node);                                          // refactoring replaces the form
  EXPECT_EQ(count_leaves(node->factored), 4);
}
