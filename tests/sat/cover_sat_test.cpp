#include "sat/cover_sat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cover_oracle.h"
#include "recording_backend.h"
#include "sat/boolean_circuit.h"
#include "sat/cover_bdd.h"
#include "support/sat_names.h"

namespace {

// Whether the formula has a model with the inputs at point p (bit i the value of inputs[i]) and
// the extra literal true; asked through a group of its own, deleted afterwards.
bool satisfiable_at(SAT_solver& s, const lit_set& inputs, unsigned p, literal extra) {
  clause_group q = s.allocate_clause_group();
  for (unsigned i = 0; i < inputs.size(); ++i) s.add_clause((p >> i) & 1 ? inputs[i] : ~inputs[i], q);
  if (extra != literal::LITERAL_UNINITIALIZED) s.add_clause(extra, q);
  bool sat = s.solve(true, true);
  s.delete_clause_group(q);
  return sat;
}

// out is equivalent to the truth table over inputs: at every point it can take the table's
// value and not the other one.
void expect_equivalent(SAT_solver& s, const lit_set& inputs, literal out, const std::vector<bool>& t) {
  for (unsigned p = 0; p < t.size(); ++p) {
    EXPECT_TRUE(satisfiable_at(s, inputs, p, t[p] ? out : ~out)) << "point " << p;
    EXPECT_FALSE(satisfiable_at(s, inputs, p, t[p] ? ~out : out)) << "point " << p;
  }
}

std::vector<literal> sorted(std::vector<literal> c) {
  std::sort(c.begin(), c.end());
  return c;
}

}  // namespace

TEST(CoverSat, ClausesTakeTheirPolaritiesFromTheCubes) {
  SAT_solver s(1, false, false);
  lit_set x;
  s.add_new_literals(x, 2, false);
  recording_backend& rec = record(s);
  add_clauses(s, *cover_of({"10"}, 2), x, clause_group::CLAUSE_GROUP_PERSISTENT);
  ASSERT_EQ(rec.clauses.size(), 1u);
  EXPECT_EQ(sorted(rec.clauses[0].lits), sorted({x[0], ~x[1]}));
  add_clauses(s, *cover_of({}, 2), x, clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_EQ(rec.clauses.size(), 1u);
  add_clauses(s, *cover_of({"--"}, 2), x, clause_group::CLAUSE_GROUP_PERSISTENT);
  ASSERT_EQ(rec.clauses.size(), 2u);
  EXPECT_TRUE(rec.clauses[1].lits.empty());
  EXPECT_FALSE(s.solve(true, true));

  // On random covers the models are the points where every cube, read as a clause, holds.
  std::mt19937 rng(12);
  for (unsigned kind : kinds)
    for (int round = 0; round < 12; ++round) {
      unsigned n = 1 + round % 5;
      cover_text F = random_cover(rng, int(n), 4, 0.5);
      SAT_solver t(kind, false, false);
      lit_set y;
      t.add_new_literals(y, n, false);
      clause_group g = t.allocate_clause_group();
      add_clauses(t, *cover_of(F, n), y, g);
      for (unsigned p = 0; p < (1u << n); ++p) {
        bool holds = true;
        for (const cube_text& c : F) holds = holds && !cube_has(c, p ^ ((1u << n) - 1));
        EXPECT_EQ(satisfiable_at(t, y, p, literal::LITERAL_UNINITIALIZED), holds) << kind << " " << round << " " << p;
      }
    }
}

TEST(CoverSat, DnfLiteralIsTheSumOfProducts) {
  SAT_solver s(1, false, false);
  lit_set x;
  s.add_new_literals(x, 3, false);
  EXPECT_EQ(add_DNF(s, *cover_of({}, 3), x, s.groups[1]), literal::LITERAL_FALSE);
  EXPECT_EQ(add_DNF(s, *cover_of({"---"}, 3), x, s.groups[1]), literal::LITERAL_TRUE);
  EXPECT_EQ(add_DNF(s, *cover_of({"1-0", "---"}, 3), x, s.groups[1]), literal::LITERAL_TRUE);

  std::mt19937 rng(13);
  for (unsigned kind : kinds)
    for (int round = 0; round < 16; ++round) {
      unsigned n = 1 + round % 7;  // cubes of five literals or more go through input lists
      cover_text F = random_cover(rng, int(n), 5, 0.8);
      SAT_solver t(kind, false, false);
      t.circuit = std::make_unique<BooleanCircuit>();
      lit_set y;
      t.add_new_literals(y, n, false);
      clause_group g = t.allocate_clause_group();
      literal out = add_DNF(t, *cover_of(F, n), y, g);
      expect_equivalent(t, y, out, truth_of(F, int(n)));
      // Every gate is recorded in g, and the output's definition is among them.
      auto* circuit = static_cast<BooleanCircuit*>(t.circuit.get());
      for (const auto& d : circuit->definitions()) EXPECT_EQ(d.group, g);
      if (!out.is_const() && std::find(y.begin(), y.end(), positive_literal(out.var())) == y.end()) {
        EXPECT_NE(circuit->gate_of(out.var()), nullptr);
      }
    }
}

TEST(CoverSat, BddLiteralIsTheFunction) {
  bdd_manager m(30);
  SAT_solver s(1, false, false);
  lit_set lits;
  s.add_new_literals(lits, m.read_size(), false);
  EXPECT_EQ(add_BDD(s, m, bdd_manager::one(), lits, s.groups[1]), literal::LITERAL_TRUE);
  EXPECT_EQ(add_BDD(s, m, bdd_manager::zero(), lits, s.groups[1]), literal::LITERAL_FALSE);
  for (unsigned k : {0u, 5u, 29u}) {
    literal l = add_BDD(s, m, m.ith_var(k), lits, s.groups[1]);
    lit_set one_input(&lits[k], 1);
    expect_equivalent(s, one_input, l, {false, true});
  }

  std::mt19937 rng(14);
  for (unsigned kind : kinds)
    for (int round = 0; round < 16; ++round) {
      unsigned n = 1 + round % 6;
      cover_text F = random_cover(rng, int(n), 5, 0.6);
      // Cover variable i at BDD index 4i + 2: lits is indexed by BDD index.
      dyn_arr<BDD> vars;
      for (unsigned i = 0; i < n; ++i) vars.append(m.ith_var(4 * i + 2));
      BDD f = cov2bdd(m, *cover_of(F, n), vars);
      SAT_solver t(kind, false, false);
      lit_set by_index, inputs;
      t.add_new_literals(by_index, m.read_size(), false);
      for (unsigned i = 0; i < n; ++i) inputs.append(by_index[4 * i + 2]);
      literal out = add_BDD(t, m, f, by_index, t.allocate_clause_group());
      expect_equivalent(t, inputs, out, truth_of(F, int(n)));
      m.deref(f);
    }
}
