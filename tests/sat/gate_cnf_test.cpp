/*
 * Tests how `Gate` writes its clauses into a solver of kind 1 whose back end records every clause,
 * every created variable and every no-branch flag. For each gate type and phase, it checks the
 * clause counts against `cost_of` and the models projected on inputs and output against the truth
 * table from `gate_oracle`'s `eval`. It also checks constant folding without clauses, the tree
 * shape of long XORs, and which fresh outputs stay out of branching. Tests call `rec.forget()`
 * just before emitting, so only the gate's own records are counted. A final test solves real
 * formulas and checks that outputs follow the inputs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "projection.h"
#include "gate_oracle.h"
#include "recording_backend.h"
#include "sat/boolean_circuit.h"
#include "sat/gate.h"
#include "sat/sat_solver.h"

using namespace gate_oracle;
typedef Gate G;

namespace {

const G::PHASE cnf_phases[] = {G::PHASE_POSITIVE, G::PHASE_NEGATIVE, G::PHASE_BOTH};

// `solver` is declared first because `rec` and `group` are initialised from it. `group` is the
// solver's `groups[1]`.
struct cnf_fixture {
  SAT_solver solver;
  recording_backend& rec;
  clause_group group;
  explicit cnf_fixture(bool restrict_branching = false)
      : solver(1, restrict_branching, false), rec(record(solver)), group(solver.groups[1]) {}

  std::vector<literal> fresh(unsigned n) {
    std::vector<literal> x;
    for (unsigned i = 0; i < n; ++i) x.push_back(solver.new_literal(false));
    return x;
  }
};

// Clauses of one gate in each phase: positive, negative, both; and the fresh variables they need.
struct cost {
  unsigned pos, neg, both, extra_vars;
};

// `type >> 3` picks the kind. An XOR list of n = 5 gives 4 * 3 + 2 = 14 clauses in the negative
// phase and 3 extra variables. AND in the positive phase needs n clauses (o implies each input),
// but only one in the negative phase.
cost cost_of(unsigned type, unsigned n) {
  switch (type >> 3) {
    case G::GATE_XOR:
      if (n == 2) return {2, 2, 4, 0};
      if (n == 3) return {4, 4, 8, 0};
      if (n == 4) return {12, 12, 12, 1};
      return {4 * (n - 2) + 2, 4 * (n - 2) + 2, 4 * (n - 2) + 4, n - 2};
    case G::GATE_AND: return {n, 1, n + 1, 0};
    case G::GATE_OR: return {1, n, n + 1, 0};
    case G::GATE_SAME: return {2 * n + 1, 4, 2 * n + 5, 2};
    case G::GATE_AND_EQ: return {3, 2, 5, 0};
    case G::GATE_IMP_XOR: return {6, 6, 12, 0};
    default: return {3, 3, 6, 0};  // the other three-input shapes
  }
}

// The positive phase encodes o -> f, the negative f -> o, and both phases o <-> f.
bool holds(G::PHASE phase, bool o, bool f) {
  if (phase == G::PHASE_POSITIVE) return !o || f;
  if (phase == G::PHASE_NEGATIVE) return !f || o;
  return o == f;
}

}  // namespace

// For every type word with clauses, inputs with and without complements, and every phase: the
// clauses projected on the inputs and the output are exactly o -> f, f -> o or o <-> f (the
// four-input XOR, built through a middle variable, is o <-> f in every phase), in the counts of
// the encoding, with extra variables only where the encoding has them (never decided on), and
// the gate has its inputs back afterwards.
TEST(GateClauses, EveryTypeWordAndPhaseAgainstTheTruthTable) {
  struct shape {
    unsigned type, n;
  };
  // For these words `type & 7` is 3, or 4 for 92, matching the input count given with each.
  std::vector<shape> shapes = {{51, 3}, {59, 3}, {67, 3}, {75, 3}, {83, 3}, {92, 4}};
  for (G::TGateType k : {G::GATE_XOR, G::GATE_AND, G::GATE_OR, G::GATE_SAME}) {
    for (unsigned n = (k == G::GATE_SAME ? 3 : 2); n <= 4; ++n) shapes.push_back({G::type_word(k, n), n});
    for (unsigned n : {5u, 6u, 7u}) shapes.push_back({G::type_word(k, G::ARITY_LIST), n});
  }
  // The masks complement no inputs, inputs 0 and 2, or inputs 1, 3, 5 and 6.
  for (const shape& sh : shapes)
    for (unsigned signs : {0u, 0x5u, 0x6Au})
      for (G::PHASE phase : cnf_phases) {
        cnf_fixture fx;
        std::vector<literal> in = fx.fresh(sh.n);
        std::vector<variable> on;
        for (unsigned i = 0; i < sh.n; ++i) {
          // `on` holds variables, not literals: inputs in order, then the output. Bit i of a key
          // is therefore input variable i, and bit n is the output.
          on.push_back(in[i].var());
          if ((signs >> i) & 1) in[i] = ~in[i];
        }
        literal o = fx.solver.new_literal(false);
        on.push_back(o.var());
        Gate g;
        fill(g, sh.type, in);
        // Drops the records of the inputs and output created above, so the counts cover only the
        // gate.
        fx.rec.forget();
        SCOPED_TRACE(describe(sh.type, in) + " phase " + std::to_string(phase));
        g.generate_SAT_raw(fx.solver, fx.group, o, phase);
        EXPECT_EQ(g.type, sh.type);
        EXPECT_EQ(inputs_of(g), in);

        cost want = cost_of(sh.type, sh.n);
        EXPECT_EQ(fx.rec.clauses.size(), phase == G::PHASE_POSITIVE   ? want.pos
                                         : phase == G::PHASE_NEGATIVE ? want.neg
                                                                      : want.both);
        EXPECT_EQ(fx.rec.created.size(), want.extra_vars);
        for (variable v : fx.rec.created) EXPECT_TRUE(fx.rec.no_branch[v]);
        for (const auto& c : fx.rec.clauses) EXPECT_EQ(c.group, fx.group);

        // The four-input XOR is built through a middle variable, so its models are those of o <->
        // f in every phase.
        const G::PHASE defined = sh.type == G::type_word(G::GATE_XOR, 4) ? G::PHASE_BOTH : phase;
        std::set<uint64_t> want_models;
        // Keys cover the n input bits plus the output bit. The input bits are placed at their
        // variables' positions, so `eval` applies the complements held in `in`.
        for (uint64_t key = 0; key < (uint64_t(2) << sh.n); ++key) {
          unsigned long assignment = 0;
          for (unsigned i = 0; i < sh.n; ++i)
            if ((key >> i) & 1) assignment |= 1ul << uint32_t(on[i]);
          if (holds(defined, (key >> sh.n) & 1, eval(sh.type, in, assignment))) want_models.insert(key);
        }
        EXPECT_EQ(projected_models(fx.rec.formula(), on), want_models);
      }
}

TEST(GateClauses, AndIsEmittedAsTheNegativeOrOfComplements) {
  cnf_fixture fx;
  std::vector<literal> x = fx.fresh(2);
  Gate g(G::type_word(G::GATE_AND, 2), x[0], x[1]);
  fx.rec.forget();
  // The gate turns into an OR of complemented inputs with a fresh output o and returns ~o. The
  // clauses (o, x0) and (o, x1) say ~o implies x0 and ~o implies x1, which is the positive phase
  // of the AND.
  literal r = g.generate_SAT(fx.solver, fx.group, G::PHASE_POSITIVE);
  ASSERT_EQ(fx.rec.created.size(), 1u);
  literal o = positive_literal(fx.rec.created[0]);
  EXPECT_EQ(r, ~o);
  EXPECT_EQ(g.type, G::type_word(G::GATE_OR, 2));
  EXPECT_EQ(fx.rec.clause_lits(), (std::vector<std::vector<literal>>{{o, x[0]}, {o, x[1]}}));
}

TEST(GateClauses, ConstantsAndBuffersCostNothing) {
  cnf_fixture fx;
  std::vector<literal> x = fx.fresh(2);
  fx.rec.forget();
  struct row {
    unsigned type;
    std::vector<literal> in;
    literal want;
  };
  // Each row folds: x OR ~x is T, AND with F is F, OR with F is the other input, a majority with a
  // complementary pair is its third input, and x1 XOR T XOR x1 is T.
  const row rows[] = {
      {G::type_word(G::GATE_OR, 2), {x[0], ~x[0]}, T},
      {G::type_word(G::GATE_AND, 2), {x[0], F}, F},
      {G::type_word(G::GATE_OR, 2), {~x[1], F}, ~x[1]},
      {G::type_word(G::GATE_MAJ, 3), {x[0], ~x[0], ~x[1]}, ~x[1]},
      {G::type_word(G::GATE_XOR, 3), {x[1], T, x[1]}, T},
  };
  for (const row& r : rows) {
    Gate g, h;
    fill(g, r.type, r.in);
    fill(h, r.type, r.in);
    EXPECT_EQ(g.generate_SAT(fx.solver, fx.group, G::PHASE_BOTH), r.want);
    EXPECT_EQ(h.emit(fx.solver, fx.group, G::PHASE_POSITIVE), r.want);
  }
  // Neither `generate_SAT` nor `emit` may create a clause or a variable for these rows.
  EXPECT_TRUE(fx.rec.clauses.empty());
  EXPECT_TRUE(fx.rec.created.empty());
}

TEST(GateClauses, XorListOfFiveIsABalancedTree) {
  cnf_fixture fx;
  std::vector<literal> x = fx.fresh(5);
  literal o = fx.solver.new_literal(false);
  Gate g;
  g.set_inputs(G::GATE_XOR, x.data(), 5);
  fx.rec.forget();
  g.generate_SAT_raw(fx.solver, fx.group, o, G::PHASE_NEGATIVE);
  // The tree pairs x0 and x1 into t1, x2 and x3 into t2, then t1 and t2 into t3, each with four
  // clauses. Only the final XOR with x4 and o uses two clauses in the negative phase: 4 + 4 + 4 +
  // 2 = 14.
  ASSERT_EQ(fx.rec.created.size(), 3u);
  ASSERT_EQ(fx.rec.clauses.size(), 14u);
  literal t1 = positive_literal(fx.rec.created[0]), t2 = positive_literal(fx.rec.created[1]),
          t3 = positive_literal(fx.rec.created[2]);
  auto vars_of = [&](unsigned i) {
    std::set<uint32_t> v;
    for (literal l : fx.rec.clauses[i].lits) v.insert(uint32_t(l.var()));
    return v;
  };
  auto vars = [](std::initializer_list<literal> ls) {
    std::set<uint32_t> v;
    for (literal l : ls) v.insert(uint32_t(l.var()));
    return v;
  };
  EXPECT_EQ(vars_of(0), vars({x[0], x[1], t1}));
  EXPECT_EQ(vars_of(4), vars({x[2], x[3], t2}));
  EXPECT_EQ(vars_of(8), vars({t1, t2, t3}));
  EXPECT_EQ(vars_of(12), vars({t3, x[4], o}));
  EXPECT_EQ(vars_of(13), vars({t3, x[4], o}));
}

// The fresh output of a gate stays out of branching by its kind, whatever the type word (none
// is looked up outside the table), or always when the solver restricts branching.
TEST(GateClauses, BranchingOfFreshOutputsForEveryTypeWord) {
  // Over all 256 words, exactly the kinds 2 to 7 have a non-branching output.
  for (unsigned type = 0; type < 256; ++type)
    EXPECT_EQ(G::output_is_non_branching(type), (type >> 3) >= 2 && (type >> 3) <= 7) << type;
  for (bool restrict_branching : {false, true}) {
    cnf_fixture fx(restrict_branching);
    std::vector<literal> x = fx.fresh(5);
    for (unsigned type = 0; type < G::GATE_KINDS * 8; ++type) {
      // Words with an arity below 2 create no output, so they are skipped.
      if ((type & 7) < 2) continue;  // no fresh output
      Gate g;
      if ((type & 7) == G::ARITY_LIST)
        g.set_inputs(G::TGateType(type >> 3), x.data(), 5);
      else
        g = Gate(type, x[0], x[1], x[2], x[3]);
      fx.rec.forget();
      literal o = g.generate_SAT_raw(fx.solver, fx.group, G::PHASE_BOTH);
      ASSERT_FALSE(fx.rec.created.empty());
      // The first variable created is the gate's output.
      EXPECT_EQ(fx.rec.created[0], o.var());
      EXPECT_EQ(fx.rec.no_branch[o.var()], restrict_branching || G::output_is_non_branching(type)) << type;
    }
  }
}

// Through the real back end: an emitted gate's literal takes the gate's value under every input.
TEST(GateClauses, SolvedOutputsFollowTheInputs) {
  for (unsigned type : {20u, 44u, 67u, 92u}) {
    cnf_fixture fx;
    std::vector<literal> x = fx.fresh(4);
    Gate g(type, x[0], ~x[1], x[2], ~x[3]);
    // Read after construction, so `in` carries the complements of x1 and x3 that `eval` must
    // apply.
    std::vector<literal> in = inputs_of(g);
    // Emitted into the persistent group, so the gate's clauses survive the reallocations below.
    literal r = g.emit(fx.solver, clause_group::CLAUSE_GROUP_PERSISTENT, G::PHASE_BOTH);
    for (unsigned v = 0; v < 16; ++v) {
      // Reallocation drops the previous round's unit clauses. The returned group q receives this
      // round's input values.
      clause_group q = fx.solver.reallocate_clause_group(fx.solver.groups[1]);
      unsigned long assignment = 0;
      for (unsigned i = 0; i < 4; ++i) {
        fx.solver.add_clause((v >> i) & 1 ? x[i] : ~x[i], q);
        if ((v >> i) & 1) assignment |= 1ul << uint32_t(x[i].var());
      }
      ASSERT_TRUE(fx.solver.solve(true, true));
      EXPECT_EQ(fx.solver.get_lit_assignment(r), int(eval(type, in, assignment))) << type << " " << v;
    }
  }
}
