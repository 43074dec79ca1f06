// The checking problem: its groups, the option keys it reads, the three solving modes, the
// projection, solve_aux and the error level.
#include <gtest/gtest.h>

#include "check/check_fixtures.h"
#include "support/proc.h"
#include "support/written_text.h"

namespace {

// p* -> t1 -> q, p* -> t2 -> r: the configurations are {}, {e1} and {e2}.
struct choice2_fixture : ll_fixture {
  event *e1, *e2;
  choice2_fixture() {
    place *pp = p("p", 1), *q = p("q"), *r = p("r");
    transition *t1 = t("t1", {pp}, {q}), *t2 = t("t2", {pp}, {r});
    condition* c = b.initial(pp);
    e1 = b.event(t1, {c});
    e2 = b.event(t2, {c});
    b.finish();
  }
};

TEST(Problem, GroupsAreNamedByTheirIndexAndSizedByThePrefix) {
  choice2_fixture f;
  ll_problem problem(&f.prefix, problem_options());
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(problem.new_ec_group(), i);
    const ev_cond_group& g = *problem.groups[i];
    EXPECT_EQ(g.name, "ecg" + std::to_string(i));
    EXPECT_EQ(g.solver, problem.solver.get());
    EXPECT_EQ(g.num_events, 2u);
    EXPECT_EQ(g.num_conditions, 3u);
    EXPECT_EQ(g.num_places, 3u);
    EXPECT_EQ(g.num_transitions, 2u);
    EXPECT_EQ(g.num_signals, 0u);
    EXPECT_FALSE(g.no_branch);
  }
}

TEST(Problem, GenerateMakesGroupZeroOnlyWhenThereIsNone) {
  choice2_fixture f;
  ll_problem fresh(&f.prefix, problem_options());
  fresh.generate(PERSISTENT);
  ASSERT_EQ(fresh.groups.size(), 1u);
  EXPECT_EQ(fresh.groups[0]->name, "ecg0");
  // A group made before, with both events fixed in: the conflict makes the formula unsatisfiable.
  ll_problem preset(&f.prefix, problem_options(10));
  preset.new_ec_group();
  preset.groups[0]->set_lit(ev_cond_group::EV_LITS, 0, literal::LITERAL_TRUE);
  preset.groups[0]->set_lit(ev_cond_group::EV_LITS, 1, literal::LITERAL_TRUE);
  EXPECT_FALSE(preset.run_all());
  EXPECT_EQ(preset.groups.size(), 1u);
  EXPECT_TRUE(preset.solutions.empty());
}

TEST(Problem, RunAllStopsAtTheCap) {
  for (unsigned cap : {10u, 3u, 2u, 1u}) {
    choice2_fixture f;
    ll_problem problem(&f.prefix, problem_options(int(cap)));
    EXPECT_TRUE(problem.run_all());
    EXPECT_EQ(problem.solutions.size(), std::min(cap, 3u));
  }
}

TEST(Problem, SolveProblemChoosesTheMode) {
  choice2_fixture f;
  // All solutions win over the minimum cost.
  ll_problem all(&f.prefix, problem_options(5, 1));
  EXPECT_TRUE(all.solve_problem());
  EXPECT_EQ(all.solutions.size(), 3u);
  ll_problem one(&f.prefix, problem_options(0, 0));
  EXPECT_TRUE(one.solve_problem());
  EXPECT_EQ(one.solutions.size(), 1u);
  // A list that keeps only the last solution: run twice, one is left.
  EXPECT_TRUE(one.run());
  EXPECT_EQ(one.solutions.size(), 1u);
}

