// The unary factory's edge cases: constants, the clauses of comparisons with constants, and the
// lengths of sums, powers and linear forms that cost no clauses.
#include "sat/unary_arithmetic.h"

#include <gtest/gtest.h>

#include <memory>

#include "number_oracle.h"
#include "support/sat_names.h"

namespace {

// All tests share the one unary factory and call its methods through this reference.
const ArithmeticFactory& unary = *ArithmeticFactory::get_unary();

}  // namespace

TEST(UnaryArithmetic, ConstantNumbers) {
  // A constant k becomes k copies of T, so 0 gives the empty set; the caller owns the returned
  // sets.
  std::unique_ptr<lit_set> zero(unary.to_lit_set(0)), four(unary.to_lit_set(4));
  EXPECT_TRUE(zero->empty());
  EXPECT_EQ(std::vector<literal>(four->begin(), four->end()), std::vector<literal>(4, T));
}

TEST(UnaryArithmetic, ComparisonClausesWithConstants) {
  // The four comparison methods share this signature, so one table can drive them all through a
  // pointer to member.
  typedef void (ArithmeticFactory::*constraint)(SAT_solver&, const lit_set&, uint64_t, clause_group) const;
  struct row {
    constraint op;
    uint64_t k;
    const char* clauses;  // per clause: the signs over x0 x1 x2 ('+', '-', '.' absent), blank-separated
  };
  // "E" stands for a single empty clause, as when x = 4 or x > 3 is asked of three units, and ""
  // means no clause, as with x ≤ 3 or a bound of 2^33 that no three-unit number can pass.
  const row rows[] = {
      {&ArithmeticFactory::add_EQn, 3, "+.. .+. ..+"},
      {&ArithmeticFactory::add_EQn, 4, "E"},
      {&ArithmeticFactory::add_EQn, 1, "+.. .-. ..-"},
      {&ArithmeticFactory::add_NEn, 0, "+.."},
      {&ArithmeticFactory::add_NEn, 2, ".-+"},
      {&ArithmeticFactory::add_NEn, 3, "..-"},
      {&ArithmeticFactory::add_NEn, 4, ""},
      {&ArithmeticFactory::add_GTn, 1, "+.. .+."},
      {&ArithmeticFactory::add_GTn, 3, "E"},
      {&ArithmeticFactory::add_LEn, 1, ".-. ..-"},
      {&ArithmeticFactory::add_LEn, 3, ""},
      {&ArithmeticFactory::add_LEn, uint64_t(1) << 33, ""},
  };
  for (const row& r : rows) {
    number_rig rig;
    lit_set x = rig.input(3);
    (unary.*r.op)(rig.solver, x, r.k, rig.group);
    std::multiset<std::vector<literal>> want;
    std::string pattern = r.clauses;
    // Each clause takes three sign characters and a blank, so the scan steps by four; for "E" the
    // inner loop stops at once and an empty clause is expected.
    for (size_t at = 0; at < pattern.size(); at += 4) {
      std::vector<literal> c;
      for (unsigned i = 0; i < 3 && pattern[at] != 'E'; ++i)
        if (pattern[at + i] != '.') c.push_back(pattern[at + i] == '+' ? x[i] : ~x[i]);
      // Literals are sorted and clauses go into a multiset, so the check ignores order but counts
      // repeated clauses.
      std::sort(c.begin(), c.end());
      want.insert(c);
    }
    EXPECT_EQ(rig.clause_set(), want) << r.clauses;
    // A comparison with a constant never creates a fresh variable.
    EXPECT_TRUE(rig.rec.created.empty());
  }
  // x != 0 over the empty number is the empty clause.
  number_rig rig;
  lit_set none;
  // An empty number has the value 0, so x != 0 cannot hold.
  unary.add_NEn(rig.solver, none, 0, rig.group);
  EXPECT_TRUE(rig.has_empty_clause());
}

TEST(UnaryArithmetic, ComparisonGatesWithConstants) {
  number_rig rig;
  lit_set x = rig.input(3);
  // As the expected values show, x ≤ 1 reduces to the second unit being false and x = 3 to the
  // last unit being true, with no gate built.
  EXPECT_EQ(unary.add_gate_LEn(rig.solver, x, 1, rig.group, Gate::PHASE_BOTH), ~x[1]);
  EXPECT_EQ(unary.add_gate_LEn(rig.solver, x, 3, rig.group, Gate::PHASE_BOTH), T);
  EXPECT_EQ(unary.add_gate_EQn(rig.solver, x, 4, rig.group, Gate::PHASE_BOTH), F);
  EXPECT_EQ(unary.add_gate_EQn(rig.solver, x, 0, rig.group, Gate::PHASE_BOTH), ~x[0]);
  EXPECT_EQ(unary.add_gate_EQn(rig.solver, x, 3, rig.group, Gate::PHASE_BOTH), x[2]);
  EXPECT_TRUE(rig.rec.clauses.empty());
  EXPECT_TRUE(rig.rec.created.empty());
}

TEST(UnaryArithmetic, ClauseFreeShapes) {
  number_rig rig;
  lit_set x = rig.input(3), y = rig.input(2), power, product, linear;
  // The result is made only from x's literals and T, so no clause is added, as checked below.
  unary.add_2pwr(rig.solver, x, 2, rig.group, power);
  EXPECT_EQ(std::vector<literal>(power.begin(), power.end()), (std::vector<literal>{T, x[0], x[1], x[1]}));
  unary.add_ConstMult(rig.solver, 2, y, rig.group, product);
  EXPECT_EQ(std::vector<literal>(product.begin(), product.end()), (std::vector<literal>{y[0], y[0], y[1], y[1]}));
  EXPECT_TRUE(rig.rec.clauses.empty());
  dyn_arr<uint64_t> coefficients;
  coefficients.append(2);
  coefficients.append(3);
  dyn_arr<lit_set*> numbers;
  numbers.append(&x);
  numbers.append(&y);
  unary.add_Linear(rig.solver, coefficients, numbers, rig.group, linear, Gate::PHASE_BOTH);
  // The length is the sum of coefficient times length: 2 * 3 + 3 * 2 = 12 units.
  EXPECT_EQ(linear.size(), 12u);
}
