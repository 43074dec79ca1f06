// OR-sum circuits: every declared literal equals the function of its set under every assignment
// of the inputs, solved through the SAT layer (random families of small sets with repeats,
// complements and constants, for OR sums and for AND and XOR sums); the folding of trivial sums;
// one literal per canonical set; the sharing of a common part by one gate; the verbose line.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gate_oracle.h"
#include "recording_backend.h"
#include "sat/boolean_circuit.h"
#include "sat/sums_circuit.h"

using namespace gate_oracle;
typedef Gate G;

namespace {

struct sums_fixture {
  SAT_solver solver{1, false, false};
  recording_backend& rec = record(solver);
  std::vector<literal> x;
  explicit sums_fixture(unsigned inputs) {
    for (unsigned i = 0; i < inputs; ++i) x.push_back(solver.new_literal(false));
    rec.forget();
  }
};

lit_set set_of(const std::vector<literal>& lits) { return lit_set(lits.data(), unsigned(lits.size())); }

struct declared {
  std::vector<literal> set;
  literal lit;
};

// Under every assignment of the inputs: the model's value of each declared literal is the
// function of the kind over its set, and no model gives any of them the other value.
void expect_sums_hold(sums_fixture& fx, G::TGateType kind, const std::vector<declared>& sums) {
  const unsigned n = unsigned(fx.x.size());
  for (unsigned long v = 0; v < (1ul << n); ++v) {
    clause_group q = fx.solver.reallocate_clause_group(fx.solver.groups[1]);
    unsigned long assignment = 0;
    for (unsigned i = 0; i < n; ++i) {
      const bool on = (v >> i) & 1;
      fx.solver.add_clause(on ? fx.x[i] : ~fx.x[i], q);
      if (on) assignment |= 1ul << uint32_t(fx.x[i].var());
    }
    ASSERT_TRUE(fx.solver.solve(true, true));
    lit_set differs;
    for (const declared& d : sums) {
      const bool want = eval(G::type_word(kind, 0), d.set, assignment);
      EXPECT_EQ(fx.solver.get_lit_assignment(d.lit), int(want))
          << describe(G::type_word(kind, 0), d.set) << ", assignment " << v;
      differs.append(want ? ~d.lit : d.lit);
    }
    fx.solver.add_clause(differs, q);
    EXPECT_FALSE(fx.solver.solve(true, true)) << "a sum literal is not fixed by the inputs, assignment " << v;
  }
}

// Random families over five inputs, declared in two rounds with a build after each (the second
// in a group of its own): sets of up to seven entries with repeats, complements and constants,
// some declared again in another order. With a circuit attached to the solver, as the 2QBF
// solvers attach one.
template <G::TGateType KIND>
void check_random_families(unsigned families, std::mt19937& rng) {
  for (unsigned family = 0; family < families; ++family) {
    SCOPED_TRACE("kind " + std::to_string(KIND) + ", family " + std::to_string(family));
    sums_fixture fx(5);
    fx.solver.circuit = std::make_unique<BooleanCircuit>();
    sums_circuit<KIND> sums(fx.solver);
    std::vector<declared> all;
    auto declare = [&](const std::vector<literal>& s) {
      lit_set set = set_of(s);
      all.push_back({s, sums.declare_sum(std::move(set))});
      EXPECT_TRUE(set.empty());
    };
    for (clause_group g : {clause_group::CLAUSE_GROUP_PERSISTENT, fx.solver.allocate_clause_group()}) {
      for (unsigned k = 0; k < 8; ++k) {
        std::vector<literal> s;
        for (unsigned m = rng() % 8; m > 0; --m) {
          const unsigned pick = rng() % 24;
          s.push_back(pick == 0 ? T : pick == 1 ? F : literal(fx.x[pick % 5].var(), pick % 3 == 0));
        }
        declare(s);
        if (rng() % 4 == 0) {
          std::shuffle(s.begin(), s.end(), rng);
          declare(s);
        }
      }
      sums.build_sums(g);
    }
    expect_sums_hold(fx, KIND, all);
  }
}

}  // namespace

TEST(SumsCircuit, EveryDeclaredLiteralEqualsItsSum) {
  std::mt19937 rng(7);
  check_random_families<G::GATE_OR>(20, rng);
  check_random_families<G::GATE_AND>(5, rng);
  check_random_families<G::GATE_XOR>(5, rng);
}

