/*
 * Exercises the SAT_solver facade against a real back end and against fixed_answer_backend, which
 * answers every solve with a chosen code. Tests that expect warnings or errors run in a child
 * through run_in_child, so the exit status carries error_level and the captured stderr carries the
 * exact message text. Clause groups are checked through the three standing slots a new facade
 * holds, their reallocation and deletion, and reset. The dump tests switch into a temporary
 * directory with in_temp_dir, read formula.cnf back through parse_dimacs, and check its answer
 * with a fresh facade and with CaDiCaL.
 */
#include "sat/sat_solver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cadical.hpp>
#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "core/error.h"
#include "sat/group_formula.h"
#include "support/proc.h"
#include "support/sat_names.h"
#include "support/written_text.h"

namespace {

// A back end that answers every solve with a fixed code after a short pause.
class fixed_answer_backend : public sat_wrapper {
 public:
  // Ignores every clause; variables and groups are plain counters starting at zero, so
  // num_variables still reports how many were made.
  explicit fixed_answer_backend(int code) : code(code) {}
  variable new_variable(bool) override { return vars++; }
  void set_frozen(variable, bool) override {}
  void thaw() override {}
  clause_group new_clause_group() override { return groups++; }
  void delete_clause_group(clause_group) override {}
  void add_clause(unsigned, const literal*, clause_group) override {}
  void simplify_instance(bool) override {}
  variables_iterator_info* variables_begin() override { return nullptr; }
  clauses_iterator_info* clauses_begin() override { return nullptr; }
  void get_unit_clauses(lit_set& s) const override { s.clear(); }
  void get_active_clauses(lit_set& s) override { s.clear(); }
  void reset() override {}
  // The 300 microsecond pause gives each solve a measurable time; the timing tests require at
  // least 0.0003 seconds per call.
  int solve(bool, bool) override {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    return code;
  }
  int get_var_assignment(variable) const override { return -1; }
  int num_variables() const override { return int(vars); }
  int num_clauses() const override { return 0; }
  int num_literals() const override { return 0; }

 private:
  int code;
  unsigned vars = 0;
  int groups = 0;
};

// Runs fn with the working directory switched to a fresh temporary one.
template <class F>
void in_temp_dir(const temp_dir& d, F&& fn) {
  // getcwd fails, and the assertion ends the test, if the current path does not fit in 4096 bytes.
  // An assertion failing inside fn only returns from fn, so the old directory is still restored
  // afterwards.
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  ASSERT_EQ(chdir(d.path().c_str()), 0);
  fn();
  ASSERT_EQ(chdir(old), 0);
}

// A DIMACS text: its header counts and clauses, or failure on anything malformed.
struct dimacs {
  // -1 stays in both counts when the header could not be read.
  int vars = -1, clauses = -1;
  std::vector<std::vector<int>> lines;
};
bool parse_dimacs(const std::string& text, dimacs& out) {
  std::istringstream in(text);
  std::string p, cnf;
  // The first four tokens must be exactly "p cnf V C"; anything else fails.
  if (!(in >> p >> cnf >> out.vars >> out.clauses) || p != "p" || cnf != "cnf") return false;
  std::vector<int> c;
  int x;
  // Each 0 closes a clause, and a literal whose variable exceeds the header's count fails.
  // Example: "p cnf 2 2\n2 0\n1 0\n" gives lines {{2}, {1}}.
  while (in >> x) {
    if (x == 0) {
      out.lines.push_back(c);
      c.clear();
    } else {
      if (std::abs(x) > out.vars) return false;
      c.push_back(x);
    }
  }
  // Succeeds only if reading stopped at the end of the text rather than on a non-numeric token,
  // and no clause is left without its closing 0. The header's clause count is not checked here;
  // callers compare it with lines.size().
  return in.eof() && c.empty();
}

// DIMACS variable v maps to the v-th new literal and a negative number to its negation; every
// clause goes into the permanent group P.
bool dump_answer_of_fresh_solver(const dimacs& d) {
  SAT_solver fresh(1, false, false);
  std::vector<literal> lits;
  for (int v = 0; v < d.vars; ++v) lits.push_back(fresh.new_literal(false));
  for (const std::vector<int>& c : d.lines) {
    lit_set s;
    for (int x : c) s.append(x > 0 ? lits[x - 1] : ~lits[-x - 1]);
    fresh.add_clause(s, P);
  }
  return fresh.solve(true, true);
}

}  // namespace

