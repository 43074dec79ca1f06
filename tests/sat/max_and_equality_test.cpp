// Maximum and equality of numbers: the maximum of many numbers in both factories against brute
// force, the shape of its comparison tree, and the clauses of the equality.
#include <gtest/gtest.h>

#include <memory>

#include "number_oracle.h"
#include "sat/arithmetic_factory.h"
#include "sat/boolean_circuit.h"
#include "support/sat_names.h"

// For each encoding and each list of patterns, the maximum from add_max_aux is checked against the
// largest input value for every assignment of the fresh input literals.
TEST(Maximum, OfManyNumbersInBothFactories) {
  const std::vector<std::vector<std::string>> lists = {
      {"xx"}, {"xx", "x"}, {"x", "xx", "x"}, {"x", "x", "x", "x"}, {"xx", "", "xx"}, {"xxx", "x", "xx"}};
  for (number_encoding e : {BINARY, UNARY})
    for (const auto& list : lists) {
      number_rig rig;
      std::vector<lit_set> numbers;
      numbers.reserve(list.size());
      for (const std::string& pattern : list) numbers.push_back(rig.input(pattern));
      std::vector<lit_set*> ptrs;
      for (lit_set& x : numbers) ptrs.push_back(&x);
      std::unique_ptr<lit_set> m(factory_of(e).add_max_aux(rig.solver, unsigned(ptrs.size()), ptrs.data(), rig.group));
      auto seen = rig.outcomes(*m);
      for (uint64_t key = 0; key < rig.keys(); ++key) {
        // Starting at 0 covers the empty pattern, whose code 0 of width 0 decodes to 0.
        int64_t want = 0;
        bool valid = true;
        for (const lit_set& x : numbers) {
          int64_t v = rig.number(e, x, key);
          // A unary input whose code is not sorted decodes to -1: for "xx" with key 2, bit 0 is 0
          // and bit 1 is 1, so that key is skipped.
          valid &= v >= 0;
          want = std::max(want, v);
        }
        if (!valid) continue;
        // Exactly one code per valid key means the inputs fix the maximum. A key with no model
        // gets an empty set from seen[key] and fails here.
        ASSERT_EQ(seen[key].size(), 1u) << encoding_name(e) << " " << list.size() << " numbers";
        EXPECT_EQ(value_of_code(e, *seen[key].begin(), m->size()), want) << encoding_name(e) << " key " << key;
      }
    }
}

TEST(Maximum, ThreeNumbersCompareTheFirstWithTheMaximumOfTheOthers) {
  number_rig rig;
  // Gates are only looked up when the solver carries a circuit.
  rig.solver.circuit = std::make_unique<BooleanCircuit>();
  lit_set x = rig.input(1), y = rig.input(1), z = rig.input(1);
  lit_set* numbers[] = {&x, &y, &z};
  std::unique_ptr<lit_set> m(ArithmeticFactory::get_binary()->add_max_aux(rig.solver, 3, numbers, rig.group));
  // Every input has one entry, so the maximum has one entry too.
  ASSERT_EQ(m->size(), 1u);
  // The last multiplexor chooses between x itself and the maximum of y and z.
  const Gate* top = circuit_of(rig.solver)->gate_of((*m)[0].var());
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->kind(), Gate::GATE_ITE);
  std::vector<variable> in;
  for (unsigned i = 0; i < top->input_count(); ++i) in.push_back(top->input(i).var());
  EXPECT_NE(std::find(in.begin(), in.end(), x[0].var()), in.end());
  EXPECT_EQ(std::find(in.begin(), in.end(), y[0].var()), in.end());
  EXPECT_EQ(std::find(in.begin(), in.end(), z[0].var()), in.end());
}

TEST(Equality, ClausesPositionByPosition) {
  typedef std::multiset<std::vector<literal>> clauses;
  // Literals are sorted within each clause so that their order does not matter, and the multiset
  // keeps duplicate clauses.
  auto sorted = [](std::vector<literal> c) {
    std::sort(c.begin(), c.end());
    return c;
  };
  {
    number_rig rig;
    lit_set x = rig.input(3), y = rig.input(2);
    ArithmeticFactory::add_EQ(rig.solver, x, y, rig.group);
    // Each shared position gives two implications, and x's extra third entry has to be false.
    EXPECT_EQ(
        rig.clause_set(),
        (clauses{sorted({~x[0], y[0]}), sorted({x[0], ~y[0]}), sorted({~x[1], y[1]}), sorted({x[1], ~y[1]}), {~x[2]}}));
  }
  {
    number_rig rig;
    lit_set x = rig.input(3), y = rig.input(1);
    // The TRUE constant in y turns position 1 into the single unit {x[1]}.
    y.append(T);
    ArithmeticFactory::add_EQ(rig.solver, x, y, rig.group);
    EXPECT_EQ(rig.clause_set(), (clauses{sorted({~x[0], y[0]}), sorted({x[0], ~y[0]}), {x[1]}, {~x[2]}}));
  }
  {
    number_rig rig;
    rig.solver.circuit = std::make_unique<BooleanCircuit>();
    lit_set x = rig.input(3), y = rig.input(1);
    // Position 0 compares x[0] with its own negation, so the equality cannot hold.
    y[0] = ~x[0];
    y.append(rig.solver.new_literal(false));
    ArithmeticFactory::add_EQ(rig.solver, x, y, rig.group);
    EXPECT_TRUE(rig.has_empty_clause());
    const BooleanCircuit& c = *circuit_of(rig.solver);
    for (literal l : {x[1], x[2], y[1]}) EXPECT_TRUE(c.is_primary_output(l.var()));
  }
}