// Sums that fold to a constant or one literal come back at once and leave nothing to build; so
// does an empty build.
TEST(SumsCircuit, TrivialSumsTakeNoVariable) {
  sums_fixture fx(2);
  const literal a = fx.x[0], b = fx.x[1];
  struct row {
    std::vector<literal> set;
    literal want;
  };
  const row or_rows[] = {{{}, F}, {{T}, T}, {{a, ~a}, T}, {{F, a}, a}, {{~b, F, ~b}, ~b}, {{b, T, a}, T}};
  sums_circuit<G::GATE_OR> sums(fx.solver);
  for (const row& r : or_rows) EXPECT_EQ(sums.declare_sum(set_of(r.set)), r.want) << describe(32, r.set);
  const row and_rows[] = {{{}, T}, {{a, F}, F}, {{T, ~a}, ~a}, {{b, ~b}, F}};
  sums_circuit<G::GATE_AND> products(fx.solver);
  for (const row& r : and_rows) EXPECT_EQ(products.declare_sum(set_of(r.set)), r.want) << describe(24, r.set);
  const row xor_rows[] = {{{a, a}, F}, {{a, T}, ~a}, {{T, b, a, a}, ~b}};
  sums_circuit<G::GATE_XOR> parities(fx.solver);
  for (const row& r : xor_rows) EXPECT_EQ(parities.declare_sum(set_of(r.set)), r.want) << describe(16, r.set);
  sums.build_sums(clause_group::CLAUSE_GROUP_PERSISTENT);
  products.build_sums(clause_group::CLAUSE_GROUP_PERSISTENT);
  parities.build_sums(clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_TRUE(fx.rec.created.empty());
  EXPECT_TRUE(fx.rec.clauses.empty());
}

// One literal per canonical set until the next build; a build forgets the sets.
TEST(SumsCircuit, OneLiteralPerCanonicalSet) {
  sums_fixture fx(3);
  const literal a = fx.x[0], b = fx.x[1], c = fx.x[2];
  sums_circuit<G::GATE_OR> sums(fx.solver);
  const literal ab = sums.declare_sum(set_of({b, a}));
  EXPECT_EQ(sums.declare_sum(set_of({a, b, F})), ab);
  EXPECT_EQ(sums.declare_sum(set_of({b, a, b})), ab);
  EXPECT_EQ(fx.rec.created.size(), 1u);
  EXPECT_NE(sums.declare_sum(set_of({a, ~b})), ab);
  EXPECT_EQ(fx.rec.created.size(), 2u);
  sums.build_sums(clause_group::CLAUSE_GROUP_PERSISTENT);
  const literal again = sums.declare_sum(set_of({a, b}));
  EXPECT_NE(again, ab);
  EXPECT_EQ(fx.rec.created.size(), 3u);
  // An AND is the complement of the OR of the complements: the same variable in both polarities.
  sums_circuit<G::GATE_AND> products(fx.solver);
  const literal p = products.declare_sum(set_of({~a, c}));
  EXPECT_EQ(products.declare_sum(set_of({c, T, ~a})), p);
  EXPECT_TRUE(p.sign());
}

// (a, b, c) and (a, b, d) share one gate for a | b, recorded in the solver's circuit; the two
// sums get their own gates over it and their declared literals, which the circuit does not record.
// At verbosity 5 the build reports the trie: a root, the shared node and two leaves, four keys
// stored against six without sharing.
TEST(SumsCircuit, CommonPartsShareOneGate) {
  sums_fixture fx(4);
  const literal a = fx.x[0], b = fx.x[1], c = fx.x[2], d = fx.x[3];
  fx.solver.circuit = std::make_unique<BooleanCircuit>();
  sums_circuit<G::GATE_OR> sums(fx.solver);
  const literal abc = sums.declare_sum(set_of({a, b, c}));
  const literal abd = sums.declare_sum(set_of({d, b, a}));
  fx.rec.forget();
  const int old_verbosity = verbosity_level(5);
  testing::internal::CaptureStderr();
  sums.build_sums(clause_group::CLAUSE_GROUP_PERSISTENT);
  const std::string text = testing::internal::GetCapturedStderr();
  verbosity_level(old_verbosity);
  EXPECT_EQ(text, "\n SUMS set tree: nodes=4, optimised/non-optimised weight=4/6=0.67\n");
  ASSERT_EQ(fx.rec.created.size(), 1u);
  const literal ab = positive_literal(fx.rec.created[0]);
  EXPECT_EQ(fx.rec.clauses.size(), 9u);  // three OR gates of two inputs, both directions
  const BooleanCircuit& circuit = *circuit_of(fx.solver);
  ASSERT_EQ(circuit.definitions().size(), 1u);
  EXPECT_EQ(describe(circuit.definitions()[0].gate), describe(34, {a, b}));
  EXPECT_EQ(circuit.gate_of(abc.var()), nullptr);
  EXPECT_EQ(circuit.gate_of(abd.var()), nullptr);
  expect_sums_hold(fx, G::GATE_OR, {{{a, b, c}, abc}, {{a, b, d}, abd}, {{a, b}, ab}});

  // Below verbosity 5 nothing is written.
  sums.declare_sum(set_of({a, c}));
  verbosity_level(4);
  testing::internal::CaptureStderr();
  sums.build_sums(clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  verbosity_level(old_verbosity);
}
