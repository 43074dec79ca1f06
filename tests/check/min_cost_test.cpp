// The minimum-cost search: least configurations against the oracle, the bit-by-bit lowering and
// the number of solves it makes, and prefixes with nothing to count.
#include <gtest/gtest.h>

#include "check/count_support.h"
#include "support/proc.h"

namespace {

// A problem whose configurations must hold the events given, and that counts its solve_aux calls.
template <class Base>
struct forcing_problem : Base {
  typedef typename Base::E E;
  std::vector<E*> forced;
  unsigned solves = 0;

  using Base::Base;
  void add_event_group(ev_cond_group& g, clause_group cg) override {
    Base::add_event_group(g, cg);
    for (E* e : forced) this->solver->add_clause(g.get_lit(ev_cond_group::EV_LITS, e->number - 1), cg);
  }
  bool solve_aux(const lit_set& cost_lits, BitArray& cost_bits) override {
    ++solves;
    return Base::solve_aux(cost_lits, cost_bits);
  }
};

// The events of the last solution's first path, by number.
template <class Problem>
event_set last_solution(const Problem& p) {
  return solution_sets(p).back();
}

template <class Problem, class P>
void expect_local_configurations(P& prefix, count_encoding enc, const std::string& what, int solver = 1) {
  encoding_scope scope(enc);
  prefix_oracle o(plain_of(prefix));
  for (auto* e : prefix.transitions) {
    if (e->is_cutoff()) continue;
    // The list keeps every solution it is given, yet the search leaves only the best one.
    Problem problem(&prefix, problem_options(3, 1, solver));
    problem.forced = {e};
    ASSERT_TRUE(problem.run_min_cost()) << what;
    ASSERT_EQ(problem.solutions.size(), 1u) << what;
    EXPECT_EQ(last_solution(problem), o.local_configuration(e->number)) << what << " event " << e->number;
  }
}

TEST(MinCost, ForcingOneEventGivesItsLocalConfiguration) {
  for (count_encoding enc : {BINARY, UNARY})
    for (const net_outline& net : {choice_net(), mutex_net()})
      for (unsigned seed : {31u, 32u, 33u})
        for (bool keep_virtual : {false, true}) {
          auto f = random_prefix_of<ll_prefix>(net, seed, 10, keep_virtual);
          std::string what = std::string(encoding_name(enc)) + " seed " + std::to_string(seed) +
                             (keep_virtual ? " virtual" : "");
          expect_local_configurations<forcing_problem<ll_problem>>(f->prefix, enc, what + " clusters of conditions");
          expect_local_configurations<forcing_problem<ll_pref_problem>>(f->prefix, enc, what + " chains");
        }
  // The other back end finds the same least configurations.
  auto f = random_prefix_of<ll_prefix>(mutex_net(), 34, 10);
  expect_local_configurations<forcing_problem<ll_pref_problem>>(f->prefix, BINARY, "zChaff", 0);
}

// x0* -> t1 -> x1 -> t2 -> ... -> t6 -> x6: a run of six events.
struct run6_fixture : ll_fixture {
  std::vector<event*> e;
  run6_fixture() : ll_fixture(false) {
    std::vector<place*> x{p("x0", 1)};
    condition* c = b.initial(x[0]);
    for (int i = 1; i <= 6; ++i) {
      x.push_back(p("x" + std::to_string(i)));
      e.push_back(b.event(t("t" + std::to_string(i), {x[i - 1]}, {x[i]}), {c}));
      c = e.back()->postset[0];
    }
  }
};

// Costs 4, 5 and 6 are possible (e4 is forced), and the search starts from cost 5 (binary 101):
// lowering the top bit fails, the middle bit stays 0 without a solve, lowering the low bit
// succeeds.
template <class Problem>
void expect_five_lowered_to_four() {
  encoding_scope scope(BINARY);
  run6_fixture f;
  Problem problem(&f.prefix, problem_options());
  problem.forced = {f.e[3]};
  problem.generate(PERSISTENT);
  std::unique_ptr<lit_set> cost(problem.generate_cost_formula());
  clause_group first = problem.solver->allocate_clause_group();
  problem.solver->add_clause(problem.groups[0]->get_lit(ev_cond_group::EV_LITS, 4), first);
  problem.solver->add_clause(~problem.groups[0]->get_lit(ev_cond_group::EV_LITS, 5), first);
  BitArray bits(cost->size());
  ASSERT_TRUE(problem.solve_aux(*cost, bits));
  problem.delete_clause_group(first);
  ASSERT_EQ(number_value(*problem.solver, *cost, BINARY), 5);
  problem.solves = 0;
  problem.run_min_cost_aux(*cost, bits);
  EXPECT_EQ(problem.solves, 2u);
  ASSERT_EQ(problem.solutions.size(), 1u);
  EXPECT_EQ(last_solution(problem), (event_set{1, 2, 3, 4}));
  for (unsigned i = 0; i < cost->size(); ++i) EXPECT_EQ(bits.test(i), i == 2) << i;
}

TEST(MinCost, LowersTheCostBitByBit) {
  expect_five_lowered_to_four<forcing_problem<ll_problem>>();
  expect_five_lowered_to_four<forcing_problem<ll_pref_problem>>();
}

// An empty prefix, and one of cut-offs only: cost 0, the empty configuration, through the mode
// switch of the problem.
TEST(MinCost, NothingToCountCostsZero) {
  for (count_encoding enc : {BINARY, UNARY})
    for (bool cutoffs : {false, true}) {
      encoding_scope scope(enc);
      ll_fixture f(false);
      place *a = f.p("a", 1), *b = f.p("b");
      transition* t = f.t("t", {a}, {b});
      condition* c = f.b.initial(a);
      if (cutoffs) f.b.event(t, {c})->correspondent.set_code(event::CorrespondingConfiguration::EMPTY);
      ll_problem plain(&f.prefix, problem_options(0, 1));
      ll_pref_problem pref(&f.prefix, problem_options(0, 1));
      for (mc_problem_templ<ll_prefix>* problem : {&plain, static_cast<mc_problem_templ<ll_prefix>*>(&pref)}) {
        ASSERT_TRUE(problem->solve_problem()) << encoding_name(enc);
        ASSERT_EQ(problem->solutions.size(), 1u);
        EXPECT_EQ(problem->solutions[0]->cost(), 0u);
      }
    }
}

TEST(MinCost, AnUnsatisfiableProblemStoresNothing) {
  run6_fixture f;
  forcing_problem<ll_pref_problem> problem(&f.prefix, problem_options(0, 1));
  problem.forced = {f.e[0]};
  problem.solver->add_clause(~problem.groups[problem.new_ec_group()]->get_lit(ev_cond_group::EV_LITS, 0), PERSISTENT);
  EXPECT_FALSE(problem.solve_problem());
  EXPECT_TRUE(problem.solutions.empty());
}

TEST(MinCost, StopsOnceTheErrorLevelIsTwo) {
  proc_result r = run_in_child([] {
    run6_fixture f;
    forcing_problem<ll_pref_problem> problem(&f.prefix, problem_options(0, 1));
    problem.forced = {f.e[2]};
    Error("earlier");
    bool found = problem.run_min_cost();
    return !found && problem.solutions.empty() && problem.solves == 0 ? 0 : 99;
  });
  EXPECT_EQ(r.status, 0);
}

}  // namespace
