#include <gtest/gtest.h>

#include <random>

#include "qbf2_instance.h"

using namespace qbf2_test;

namespace {

struct counters {
  unsigned calls, main, aux, blocking;
  static counters now() {
    return {QBF2_solver::calls, QBF2_solver::slv_calls, QBF2_solver::slv_aux_calls,
            QBF2_solver::total_blocking_clause_len};
  }
};

std::vector<clause_group> groups_of(const SAT_solver& s) { return std::vector<clause_group>(s.groups.begin(), s.groups.end()); }

// One solve: the answer, the groups of both facades as they were, the counters' rule that a
// true answer ends with an unsatisfiable USAT solve and a false one with an unsatisfiable ESAT
// solve, and an end well before a thousand rounds (these instances have at most 16 universal
// assignments).
bool checked_solve(built& b, const std::string& where) {
  const std::vector<clause_group> eg = groups_of(b.esat), ug = groups_of(b.usat);
  const counters before = counters::now();
  b.usat_solves->left = 1000;
  const bool r = b.qbf->solve();
  EXPECT_GT(b.usat_solves->left, 0u) << where << "\n(goes round for ever)";
  const counters after = counters::now();
  EXPECT_EQ(groups_of(b.esat), eg) << where;
  EXPECT_EQ(groups_of(b.usat), ug) << where;
  EXPECT_EQ(after.calls, before.calls + 1) << where;
  EXPECT_EQ(after.aux - before.aux, after.main - before.main + (r ? 1 : 0)) << where;
  EXPECT_GE(after.aux - before.aux, 1u) << where;
  return r;
}

// Random instances, each solved three times: as built, with more clauses in the caller's group
// (and one more on the universal side), and with that group dropped.
void random_agreement(variant_kind v, bool one_way_gates, unsigned seed, unsigned rounds) {
  std::mt19937 rng(seed);
  for (unsigned round = 0; round < rounds; ++round) {
    instance q = random_instance(rng, one_way_gates);
    std::vector<clause_plan> extra;
    for (unsigned i = 0, n = 1 + rng() % 2; i < n; ++i) {
      instance more = random_instance(rng, false);
      clause_plan c;
      c.in_group = true;
      for (uint32_t l : more.esat[0].lits) c.lits.push_back(is_constant(l) ? l : l % (2 * q.signals()));
      extra.push_back(c);
    }
    std::vector<uint32_t> extra_u;
    for (uint32_t i = 0, n = 1 + rng() % 2; i < n; ++i) extra_u.push_back(uint32_t(rng() % (2 * (q.nu + q.ny))));
    for (unsigned kind : kinds) {
      const std::string where = std::string(variant_name(v)) + " kind " + std::to_string(kind) + " round " +
                                std::to_string(round) + "\n" + describe(q);
      instance now = q;
      built b(kind, v, now);
      std::vector<bool> live(now.esat.size(), true);
      ASSERT_EQ(checked_solve(b, where), brute_force(now, live)) << where;

      for (const clause_plan& c : extra) {
        now.esat.push_back(c);
        live.push_back(true);
        b.add_esat_clause(c);
      }
      now.usat.push_back(extra_u);
      b.add_usat_clause(extra_u);
      ASSERT_EQ(checked_solve(b, where + "\n(more clauses)"), brute_force(now, live)) << where << "\n(more clauses)";

      b.esat.reallocate_clause_group(b.esat.groups[1]);
      for (size_t c = 0; c < now.esat.size(); ++c)
        if (now.esat[c].in_group) live[c] = false;
      ASSERT_EQ(checked_solve(b, where + "\n(group dropped)"), brute_force(now, live))
          << where << "\n(group dropped)";
    }
  }
}

TEST(QBF2Random, HittingSetAgreesWithBruteForce) { random_agreement(HITTING_SET, true, 11, 60); }
TEST(QBF2Random, NonCriticalSignalsAgreeWithBruteForce) { random_agreement(NON_CRITICAL, true, 12, 60); }
TEST(QBF2Random, NonCriticalSignalsHittingSetAgreesWithBruteForce) {
  random_agreement(NON_CRITICAL_HS, true, 13, 60);
}
TEST(QBF2Random, NonCriticalSignalsPrimaryOutputsAgreeWithBruteForce) {
  random_agreement(NON_CRITICAL_HS_OPTPO, true, 14, 60);
}
TEST(QBF2Random, CompleteConstraintAgreesWithBruteForce) { random_agreement(COMPLETE, true, 15, 60); }
TEST(QBF2Random, UniversalCircuitAgreesWithBruteForce) { random_agreement(UNIVERSAL_CIRCUIT, false, 16, 60); }
// Gates emitted one way only leave their outputs free in one direction: those are not copied.
TEST(QBF2Random, UniversalCircuitWithOneWayGatesAgreesWithBruteForce) {
  random_agreement(UNIVERSAL_CIRCUIT, true, 17, 120);
}

}  // namespace

