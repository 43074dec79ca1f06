// The binary factory's edge cases: constants, the clauses of comparisons with constants, the
// widths of counters and sums, the sort counter over sorted inputs and the decoder of 2pwr.
#include "sat/binary_arithmetic.h"

#include <gtest/gtest.h>

#include <memory>

#include "number_oracle.h"
#include "support/sat_names.h"

namespace {

const ArithmeticFactory& binary = *ArithmeticFactory::get_binary();

}  // namespace

TEST(BinaryArithmetic, ConstantNumbers) {
  std::unique_ptr<lit_set> zero(binary.to_lit_set(0)), six(binary.to_lit_set(6));
  EXPECT_TRUE(zero->empty());
  // Entries run from least significant up: 6 = 0b110 gives F, T, T, and the constant 0 has no
  // entries.
  EXPECT_EQ(as_vector(*six), (std::vector<literal>{F, T, T}));
  std::unique_ptr<lit_set> big(binary.to_lit_set(~uint64_t(0)));
  // All 64 bits are set, so nothing is trimmed.
  EXPECT_EQ(big->size(), 64u);
}

TEST(BinaryArithmetic, ComparisonClausesWithConstants) {
  typedef void (ArithmeticFactory::*constraint)(SAT_solver&, const lit_set&, uint64_t, clause_group) const;
  struct row {
    constraint op;
    uint64_t k;
    // The count is of the clauses recorded by the rig.
    size_t clauses;  // how many reach the back end
    bool empty;      // one of them the empty clause
  };
  // x has three bits and values 0 to 7: LEn needs nothing from 7 up, and at 0 it needs three
  // units; GTn 7 and EQn 8 cannot hold and give the empty clause; NEn 8 always holds; EQn 5 fixes
  // every bit; NEn 5 needs one clause.
  const row rows[] = {
      {&ArithmeticFactory::add_LEn, 7, 0, false}, {&ArithmeticFactory::add_LEn, 0, 3, false},
      {&ArithmeticFactory::add_LEn, 8, 0, false}, {&ArithmeticFactory::add_LEn, 100, 0, false},
      {&ArithmeticFactory::add_GTn, 7, 1, true},  {&ArithmeticFactory::add_GTn, 0, 1, false},
      {&ArithmeticFactory::add_EQn, 8, 1, true},  {&ArithmeticFactory::add_EQn, 5, 3, false},
      {&ArithmeticFactory::add_NEn, 8, 0, false}, {&ArithmeticFactory::add_NEn, 5, 1, false},
  };
  for (const row& r : rows) {
    number_rig rig;
    lit_set x = rig.input(3);
    (binary.*r.op)(rig.solver, x, r.k, rig.group);
    EXPECT_EQ(rig.rec.clauses.size(), r.clauses) << "k " << r.k;
    EXPECT_EQ(rig.has_empty_clause(), r.empty) << "k " << r.k;
  }
  // x > 0 is the one clause (x0 | x1 | x2).
  number_rig rig;
  lit_set x = rig.input(3);
  binary.add_GTn(rig.solver, x, 0, rig.group);
  std::vector<literal> all = as_vector(x);
  // The clauses are compared as a multiset, so their order does not matter.
  EXPECT_EQ(rig.clause_set(), (std::multiset<std::vector<literal>>{all}));
}

TEST(BinaryArithmetic, ComparisonGatesWithConstants) {
  for (uint64_t k : {8, 9}) {
    number_rig rig;
    lit_set x = rig.input(3);
    // Three bits reach at most 7, so x <= 8 and x <= 9 are the constant TRUE.
    EXPECT_EQ(binary.add_gate_LEn(rig.solver, x, k, rig.group, Gate::PHASE_BOTH), T);
  }
  {
    number_rig rig;
    lit_set x = rig.input(3);
    // x <= 3 holds exactly when the top bit is false, so no variable is created.
    EXPECT_EQ(binary.add_gate_LEn(rig.solver, x, 3, rig.group, Gate::PHASE_BOTH), ~x[2]);
    EXPECT_TRUE(rig.rec.created.empty());
  }
  {
    number_rig rig;
    lit_set x = rig.input(3);
    literal le = binary.add_gate_LEn(rig.solver, x, 0, rig.group, Gate::PHASE_BOTH);
    ASSERT_EQ(rig.rec.created.size(), 1u);
    // x <= 0 gets a fresh variable, and the gate is its negation.
    EXPECT_EQ(le, ~positive_literal(rig.rec.created[0]));
  }
  number_rig rig;
  lit_set x = rig.input(2);
  // Two bits reach at most 3, so x = 4 is the constant FALSE and needs no clauses.
  EXPECT_EQ(binary.add_gate_EQn(rig.solver, x, 4, rig.group, Gate::PHASE_BOTH), F);
  EXPECT_TRUE(rig.rec.clauses.empty());
}