// Kind 7 falls back to kind 1 with one warning, so the child exits with error_level 1; 99 flags a
// wrong fallback. The second child must stay silent and keep restrict_branching, or 50 is added to
// its status.
TEST(SatSolver, UnknownKindWarnsAndUsesTheDefault) {
  proc_result r = run_in_child([] {
    SAT_solver s(7, false, false);
    if (s.solver_kind != 1 || s.uses_zchaff || !dynamic_cast<sat_wrapper*>(s.backend.get())) return 99;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nWarning: there is no SAT solver 7; the default SAT solver is used\n");
  proc_result quiet = run_in_child([] {
    SAT_solver s(1, true, false);
    return int(error_level(0)) + (s.restrict_branching ? 0 : 50);
  });
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

// A new facade numbers its standing groups 0, 1, 2 in slots 0 to 2. Reallocating slot 1 gives the
// next number, 3, and drops the old group's clauses, so ~x in g1 no longer conflicts with x in n1.
TEST(SatSolver, StandingGroupsAndReallocation) {
  SAT_solver s(1, false, false);
  ASSERT_EQ(s.groups.size(), 3u);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(int(s.groups[i]), int(i));
  clause_group g1 = s.groups[1];
  literal x = s.new_literal(false);
  s.add_clause(~x, g1);
  clause_group n1 = s.reallocate_clause_group(g1);
  EXPECT_EQ(int(n1), 3);
  EXPECT_EQ(s.groups[1], n1);
  s.add_clause(x, n1);
  EXPECT_TRUE(s.solve(true, true));  // the unit of the old slot-1 group is gone
  // Deleting a group leaves its slot uninitialized, and the next allocation appends group 4 as a
  // fourth slot.
  s.delete_clause_group(s.groups[0]);
  EXPECT_EQ(s.groups[0], clause_group::CLAUSE_GROUP_UNINITIALIZED);
  EXPECT_EQ(s.allocate_clause_group(), clause_group(4));
  EXPECT_EQ(s.groups.size(), 4u);

  // reset restores the three standing groups with numbers 0 to 2 and empties the back end.
  s.reset();
  ASSERT_EQ(s.groups.size(), 3u);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(int(s.groups[i]), int(i));
  EXPECT_EQ(s.backend->num_variables(), 0);
}

// A group not in the list used to be written into slot -1.
TEST(SatSolver, GroupNotInTheListIsAnError) {
  // Both an unknown group 9 and the uninitialized group each give one error while the list and the
  // unit x in group 2 stay as they were; status 2 is error_level after errors.
  for (bool reallocate : {false, true}) {
    proc_result r = run_in_child([&] {
      SAT_solver s(1, false, false);
      literal x = s.new_literal(false);
      s.add_clause(x, s.groups[2]);
      clause_group got = clause_group(77);
      if (reallocate)
        got = s.reallocate_clause_group(clause_group(9));
      else
        s.delete_clause_group(clause_group(9));
      s.delete_clause_group(clause_group::CLAUSE_GROUP_UNINITIALIZED);
      bool unchanged = s.groups.size() == 3 && s.groups[2] == clause_group(2) &&
                       (!reallocate || got == clause_group::CLAUSE_GROUP_UNINITIALIZED);
      bool kept = s.solve(true, true) && s.get_lit_assignment(x) == 1;
      return unchanged && kept ? int(error_level(0)) : 99;
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "\nError: clause group 9 is not in the solver's group list\n"
              "\nError: clause group -1 is not in the solver's group list\n");
  }
}

// Folding is done by the facade: a TRUE literal or a complementary pair drops the clause, and
// FALSE or repeated literals are removed. Of the five additions only the unit x3 and (x4 | x5)
// reach the back end.
TEST(SatSolver, ClausesAreFoldedBeforeTheyReachTheBackEnd) {
  SAT_solver s(1, false, false);
  lit_set x;
  s.add_new_literals(x, 10, false);
  clause_group g = s.groups[1];
  s.add_clause(x[0], T, g);             // dropped
  s.add_clause(x[1], ~x[1], x[2], g);   // dropped
  s.add_clause(x[3], F, x[3], g);       // the unit x3
  s.add_clause({x[4], x[5], F, x[4]}, g);
  lit_set ten(x);
  ten.append(F);
  s.add_clause(ten, P);  // the long path: scratch_set
  EXPECT_EQ(ten.size(), 11u);
  EXPECT_EQ(s.backend->num_clauses(), 2);
  lit_set units;
  s.backend->get_unit_clauses(units);
  EXPECT_EQ(units.to_str(), "3");
  lit_set rec;
  s.backend->get_active_clauses(rec);
  std::vector<cnf_clause> expect = {{x[3]}, {x[4], x[5]}};
  EXPECT_EQ(listing_clauses(rec), expect);  // the long clause is satisfied by x3
  // Two FALSE literals fold to the empty clause in g, which keeps the formula unsatisfiable until
  // g is deleted.
  s.add_clause(F, F, g);
  EXPECT_FALSE(s.solve(true, true));
  s.delete_clause_group(g);
  EXPECT_TRUE(s.solve(true, true));
}

TEST(SatSolver, UnitClausesWithConstants) {
  SAT_solver s(1, false, false);
  literal a = s.new_literal(false), b = s.new_literal(false);
  literal lits[] = {a, F, ~b};
  s.add_unit_clauses(3, lits, s.groups[1], true);  // not-a, FALSE negated is skipped, b
  ASSERT_TRUE(s.solve(true, true));
  EXPECT_EQ(s.get_lit_assignment(a), 0);
  EXPECT_EQ(s.get_lit_assignment(~a), 1);
  EXPECT_EQ(s.get_lit_assignment(b), 1);
  EXPECT_EQ(s.get_lit_assignment(T), 1);
  EXPECT_EQ(s.get_lit_assignment(F), 0);
  literal t[] = {T};
  // Not negated, TRUE is a satisfied unit and adds nothing.
  s.add_unit_clauses(1, t, s.groups[2], false);
  EXPECT_TRUE(s.solve(true, true));
  s.add_unit_clauses(1, t, s.groups[2], true);  // negated TRUE: the empty clause
  EXPECT_FALSE(s.solve(true, true));
  // After an unsatisfiable solve the variable reads as -1, no value.
  EXPECT_EQ(s.get_var_assignment(a.var()), -1);
}

// An uninitialized literal in any of the three add paths (short clause, unit clauses, long set) is
// reported and the clause dropped, so the back end holds no clause and the formula stays
// satisfiable.
TEST(SatSolver, UninitializedLiteralNeverReachesTheBackEnd) {
  proc_result r = run_in_child([] {
    SAT_solver s(1, false, false);
    literal a = s.new_literal(false);
    s.add_clause(a, U, P);
    s.add_unit_clauses(1, &U, s.groups[1], false);
    lit_set big;
    s.add_new_literals(big, 9, false);
    big.append(U);
    s.add_clause(big, P);
    if (s.backend->num_clauses() != 0 || !s.solve(true, true)) return 99;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\nError: uninitialized literal in the clause 0 UNINIT; the clause is not added\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("\nError: uninitialized literal in the clause UNINIT; the clause is not added\n"),
            std::string::npos)
      << r.err;
}

// Back-end codes 2, 3 and 4 each map to one error and a false answer; code 0 is a plain
// unsatisfiable answer with no message. In every case the back end's pause must still be added to
// tot_SAT_time.
TEST(SatSolver, BackEndFailuresAreErrorsAndStillTimed) {
  struct row {
    int code;
    const char* err;
  } rows[] = {{2, "\nError: SAT solver timeout\n"},
              {3, "\nError: memory overflow\n"},
              {4, "\nError: error while solving a SAT instance\n"},
              {0, ""}};
  for (const row& c : rows) {
    proc_result r = run_in_child([&] {
      SAT_solver s(1, false, false);
      s.backend = std::make_unique<fixed_answer_backend>(c.code);
      double before = SAT_solver::tot_SAT_time.total_seconds();
      bool answer = s.solve(true, true);
      double spent = SAT_solver::tot_SAT_time.total_seconds() - before;
      if (answer || spent < 0.0003) return 99;
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, c.code ? 2 : 0) << c.code;
    EXPECT_EQ(r.err, c.err);
  }
}

// The check runs against the last model: a clause over a variable without a value is not a
// failure, while a clause false under the model is.
TEST(SatSolver, VerificationChecksTheModelAgainstTheClauses) {
  proc_result r = run_in_child([] {
    SAT_solver s(1, false, false);
    literal a = s.new_literal(false), b = s.new_literal(false);
    s.add_clause(a, b, P);
    if (!s.solve(true, true)) return 98;
    s.verify_solution();
    literal c = s.new_literal(false);
    s.add_clause(c, s.groups[1]);  // c has no value yet: not a failure
    s.verify_solution();
    if (error_level(0) != 0) return 97;
    // The model stays while the formula changes: a clause it violates fails the check.
    literal t = s.get_lit_assignment(a) ? ~a : a, u = s.get_lit_assignment(b) ? ~b : b;
    s.add_clause(t, u, P);
    s.verify_solution();
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: verification of a satisfiable solution failed\n");
}

TEST(SatSolver, PrintedAssignmentAndStatistics) {
  SAT_solver s(1, false, false);
  literal a = s.new_literal(false), b = s.new_literal(false);
  s.add_clause(a, P);
  s.add_clause(~a, ~b, P);
  s.add_clause(a, b, s.groups[1]);  // a selector: variable 2
  ASSERT_TRUE(s.solve(true, true));
  s.new_literal(false);
  // Variables print as index=value; variable 3, made after the solve, prints ?.
  EXPECT_EQ(written_text([&](FILE* f) { s.print_SAT_assignment(f); }), "\nSolution found: 0=1 1=0 2=0 3=?\n");
  // The variable count of 4 covers a, b, the selector and the literal made after the solve.
  EXPECT_EQ(written_text([&](FILE* f) { s.print_formula_statistics(f); }),
            "Original Num Var/Cl/Lit\t\t\t4/2/5");
}

// Eighty random formulas, alternating kinds 0 and 1, with dumping on. Each solve must match the
// satisfiability of group_formula's live groups, and each dump must be well-formed DIMACS whose
// variable count equals the back end's and whose answer agrees with a fresh facade and with
// CaDiCaL.
TEST(SatSolver, FormulaDumpIsValidDimacsWithTheLiveAnswer) {
  temp_dir d;
  std::mt19937 rng(77);
  in_temp_dir(d, [&] {
    for (int round = 0; round < 80; ++round) {
      SAT_solver s(round % 2, false, true);  // zChaff and the default in turn
      unsigned n = 2 + rng() % 10;
      lit_set x;
      s.add_new_literals(x, n, false);
      group_formula ref;
      for (unsigned i = 0; i < 3; ++i) ref.live[s.groups[i]] = true;
      unsigned m = 2 + rng() % (3 * n);
      for (unsigned k = 0; k < m; ++k) {
        // About one clause in three goes to P, the rest to a random standing group.
        clause_group g = rng() % 3 ? s.groups[rng() % 3] : P;
        cnf_clause c;
        lit_set lits;
        for (unsigned len = 1 + rng() % 3, i = 0; i < len; ++i) {
          literal l = rng() % 2 ? x[rng() % n] : ~x[rng() % n];
          lits.append(l);
          c.push_back(l);
        }
        s.add_clause(lits, g);
        ref.add(g, c);
      }
      // Half the time slot 1 is deleted, and the solve and dump answers must then ignore that
      // group's clauses.
      if (rng() % 2) {
        ref.remove(s.groups[1]);
        s.delete_clause_group(s.groups[1]);
      }
      bool live = cnf_satisfiable(ref.live_cnf(n + 1));  // zChaff numbers from 1
      ASSERT_EQ(s.solve(true, true), live) << round;
      dimacs dump;
      std::string text = d.read("formula.cnf");
      ASSERT_TRUE(parse_dimacs(text, dump)) << text;
      EXPECT_EQ(dump.vars, s.backend->num_variables());
      EXPECT_EQ(dump.clauses, int(dump.lines.size()));
      EXPECT_EQ(dump_answer_of_fresh_solver(dump), live) << text;
      CaDiCaL::Solver check;
      check.set("quiet", 1);
      int vars = 0;
      EXPECT_EQ(check.read_dimacs("formula.cnf", vars, 1), nullptr) << text;
      // CaDiCaL returns 10 for satisfiable and 20 for unsatisfiable.
      EXPECT_EQ(check.solve(), live ? 10 : 20);
    }
  });
}

TEST(SatSolver, DumpNumbersTheFirstVariableOne) {
  temp_dir d;
  in_temp_dir(d, [&] {
    SAT_solver s(1, false, true);
    literal a = s.new_literal(false), b = s.new_literal(false);
    s.add_clause(a, ~b, P);
    s.add_clause(b, s.groups[0]);
    EXPECT_TRUE(s.solve(true, true));
    EXPECT_EQ(d.read("formula.cnf"), "p cnf 2 2\n2 0\n1 0\n");  // b assumed, a implied
  });
}

// formula.cnf is made a directory, so opening it for output fails: only a warning (status 1), and
// the solve still answers. The child returns to / before its temporary directory goes out of
// scope.
TEST(SatSolver, UnwritableDumpIsAWarningAndSolvingGoesOn) {
  proc_result r = run_in_child([] {
    temp_dir d;
    if (mkdir(d.file("formula.cnf").c_str(), 0700) != 0 || chdir(d.path().c_str()) != 0) return 98;
    SAT_solver s(1, false, true);
    s.add_clause(s.new_literal(false), P);
    bool ok = s.solve(true, true);
    if (chdir("/") != 0) return 97;
    return ok ? int(error_level(0)) : 99;
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nWarning: cannot open \"formula.cnf\" for output\n");
}

// Eight facades solving and dumping at once: every addition to the shared time total arrives,
// and the dump on disk is always one whole file.
TEST(SatSolver, ConcurrentSolvesShareTheTimeTotalAndDumpWholeFiles) {
  temp_dir d;
  in_temp_dir(d, [&] {
    const int threads = 8, solves = 20;
    double before = SAT_solver::tot_SAT_time.total_seconds();
    std::vector<std::thread> pool;
    std::atomic<int> wrong{0};
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        // slow only adds 300 microseconds per solve to the shared total, while s has dumping on
        // and writes formula.cnf.
        SAT_solver slow(1, false, false);
        slow.backend = std::make_unique<fixed_answer_backend>(1);
        SAT_solver s(1, false, true);
        lit_set x;
        s.add_new_literals(x, 4 + t, false);
        for (unsigned i = 0; i + 1 < x.size(); ++i) s.add_clause(~x[i], x[i + 1], P);
        for (int k = 0; k < solves; ++k) {
          if (!slow.solve(true, true)) ++wrong;
          // The all-false assignment satisfies the chain and every added clause, so each solve of
          // s must succeed.
          s.add_clause(x[k % x.size()], ~x[(k + 1) % x.size()], s.groups[1]);
          if (!s.solve(true, true)) ++wrong;
        }
      });
    std::atomic<bool> done{false};
    // The reader only counts a text that is non-empty yet malformed or short of its header's
    // clause count, so an empty read is not an error.
    std::thread reader([&] {
      while (!done) {
        std::string text = read_file(d.file("formula.cnf"));
        dimacs dump;
        if (!text.empty() && (!parse_dimacs(text, dump) || dump.clauses != int(dump.lines.size()))) ++wrong;
      }
    });
    for (std::thread& th : pool) th.join();
    done = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    // 8 threads times 20 solves times 0.0003 seconds: at least 0.048 seconds from the slow facades
    // alone.
    EXPECT_GE(SAT_solver::tot_SAT_time.total_seconds() - before, threads * solves * 0.0003);
    dimacs dump;
    ASSERT_TRUE(parse_dimacs(d.read("formula.cnf"), dump));
    EXPECT_EQ(dump.clauses, int(dump.lines.size()));
  });
}