namespace {

// A reference refinement: the blocking clause excludes exactly the current universal assignment.
class block_assignment : public QBF2_solver {
 public:
  using QBF2_solver::QBF2_solver;
  unsigned generated = 0;
  void generate_USAT_constraint(clause_group g) override {
    ++generated;
    lit_set clause;
    for (unsigned v = 0; v < uvars.size(); ++v)
      if (is_universal(v)) clause.append(literal(uvars[v], esat->get_var_assignment(v) == 1));
    usat->backend->add_clause(clause.size(), clause.data(), g);
  }
};

// One universal variable x with counterpart y. An unsatisfiable USAT ends after its first solve
// with the answer true; an ESAT that the first USAT model does not extend ends after one solve of
// each with the answer false and no blocking clause.
TEST(QBF2Loop, AnswersOfTheFirstRound) {
  struct first_round {
    const char* what;
    std::vector<int> esat_units, usat_units;  // +1 x / y, -1 its negation
    bool answer;
    unsigned usat_solves, esat_solves;
  };
  const first_round cases[] = {
      {"USAT unsatisfiable", {}, {1, -1}, true, 1, 0},
      {"first model has no extension", {1}, {-1}, false, 1, 1},
  };
  for (const first_round& c : cases)
    for (unsigned kind : kinds) {
      SAT_solver e(kind, false, false), u(kind, false, false);
      block_assignment q(&e, &u);
      lit_set x, y;
      e.add_new_literals(x, 1, false);
      u.add_new_literals(y, 1, false);
      for (int s : c.esat_units) e.add_clause(s > 0 ? x[0] : ~x[0], P);
      for (int s : c.usat_units) u.add_clause(s > 0 ? y[0] : ~y[0], P);
      q.add_uvars(x, y);
      const counters before = counters::now();
      EXPECT_EQ(q.solve(), c.answer) << c.what << " kind " << kind;
      const counters after = counters::now();
      EXPECT_EQ(after.aux - before.aux, c.usat_solves) << c.what;
      EXPECT_EQ(after.main - before.main, c.esat_solves) << c.what;
      EXPECT_EQ(after.calls, before.calls + 1);
      EXPECT_EQ(q.generated, 0u) << c.what;
    }
}

TEST(QBF2Loop, WithoutUniversalVariablesNothingIsTransferred) {
  for (unsigned kind : kinds) {
    SAT_solver e(kind, false, false), u(kind, false, false);
    recording_backend& rec = record(e);
    QBF2_solver_hitting_set q(&e, &u);
    lit_set x;
    e.add_new_literals(x, 2, false);
    e.add_clause(x[0], x[1], P);
    u.add_new_literals(x, 1, false);
    EXPECT_TRUE(q.solve());  // the first blocking clause is empty
    EXPECT_TRUE(round_clauses(rec, e).empty());
    EXPECT_EQ(q.useful_clauses.size(), 0u);
  }
}

// A back end that leaves one variable unassigned in every model.
class unassigning_backend : public recording_backend {
 public:
  unassigning_backend(std::unique_ptr<sat_wrapper> w, variable hidden) : recording_backend(std::move(w)), hidden(hidden) {}
  int get_var_assignment(variable v) const override {
    return v == hidden ? -1 : recording_backend::get_var_assignment(v);
  }
  variable hidden;
};

// One transfer after a USAT solve: the unit clauses it adds to a fresh ESAT group.
std::vector<std::vector<literal>> transferred(QBF2_solver& q, recording_backend& rec) {
  EXPECT_TRUE(q.usat->solve(false, false));
  rec.forget();
  q.transfer_USAT_assignment_to_ESAT(q.esat->allocate_clause_group());
  return rec.clause_lits();
}

// x0's counterpart is true in USAT's model but reported unassigned: false. x1's is true. x2's
// entry is a constant, which stands for no USAT variable: nothing.
TEST(QBF2Loop, TransferOfTheUniversalValues) {
  for (unsigned kind : kinds) {
    SAT_solver e(kind, false, false), u(kind, false, false);
    recording_backend& rec = record(e);
    block_assignment q(&e, &u);
    lit_set x, y;
    e.add_new_literals(x, 3, false);
    u.add_new_literals(y, 3, false);
    for (literal l : y) u.add_clause(l, P);
    u.backend = std::make_unique<unassigning_backend>(std::move(u.backend), y[0].var());
    q.add_uvars(x, y);
    q.uvars[x[2].var()] = variable::VARIABLE_CONST;
    EXPECT_EQ(transferred(q, rec), (std::vector<std::vector<literal>>{{~x[0]}, {x[1]}})) << "kind " << kind;
  }
}

TEST(QBF2Loop, UnsatisfiableMatrixKeepsTheLoneEmptyRecord) {
  SAT_solver e(1, false, false), u(1, false, false);
  QBF2_solver_hitting_set q(&e, &u);
  lit_set x, y;
  e.add_new_literals(x, 1, false);
  u.add_new_literals(y, 1, false);
  e.add_clause(x[0], P);
  e.add_clause(lit_set(), e.groups[1]);
  q.add_uvars(x, y);
  EXPECT_FALSE(q.solve());
  ASSERT_EQ(q.useful_clauses.size(), 1u);
  EXPECT_EQ(uint32_t(q.useful_clauses[0]), 0u);
}

TEST(QBF2Loop, PrintsTheUniversalAssignment) {
  SAT_solver e(1, false, false), u(1, false, false);
  block_assignment q(&e, &u);
  lit_set x, y;
  e.add_new_literals(x, 3, false);
  u.add_new_literals(y, 2, false);
  u.add_clause(y[0], P);
  u.add_clause(~y[1], P);
  q.add_uvars(lit_set(x.data() + 1, 2), y);
  q.uvars.append(variable::VARIABLE_CONST);
  ASSERT_TRUE(u.solve(false, false));
  testing::internal::CaptureStderr();
  q.print_USAT_assignment();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nUSAT Assignment: 1(0)=1 2(1)=0 3(CONST)");
}

TEST(QBF2Loop, StatisticsLines) {
  struct saved {
    unsigned aux = QBF2_solver::slv_aux_calls, len = QBF2_solver::total_blocking_clause_len;
    ~saved() {
      QBF2_solver::slv_aux_calls = aux;
      QBF2_solver::total_blocking_clause_len = len;
    }
  } keep;
  auto average = [] {
    std::string t = QBF2_solver::statistics_text();
    return t.substr(t.rfind(": ") + 2);
  };
  QBF2_solver::total_blocking_clause_len = 7;
  QBF2_solver::slv_aux_calls = 1;
  EXPECT_EQ(average(), "0.00");
  QBF2_solver::slv_aux_calls = 3;
  EXPECT_EQ(average(), "3.50");
  const std::string t = QBF2_solver::statistics_text();
  EXPECT_EQ(t.find("\n 2QBF main/aux/total time: "), 0u);
  EXPECT_NE(t.find("\n 2QBF qbf/main/aux calls: "), std::string::npos);
  EXPECT_NE(t.find("/3\n Average blocking clause length: 3.50"), std::string::npos);
}

// ESAT = {e (a unit of the caller's group), (~e | u)}, USAT = {(u' | y')}: the model u' = 0 of
// USAT has no extension. u is implied by the caller's unit; the blocking clause must still name it.
TEST(QBF2Loop, ImpliedUniversalUnitIsFalseForEveryVariant) {
  for (variant_kind v : all_variants)
    for (unsigned kind : kinds) {
      SAT_solver e(kind, false, false), u(kind, false, false);
      std::unique_ptr<QBF2_solver> q = make_variant(v, &e, &u);
      q->prepare();
      lit_set ev, uv;
      e.add_new_literals(ev, 2, false);  // e, u
      u.add_new_literals(uv, 2, false);  // u', y'
      e.add_clause(ev[0], e.groups[1]);
      e.add_clause(~ev[0], ev[1], P);
      u.add_clause(uv[0], uv[1], P);
      q->add_uvars(lit_set(ev.data() + 1, 1), uv);
      const counters before = counters::now();
      EXPECT_FALSE(q->solve()) << variant_name(v) << " kind " << kind;
      // Both back ends offer u' = 1 first, which extends: the blocking clause of that round has
      // to keep u' = 0 open.
      EXPECT_EQ(counters::now().aux - before.aux, 2u) << variant_name(v) << " kind " << kind;
      q->done();
    }
}

}  // namespace