TEST(BinaryArithmetic, WidthsOfCountsAndSums) {
  // The count's width is the bit length of the literal count: 5 needs 3 bits, 3 needs 2, 7 needs 3
  // and 8 needs 4.
  for (auto [n, bits] : {std::pair{5u, 3u}, {3u, 2u}, {7u, 3u}, {8u, 4u}}) {
    number_rig rig;
    lit_set set = rig.input(n);
    binary.add_Counter(rig.solver, set, rig.group, Gate::PHASE_BOTH);
    EXPECT_EQ(set.size(), bits) << n << " literals";
  }
  {
    number_rig rig;
    lit_set set = rig.input(1);
    const literal a = set[0];
    binary.add_Counter(rig.solver, set, rig.group, Gate::PHASE_BOTH);
    // One literal already is its own one-bit count.
    EXPECT_EQ(as_vector(set), std::vector<literal>{a});
    EXPECT_TRUE(rig.rec.clauses.empty());
  }
  number_rig rig;
  lit_set x = rig.input(3), y = rig.input(2), out;
  binary.add_Adder(rig.solver, x, y, rig.group, out, Gate::PHASE_BOTH);
  // 7 + 3 = 10 needs four bits.
  EXPECT_EQ(out.size(), 4u);
  // Trailing FALSE entries are trimmed: 1 + 2 needs two bits.
  number_rig c;
  std::unique_ptr<lit_set> one(binary.to_lit_set(1)), two(binary.to_lit_set(2));
  binary.add_Adder(c.solver, *one, *two, c.group, out, Gate::PHASE_BOTH);
  EXPECT_EQ(as_vector(out), (std::vector<literal>{T, T}));
}

TEST(BinaryArithmetic, SortCounterOfSortedInputs) {
  for (unsigned n = 0; n <= 9; ++n) {
    number_rig rig;
    lit_set u = rig.input(n), counted = u;
    binary.add_SortCounter(rig.solver, counted, rig.group, Gate::PHASE_BOTH);
    unsigned bits = 0;
    while ((n >> bits) != 0) ++bits;
    // Zero or one literal keeps its width; otherwise the width is the bit length of n, so n = 5
    // gives 3.
    EXPECT_EQ(counted.size(), n <= 1 ? n : bits) << n;
    auto seen = rig.outcomes(counted);
    for (unsigned c = 0; c <= n; ++c) {  // the sorted inputs: c leading ones
      // Only sorted assignments are checked: count c sets the lowest c inputs, so c = 3 is key
      // 0b111.
      const uint64_t key = (uint64_t(1) << c) - 1;
      EXPECT_EQ(seen[key], std::set<uint64_t>{c}) << n << " entries, count " << c;
    }
  }
}

TEST(BinaryArithmetic, PowerDecoderIsFalseAboveItsBound) {
  number_rig rig;
  lit_set x = rig.input(3), out;
  binary.add_2pwr(rig.solver, x, 5, rig.group, out);
  // Entries for 2^0 through 2^5.
  ASSERT_EQ(out.size(), 6u);
  auto seen = rig.outcomes(out);
  // Inputs 6 and 7 exceed the bound 5, so every entry is false for them.
  for (uint64_t v = 0; v < 8; ++v) EXPECT_EQ(seen[v], std::set<uint64_t>{v <= 5 ? uint64_t(1) << v : 0}) << v;
}

TEST(BinaryArithmetic, WeightedBitsReduceLowestWeightFirst) {
  // a + 2b + 2c + 4d: the weights are reduced from the lowest, carries joining the next one.
  number_rig rig;
  lit_set v = rig.input(4), out;
  num_priority_queue<literal> queue;
  // The priority is the exponent of the weight: 2 stands for weight 4, and v[1] and v[2] share
  // weight 2.
  queue.insert(2, v[3]);
  queue.insert(1, v[1]);
  queue.insert(0, v[0]);
  queue.insert(1, v[2]);
  static_cast<const BinaryArithmeticFactory&>(binary).add_weighted_bits(rig.solver, queue, rig.group, out);
  // Reducing the weights consumes the whole queue.
  EXPECT_TRUE(queue.empty());
  // The only literal of weight 1 passes straight through as bit 0.
  EXPECT_EQ(out[0], v[0]);
  // The largest sum is 1 + 2 + 2 + 4 = 9, which needs four bits.
  ASSERT_EQ(out.size(), 4u);
  auto seen = rig.outcomes(out);
  for (uint64_t key = 0; key < 16; ++key) {
    const uint64_t want = (key & 1) + 2 * ((key >> 1) & 1) + 2 * ((key >> 2) & 1) + 4 * ((key >> 3) & 1);
    EXPECT_EQ(seen[key], std::set<uint64_t>{want}) << key;
  }
}