// A key that was never set is reported by name and read as 0.
TEST(Problem, MissingOptionKeysAreReportedByName) {
  struct row {
    const char* key;
    bool solve;
  } rows[] = {
      {"solver", false},  {"restrict_branching", false},  {"store_cnf_formula", false}, {"all_solutions", false},
      {"min_cost", true}, {"output_configurations", true}};
  for (const row& k : rows) {
    proc_result r = run_in_child([&] {
      choice2_fixture f;
      mc_opt all = problem_options(), o;
      for (const char* key :
           {"solver", "restrict_branching", "store_cnf_formula", "all_solutions", "min_cost", "output_configurations"})
        if (std::string(key) != k.key) o.set(key, all.get(key));
      ll_problem problem(&f.prefix, o);
      if (k.solve) problem.solve_problem();
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 2) << k.key;
    EXPECT_EQ(r.err, std::string("\nError: option \"") + k.key + "\" was read but never set\n") << k.key;
  }
}

TEST(Problem, NothingIsSolvedOnceTheErrorLevelIsTwo) {
  proc_result r = run_in_child([] {
    choice2_fixture f;
    ll_problem problem(&f.prefix, problem_options(10));
    Error("earlier");
    int before = problem.solver->backend->num_variables();
    bool found = problem.run() || problem.run_all();
    BitArray bits(1);
    lit_set cost;
    found = found || problem.solve_aux(cost, bits);
    // The formula was generated all the same.
    bool generated = problem.solver->backend->num_variables() > before;
    return !found && generated && problem.solutions.empty() ? 0 : 99;
  });
  EXPECT_EQ(r.status, 0);
}

TEST(Problem, ProjectionHoldsTheCreatedNonConstantEventLiterals) {
  choice2_fixture f;
  ll_problem problem(&f.prefix, problem_options());
  problem.new_ec_group();
  problem.new_ec_group();
  ev_cond_group &g0 = *problem.groups[0], &g1 = *problem.groups[1];
  lit_set out;
  out.append(literal::LITERAL_TRUE);  // emptied first
  problem.get_projection_literals(out);
  EXPECT_TRUE(out.empty());
  g0.set_lit(ev_cond_group::EV_LITS, 0, literal::LITERAL_FALSE);
  literal a = g0.get_lit(ev_cond_group::EV_LITS, 1);
  g1.peek_lit(ev_cond_group::EV_LITS, 0);
  problem.get_projection_literals(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], a);
  literal b = g1.get_lit(ev_cond_group::EV_LITS, 0);
  problem.get_projection_literals(out);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], b);
}

TEST(Problem, SolveAuxReplacesTheLastSolutionAndReadsTheCostBits) {
  choice2_fixture f;
  ll_problem problem(&f.prefix, problem_options(10));
  ASSERT_TRUE(problem.run());
  ev_cond_group& g = *problem.groups[0];
  literal e1 = g.get_lit(ev_cond_group::EV_LITS, 0);
  lit_set cost;
  cost.append(e1);
  cost.append(literal::LITERAL_TRUE);
  cost.append(literal::LITERAL_FALSE);
  BitArray bits(3);
  bits.set(2);
  problem.solver->add_clause(e1, clause_group::CLAUSE_GROUP_PERSISTENT);
  ASSERT_TRUE(problem.solve_aux(cost, bits));
  // The first solution is deleted (the leak checker sees it); its address may come back for the
  // new one, so only the contents tell them apart.
  ASSERT_EQ(problem.solutions.size(), 1u);
  EXPECT_EQ(solution_sets(problem)[0], event_set{1});
  EXPECT_TRUE(bits.test(0));
  EXPECT_TRUE(bits.test(1));
  EXPECT_FALSE(bits.test(2));
  // Unsatisfiable: nothing changes.
  solution* kept = problem.solutions[0];
  problem.solver->add_clause(~e1, clause_group::CLAUSE_GROUP_PERSISTENT);
  bits.set(2);
  EXPECT_FALSE(problem.solve_aux(cost, bits));
  EXPECT_EQ(problem.solutions.size(), 1u);
  EXPECT_EQ(problem.solutions[0], kept);
  EXPECT_TRUE(bits.test(2));
}

TEST(Problem, StatisticsPrintTheFormulaSize) {
  choice2_fixture f;
  ll_problem problem(&f.prefix, problem_options());
  problem.generate(PERSISTENT);
  std::string text = written_text([&](FILE* fp) { problem.print_statistics(fp); });
  const sat_wrapper& b = *problem.solver->backend;
  EXPECT_EQ(text, "\nOriginal Num Var/Cl/Lit\t\t\t" + std::to_string(b.num_variables()) + "/" +
                      std::to_string(b.num_clauses()) + "/" + std::to_string(b.num_literals()));
}

}  // namespace
