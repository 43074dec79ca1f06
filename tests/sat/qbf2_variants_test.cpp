#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gate_oracle.h"
#include "qbf2_instance.h"

using namespace qbf2_test;

namespace {

// n ESAT variables x, the first nu with USAT counterparts y.
struct fixed_model {
  SAT_solver esat, usat;
  lit_set x, y;

  fixed_model(unsigned kind, unsigned n, unsigned nu) : esat(kind, false, false), usat(kind, false, false) {
    esat.add_new_literals(x, n, false);
    usat.add_new_literals(y, nu, false);
  }
  // Fixes the model by unit clauses in a new group: x[i] gets bit i of values.
  void fix(unsigned values) {
    const clause_group g = esat.allocate_clause_group();
    for (unsigned i = 0; i < x.size(); ++i) esat.add_clause((values >> i) & 1 ? x[i] : ~x[i], g);
  }
  lit_set universals() const { return lit_set(x.data(), y.size()); }
  // Literal i of x, negated for i < 0 (-1 is ~x[0]).
  literal at(int i) const { return i < 0 ? ~x[-i - 1] : x[i]; }
};

std::set<uint32_t> as_set(const lit_set& s) { return std::set<uint32_t>(s.begin(), s.end()); }

// ---- hitting-set cover ----

TEST(QBF2HittingSet, CoverOfTheModel) {
  // x0..x2 universal, x3 x4 existential; x0 = 1, x1 = 1, x2 = 0, x3 = 0, x4 = 1; x5 is made after
  // the solve and has no value. A record is {literal indices}, -i-1 negated.
  struct record_case {
    const char* what;
    std::vector<std::vector<int>> records;
    std::vector<int> units;  // variables in unit_vars
    std::vector<int> cover;
  };
  const record_case cases[] = {
      {"held by existential literals", {{0, 4}, {1, -4}}, {}, {}},
      {"one true universal literal is a singleton", {{0, -2, 3}, {-3, 4}}, {}, {0}},
      {"a shared literal hits both", {{0, 1, 3}, {1, -3, 3}}, {}, {1}},
      {"a false universal literal does not count", {{-1, -2, 2}}, {}, {}},
      {"a one-literal record of the round", {{0}}, {}, {}},
      {"a one-literal record of a unit clause", {{0}}, {0}, {0}},
      {"an unassigned literal neither holds nor enters", {{0, 5}, {1, -6}}, {}, {0, 1}},
  };
  for (unsigned kind : kinds)
    for (const record_case& c : cases) {
      fixed_model m(kind, 5, 3);
      m.fix(0b10011);
      QBF2_solver_hitting_set q(&m.esat, &m.usat);
      q.add_uvars(m.universals(), m.y);
      ASSERT_TRUE(m.esat.solve(false, false));
      m.esat.add_new_literals(m.x, 1, false);
      for (const auto& r : c.records) {
        q.useful_clauses.append(literal(unsigned(r.size())));
        for (int i : r) q.useful_clauses.append(m.at(i));
      }
      for (int v : c.units) q.unit_vars.insert(m.x[v].var());
      lit_set cover;
      q.compute_universal_cover(cover);
      lit_set expected;
      for (int i : c.cover) expected.append(m.at(i));
      EXPECT_EQ(as_set(cover), as_set(expected)) << c.what << " kind " << kind;
      EXPECT_TRUE(q.hs.sets.empty() && q.hs.singletons.empty());
    }
}

TEST(QBF2HittingSet, BlockingClauseNegatesTheCounterparts) {
  for (unsigned kind : kinds) {
    fixed_model m(kind, 4, 3);
    recording_backend& rec = record(m.usat);
    QBF2_solver_hitting_set q(&m.esat, &m.usat);
    q.add_uvars(m.universals(), m.y);
    m.esat.add_clause(m.x[0], m.x[1], m.x[3], P);  // only x0 true
    m.esat.add_clause(~m.x[1], m.x[3], P);         // x1 false: true universal literal ~x1
    m.esat.add_clause(m.x[2], ~m.x[3], P);         // held by ~x3
    q.initialise();
    m.fix(0b0101);  // x0 = 1, x1 = 0, x2 = 1, x3 = 0
    ASSERT_TRUE(m.esat.solve(false, false));
    const unsigned len = QBF2_solver::total_blocking_clause_len;
    q.generate_USAT_constraint(m.usat.groups[1]);
    ASSERT_EQ(rec.clauses.size(), 1u);
    EXPECT_EQ(std::set<literal>(rec.clauses[0].lits.begin(), rec.clauses[0].lits.end()),
              (std::set<literal>{~m.y[0], m.y[1]}))
        << "kind " << kind;
    EXPECT_EQ(QBF2_solver::total_blocking_clause_len, len + 2);
  }
}

// ---- critical inputs ----

struct critical_harness {
  fixed_model m;
  QBF2_solver_non_critical_signals q;
  critical_harness(unsigned values) : m(1, 4, 0), q(&m.esat, &m.usat) {
    m.fix(values);
    EXPECT_TRUE(m.esat.solve(false, false));
    q.marked.resize(64);
  }
  lit_set critical(const Gate& g, unsigned marked_inputs) {
    q.marked.clear();
    for (unsigned i = 0; i < g.input_count(); ++i)
      if ((marked_inputs >> i) & 1) q.marked.set(g.input(i).var());
    lit_set out;
    q.get_critical_inputs(g, out);
    return out;
  }
};

// Inputs x0..x(n-1), some negated; for every model and every set of marked inputs, the critical
// inputs together with the marked ones must fix the gate's value: every assignment that agrees
// with the model on them gives the same value.
TEST(QBF2CriticalInputs, KeptInputsFixTheOutput) {
  struct shape {
    unsigned type;
    unsigned n;
  };
  const shape shapes[] = {{Gate::type_word(Gate::GATE_BUFFER, 1), 1}, {Gate::type_word(Gate::GATE_XOR, 3), 3},
                          {Gate::type_word(Gate::GATE_AND, 2), 2},    {Gate::type_word(Gate::GATE_AND, 4), 4},
                          {Gate::type_word(Gate::GATE_OR, 3), 3},     {Gate::type_word(Gate::GATE_SAME, 3), 3},
                          {Gate::type_word(Gate::GATE_MAJ, 3), 3},    {Gate::type_word(Gate::GATE_OR_XOR, 3), 3},
                          {Gate::type_word(Gate::GATE_ITE, 3), 3},    {Gate::type_word(Gate::GATE_MAJ_NEG, 3), 3},
                          {Gate::type_word(Gate::GATE_AND_EQ, 3), 3}, {Gate::type_word(Gate::GATE_IMP_XOR, 4), 4}};
  for (const shape& s : shapes)
    for (unsigned signs = 0; signs < (1u << s.n); signs += 3)
      for (unsigned values = 0; values < (1u << s.n); ++values) {
        critical_harness h(values);
        literal in[4];
        for (unsigned i = 0; i < s.n; ++i) in[i] = (signs >> i) & 1 ? ~h.m.x[i] : h.m.x[i];
        Gate g(s.type, in[0], s.n > 1 ? in[1] : in[0], s.n > 2 ? in[2] : in[0], s.n > 3 ? in[3] : in[0]);
        for (unsigned marked = 0; marked < (1u << s.n); ++marked) {
          lit_set crit = h.critical(g, marked);
          unsigned kept = marked;
          for (literal l : crit) kept |= 1u << (uint32_t(l.var()) - uint32_t(h.m.x[0].var()));
          const bool out = gate_oracle::eval(g, values);
          for (unsigned other = 0; other < (1u << s.n); ++other) {
            if (((other ^ values) & kept) != 0) continue;
            ASSERT_EQ(gate_oracle::eval(g, other), out)
                << gate_oracle::describe(g) << " values " << values << " marked " << marked << " critical "
                << crit.to_str() << " other " << other;
          }
        }
      }
}

TEST(QBF2CriticalInputs, CasesOfTheGates) {
  const Gate and3(Gate::type_word(Gate::GATE_AND, 3), 0, 2, 4);  // x0 & x1 & x2
  {
    critical_harness h(0b100);  // two false inputs: only the later
    EXPECT_EQ(h.critical(and3, 0).to_str(), "1");
    EXPECT_EQ(h.critical(and3, 0b001).to_str(), "");  // a false input is marked already
  }
  {
    critical_harness h(0b011);  // majority of two true and one false: the two true inputs
    const Gate maj(Gate::type_word(Gate::GATE_MAJ, 3), 0, 2, 4);
    EXPECT_EQ(as_set(h.critical(maj, 0)), (std::set<uint32_t>{0, 2}));
  }
  {
    critical_harness h(0b111);  // all three equal: any two
    const Gate maj(Gate::type_word(Gate::GATE_MAJ, 3), 0, 2, 4);
    EXPECT_EQ(h.critical(maj, 0).size(), 2u);
    EXPECT_EQ(h.critical(maj, 0b010).size(), 1u);
    EXPECT_EQ(h.critical(maj, 0b011).size(), 0u);
  }
  for (unsigned values = 0; values < 8; ++values) {  // an OR-XOR always needs its third input
    critical_harness h(values);
    const Gate ox(Gate::type_word(Gate::GATE_OR_XOR, 3), 0, 2, 4);
    for (unsigned marked = 0; marked < 8; ++marked) {
      lit_set c = h.critical(ox, marked);
      EXPECT_NE(std::find(c.begin(), c.end(), literal(4)), c.end()) << values << " " << marked;
    }
  }
}

// ---- circuit variants in whole solves ----

TEST(QBF2CriticalSignals, ClausesPastTheFacadeAreTheCircuitsOwn) {
  for (unsigned kind : kinds) {
    SAT_solver e(kind, false, false), u(kind, false, false);
    QBF2_solver_non_critical_signals q(&e, &u);
    q.prepare();
    lit_set x, y;
    e.add_new_literals(x, 2, false);
    u.add_new_literals(y, 2, false);
    const literal c[2] = {~x[0], ~x[1]};
    e.backend->add_clause(2, c, P);  // no primary output: nothing is followed
    u.add_clause(~y[0], ~y[1], P);
    q.add_uvars(x, y);
    const unsigned aux = QBF2_solver::slv_aux_calls;
    EXPECT_TRUE(q.solve());
    EXPECT_EQ(QBF2_solver::slv_aux_calls, aux + 2);  // the empty blocking clause ends it
    q.done();
    EXPECT_EQ(e.circuit, nullptr);
  }
}

TEST(QBF2CriticalSignals, UniversalsBehindUnusedGatesStayFree) {
  for (variant_kind v : {NON_CRITICAL, NON_CRITICAL_HS, NON_CRITICAL_HS_OPTPO})
    for (unsigned kind : kinds) {
      SAT_solver e(kind, false, false), u(kind, false, false);
      recording_backend& rec = record(u);
      std::unique_ptr<QBF2_solver> q = make_variant(v, &e, &u);
      q->prepare();
      lit_set x, y;
      e.add_new_literals(x, 4, false);  // u0 u1 u2 universal, e existential
      u.add_new_literals(y, 3, false);
      Gate g(Gate::type_word(Gate::GATE_AND, 2), x[0], x[1]);
      g.emit(e, P, Gate::PHASE_BOTH);  // nothing depends on it
      Gate h(Gate::type_word(Gate::GATE_XOR, 2), x[2], x[3]);
      e.add_clause(h.emit(e, P, Gate::PHASE_BOTH), P);
      q->add_uvars(lit_set(x.data(), 3), y);
      EXPECT_TRUE(q->solve());
      for (const auto& c : round_clauses(rec, u))
        for (literal l : c) EXPECT_EQ(l.var(), y[2].var()) << variant_name(v) << " kind " << kind;
      q->done();
    }
}

// For all u: MAJ(~u0, ~u1, ~u2) | u0, false at u = (0, 1, 1). In the model u = (0, 0, 0) the three
// inputs agree: keeping one of them does not keep the majority.
TEST(QBF2CriticalSignals, AgreeingMajorityInputsAreKeptInPairs) {
  instance q;
  q.nu = 3;
  q.gates.push_back({Gate::GATE_MAJ, {1, 3, 5}, Gate::PHASE_BOTH});
  q.esat.push_back({{6, 0}, false});
  const std::vector<bool> live(1, true);
  ASSERT_FALSE(brute_force(q, live));
  for (variant_kind v : {NON_CRITICAL, NON_CRITICAL_HS, NON_CRITICAL_HS_OPTPO})
    for (unsigned kind : kinds) {
      built b(kind, v, q);
      EXPECT_FALSE(b.qbf->solve()) << variant_name(v) << " kind " << kind;
    }
}

TEST(QBF2CompleteConstraint, EqualUniversalListsShareOneNorLiteral) {
  for (unsigned kind : kinds) {
    SAT_solver e(kind, false, false), u(kind, false, false);
    recording_backend& rec = record(u);
    QBF2_solver_complete_constraint q(&e, &u);
    lit_set x, y;
    e.add_new_literals(x, 4, false);  // u0 u1 universal, e0 e1 existential
    u.add_new_literals(y, 2, false);
    u.add_clause(y[0], P);
    u.add_clause(y[1], P);
    e.add_clause(~x[2], P);
    e.add_clause(~x[3], P);
    e.add_clause(x[0], x[1], x[2], P);
    e.add_clause(x[0], x[1], x[3], P);
    q.add_uvars(lit_set(x.data(), 2), y);
    EXPECT_TRUE(q.solve());
    const auto added = round_clauses(rec, u);
    ASSERT_EQ(added.size(), 3u) << "kind " << kind;  // (G | ~u0'), (G | ~u1'), (~G)
    ASSERT_EQ(added[2].size(), 1u);
    const literal nor = added[2][0];
    EXPECT_EQ(added[0], (std::vector<literal>{~nor, ~y[0]}));
    EXPECT_EQ(added[1], (std::vector<literal>{~nor, ~y[1]}));
  }
}

TEST(QBF2CompleteConstraint, ExistentiallyHeldModelGivesTheEmptyClause) {
  for (variant_kind v : {COMPLETE, UNIVERSAL_CIRCUIT})
    for (unsigned kind : kinds) {
      SAT_solver e(kind, false, false), u(kind, false, false);
      std::unique_ptr<QBF2_solver> q = make_variant(v, &e, &u);
      q->prepare();
      lit_set x, y;
      e.add_new_literals(x, 2, false);
      u.add_new_literals(y, 1, false);
      e.add_clause(x[1], P);
      e.add_clause(x[0], x[1], P);
      q->add_uvars(lit_set(x.data(), 1), y);
      const unsigned aux = QBF2_solver::slv_aux_calls;
      EXPECT_TRUE(q->solve());
      EXPECT_EQ(QBF2_solver::slv_aux_calls, aux + 2) << variant_name(v) << " kind " << kind;
      q->done();
    }
}

struct circuit_round {
  SAT_solver e, u;
  recording_backend& urec;
  QBF2_solver_universal_circuit q;
  lit_set x, y;
  circuit_round(unsigned kind, unsigned n, unsigned nu)
      : e(kind, false, false), u(kind, false, false), urec(record(u)), q(&e, &u) {
    q.prepare();
    e.add_new_literals(x, n, false);
    u.add_new_literals(y, nu, false);
    q.add_uvars(lit_set(x.data(), nu), y);
  }
  ~circuit_round() { q.done(); }
  literal emit(unsigned type, literal a, literal b, literal c = literal::LITERAL_FALSE) {
    Gate g(type, a, b, c);
    return g.emit(e, P, Gate::PHASE_BOTH);
  }
  void instantiate() {
    q.initialise();
    ASSERT_TRUE(e.solve(false, false));
    urec.forget();
    q.instantiate_new_circuit(u.groups[1]);
  }
};

TEST(QBF2UniversalCircuit, GateOutsideTheCircuitIsCopiedAsItsValue) {
  for (unsigned kind : kinds) {
    circuit_round r(kind, 3, 1);  // u, e0, e1
    r.e.add_clause(r.x[1], P);
    literal g = r.emit(Gate::type_word(Gate::GATE_OR, 2), r.x[1], r.x[2]);
    r.instantiate();
    EXPECT_EQ(r.q.uvar(g.var()), variable::VARIABLE_CONST);
    EXPECT_TRUE(r.q.negated.test(g.var()) != g.sign());  // true
    EXPECT_TRUE(r.urec.created.empty());
  }
}

TEST(QBF2UniversalCircuit, EqualCopiesShareOneLiteral) {
  for (unsigned kind : kinds) {
    circuit_round r(kind, 4, 2);  // u0, u1, e0, e1
    r.e.add_clause(r.x[2], P);
    r.e.add_clause(r.x[3], P);
    literal g1 = r.emit(Gate::type_word(Gate::GATE_AND, 3), r.x[0], r.x[1], r.x[2]);
    literal g2 = r.emit(Gate::type_word(Gate::GATE_AND, 3), r.x[0], r.x[1], r.x[3]);
    r.instantiate();
    EXPECT_EQ(r.urec.created.size(), 1u) << "kind " << kind;
    EXPECT_EQ(r.q.uvar(g1.var()), r.q.uvar(g2.var()));
    EXPECT_EQ(r.q.negated.test(g1.var()), r.q.negated.test(g2.var()));
  }
}

// Only universal values reach ESAT: a copy holds the previous model's existential values. For
// all u exists e: g = u ^ e and ~g, which e = u satisfies. The first model u' = 0 gives e = 0, the
// copy of g is u' ^ 0 = u' and the blocking clause u'. Under u' = 1 that copy is true, and handing
// it to ESAT as g's value would make the matrix unsatisfiable.
TEST(QBF2UniversalCircuit, GateCopiesAreNotTransferred) {
  for (unsigned kind : kinds) {
    SAT_solver e(kind, false, false), u(kind, false, false);
    recording_backend& erec = record(e);
    QBF2_solver_universal_circuit q(&e, &u);
    q.prepare();
    lit_set x, y;
    e.add_new_literals(x, 2, false);  // u universal, e existential
    u.add_new_literals(y, 1, false);
    Gate g(Gate::type_word(Gate::GATE_XOR, 2), x[0], x[1]);
    e.add_clause(~g.emit(e, P, Gate::PHASE_BOTH), P);
    q.add_uvars(lit_set(x.data(), 1), y);
    EXPECT_TRUE(q.solve()) << "kind " << kind;
    for (const auto& c : erec.clauses)
      if (c.group != P) {
        ASSERT_EQ(c.lits.size(), 1u);
        EXPECT_EQ(c.lits[0].var(), x[0].var()) << "kind " << kind;
      }
    q.done();
  }
}

// A gate emitted one way only does not fix its output, and ESAT's model may give it a value its
// function does not. For all u exists e1, e2: g and ~u, with g = AND(e1, e2) implied by its
// function, is false (u = 1 falsifies ~u); for all u exists e: g, with g = OR(u, e) implied by its
// function, is true (g = 1 is always allowed). Copied as its function, g disagreed with the model:
// the first answer came out true ("Oops"), the second solve went round for ever.
TEST(QBF2UniversalCircuit, GatesOfOnePhaseAreNotCopied) {
  struct fixture {
    const char* what;
    instance q;
    bool answer;
  };
  fixture cases[2] = {{"and", {}, false}, {"or", {}, true}};
  // Signals: u, e1, e2, g.
  cases[0].q.nu = 1;
  cases[0].q.ne = 2;
  cases[0].q.gates.push_back({Gate::GATE_AND, {2, 4}, Gate::PHASE_NEGATIVE});
  cases[0].q.esat = {{{6}, false}, {{1}, false}};
  // Signals: u, e, g.
  cases[1].q.nu = 1;
  cases[1].q.ne = 1;
  cases[1].q.gates.push_back({Gate::GATE_OR, {0, 2}, Gate::PHASE_NEGATIVE});
  cases[1].q.esat = {{{4}, false}};
  for (const fixture& f : cases) {
    ASSERT_EQ(brute_force(f.q, std::vector<bool>(f.q.esat.size(), true)), f.answer) << f.what;
    for (unsigned kind : kinds) {
      const std::string where = std::string(f.what) + " kind " + std::to_string(kind);
      built b(kind, UNIVERSAL_CIRCUIT, f.q);
      b.usat_solves->left = 100;
      ::testing::internal::CaptureStderr();
      const bool r = b.qbf->solve();
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_GT(b.usat_solves->left, 0u) << where << " goes round for ever";
      EXPECT_EQ(r, f.answer) << where;
      EXPECT_EQ(err.find("Oops"), std::string::npos) << where;
    }
  }
}

// The literals of NOR and gate copies are defined in the group of one solve, which that solve
// deletes: a later solve has to define them again. A literal remembered from an earlier solve is
// free in USAT, so the same universal assignment comes back for ever.
TEST(QBF2CompleteConstraint, CachedLiteralsAreDefinedAgainInEverySolve) {
  struct fixture {
    const char* what;
    variant_kind variant;
    bool gate;  // g = u0 | u1 and the clause (g); else the clauses (u0 | u1 | e0), (u0 | u1 | e1)
  };
  const fixture cases[] = {{"nor", COMPLETE, false}, {"nor", UNIVERSAL_CIRCUIT, false}, {"gate", UNIVERSAL_CIRCUIT, true}};
  for (const fixture& f : cases)
    for (unsigned kind : kinds) {
      const std::string where = std::string(f.what) + " " + variant_name(f.variant) + " kind " + std::to_string(kind);
      SAT_solver e(kind, false, false), u(kind, false, false);
      std::unique_ptr<QBF2_solver> q = make_variant(f.variant, &e, &u);
      q->prepare();
      lit_set x, y;
      e.add_new_literals(x, 4, false);  // u0 u1 universal, e0 e1 existential
      u.add_new_literals(y, 2, false);
      if (f.gate) {
        Gate g(Gate::type_word(Gate::GATE_OR, 2), x[0], x[1]);
        e.add_clause(g.emit(e, P, Gate::PHASE_BOTH), P);
        u.add_clause(y[0], y[1], P);
      } else {
        e.add_clause(~x[2], P);
        e.add_clause(~x[3], P);
        e.add_clause(x[0], x[1], x[2], P);
        e.add_clause(x[0], x[1], x[3], P);
        u.add_clause(y[0], P);
        u.add_clause(y[1], P);
      }
      q->add_uvars(lit_set(x.data(), 2), y);
      auto cap = std::make_unique<capped_backend>(std::move(u.backend), 40);
      capped_backend& rec = *cap;
      u.backend = std::move(cap);
      std::vector<size_t> defined;  // USAT variables made by each solve
      std::vector<unsigned> solves;
      for (unsigned round = 0; round < 3; ++round) {
        rec.forget();
        const unsigned left = rec.left;
        EXPECT_TRUE(q->solve()) << where;
        defined.push_back(rec.created.size());
        solves.push_back(left - rec.left);
      }
      EXPECT_GE(defined[0], 1u) << where;
      EXPECT_EQ(defined, std::vector<size_t>(3, defined[0])) << where;
      EXPECT_EQ(solves, std::vector<unsigned>(3, 2u)) << where;
      q->done();
    }
}

}  // namespace
