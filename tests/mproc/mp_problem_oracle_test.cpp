// The checking problem over merged processes against the brute-force oracles: the configurations
// that SAT enumerates (eager or lazy acyclicity, with or without backward conflicts, on both back
// ends) are exactly the causally closed, conflict-free, gap-free and acyclic sets of mp-events,
// their traces pass the problem's own checks, and their final markings are the explorer's.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <type_traits>

#include "mp_problem_fixtures.h"
#include "mp_test_nets.h"
#include "two_place_mp.h"
#include "support/mp_oracle.h"

namespace {

// Enumerates every configuration in the mode, checks each trace and compares the sets with the
// oracle's; the final markings reached go to markings when given.
template <class MP>
void expect_oracle_configurations(MP& mp, const mp_mode& m, std::set<std::vector<std::string>>* markings = nullptr) {
  SCOPED_TRACE(m.name());
  mp_configurations want = mp_enumerate_configurations(plain_mp_of(mp));
  ASSERT_TRUE(want.complete);
  mc_problem_mp<MP> p(&mp, mp_problem_options(m, 1 << 20));
  ASSERT_TRUE(p.solve_problem());
  std::set<std::vector<unsigned>> got;
  for (solution* s : p.solutions)
    EXPECT_TRUE(p.check_solution(static_cast<solution_paths<typename MP::EVENT>*>(s)));
  for (auto* trace : solution_traces(p)) {
    got.insert(trace_members(*trace));
    if (markings) markings->insert(final_marking_names(p, *trace));
  }
  EXPECT_EQ(got.size(), p.solutions.size()) << "a configuration was found twice";
  EXPECT_EQ(got, want.members);

  // One solution through run, starting without a group.
  mc_problem_mp<MP> one(&mp, mp_problem_options(m));
  ASSERT_TRUE(one.run());
  ASSERT_EQ(one.solutions.size(), 1u);
  EXPECT_TRUE(want.members.count(trace_members(*solution_traces(one)[0])));
}

template <class P>
void expect_net_configurations(const named_net& n, cutoff_layout layout) {
  prefix_of_net<P> f(n, layout);
  ASSERT_TRUE(f.ref.complete && !f.ref.unsafe);
  auto mp = convert(f.prefix);
  oracle_space sp = oracle_explore(f.onet);
  ASSERT_TRUE(sp.complete && sp.safe);
  for (const mp_mode& m : mp_modes()) {
    std::set<std::vector<std::string>> markings;
    expect_oracle_configurations(*mp, m, &markings);
    EXPECT_EQ(markings, oracle_reachable(sp)) << m.name();
  }
}

// Random safe nets whose merged processes select cycles unless told not to.
std::vector<named_net> random_cyclic_nets() {
  return {
      {"cyclic a",
       {{"p0", 1}, {"p1", 0}, {"p2", 1}, {"p3", 0}, {"p4", 1}},
       {{"t0", {"p0", "p4"}, {"p0"}},
        {"t1", {"p3", "p4"}, {"p1", "p4"}},
        {"t2", {"p1", "p4"}, {"p0"}},
        {"t3", {"p0", "p2"}, {"p1"}},
        {"t4", {"p3"}, {"p1", "p3"}}}},
      {"cyclic b",
       {{"p0", 0}, {"p1", 1}, {"p2", 0}, {"p3", 1}, {"p4", 0}},
       {{"t0", {"p1"}, {"p2"}},
        {"t1", {"p2"}, {"p1"}},
        {"t2", {"p3", "p4"}, {"p3"}},
        {"t3", {"p1", "p3"}, {"p2"}},
        {"t4", {"p1", "p3"}, {"p1", "p4"}}}},
      {"cyclic c",
       {{"p0", 1}, {"p1", 0}, {"p2", 0}, {"p3", 0}, {"p4", 0}, {"p5", 1}, {"p6", 0}},
       {{"t0", {"p5", "p6"}, {"p6"}},
        {"t1", {"p2", "p6"}, {"p0"}},
        {"t2", {"p0", "p5"}, {"p0", "p1"}},
        {"t3", {"p1", "p5"}, {"p3", "p5"}},
        {"t4", {"p0", "p6"}, {"p0"}},
        {"t5", {"p4"}, {"p0", "p1"}},
        {"t6", {"p0"}, {"p2", "p6"}}}},
  };
}

// The problem with the lazy corrections switched off: no acyclicity constraint at all.
struct without_acyclicity : mc_problem_mp<ll_merged_process> {
  using mc_problem_mp<ll_merged_process>::mc_problem_mp;
  bool generate_correction_constraints(ev_cond_group&) override { return false; }
};

}  // namespace

TEST(MergedProcessProblem, ConfigurationsOfConvertedPrefixesAreTheOracles) {
  for (const named_net& n : conversion_nets())
    for (cutoff_layout layout : {cutoff_layout::unfolder, cutoff_layout::in_place}) {
      SCOPED_TRACE(n.title + (layout == cutoff_layout::unfolder ? ", cut-offs last" : ", cut-offs in place"));
      expect_net_configurations<ll_prefix>(n, layout);
      if (layout == cutoff_layout::in_place) expect_net_configurations<STGPrefix>(n, layout);
    }
}

TEST(MergedProcessProblem, CyclicMergedProcessesOfNetsNeedTheAcyclicityConstraints) {
  for (const named_net& n : random_cyclic_nets()) {
    SCOPED_TRACE(n.title);
    expect_net_configurations<ll_prefix>(n, cutoff_layout::in_place);
    expect_net_configurations<STGPrefix>(n, cutoff_layout::unfolder);
    prefix_of_net<ll_prefix> f(n, cutoff_layout::in_place);
    auto mp = convert(f.prefix);
    without_acyclicity p(mp.get(), mp_problem_options({true, false, 1}, 1 << 20));
    ASSERT_TRUE(p.solve_problem());
    EXPECT_GT(p.solutions.size(), mp_enumerate_configurations(plain_mp_of(*mp)).count);
  }
}

TEST(MergedProcessProblem, ConfigurationsOfRandomSafeNetsAreTheOracles) {
  unsigned checked = for_random_safe_nets(7, 20, 40, [](const named_net& n, unsigned attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    expect_net_configurations<ll_prefix>(n, attempt % 2 ? cutoff_layout::unfolder : cutoff_layout::in_place);
  });
  EXPECT_EQ(checked, 20u);
}

// Merged processes made by hand where each constraint matters: a cycle of two mp-events that
// feed each other (closed, conflict-free and gap-free, only acyclicity rules it out), a cycle
// through a condition with two producers, a gap, and a cut-off.
TEST(MergedProcessProblem, HandMadeCyclesAndGapsAreExcluded) {
  two_place_mp h;
  place* p3 = add_ll_place(h.net, "p3");
  place* p4 = add_ll_place(h.net, "p4");
  place* q = add_ll_place(h.net, "q");
  transition* t3 = add_ll_transition(h.net, "t3", {p3}, {p4});
  transition* t4 = add_ll_transition(h.net, "t4", {p4}, {p3});
  auto& b = h.b;
  LL_MPcondition* a = b.cond(h.p1, 1, 1);
  LL_MPcondition* c = b.cond(p3);
  LL_MPcondition* d = b.cond(p4);
  b.event(t3, {c}, {d});
  b.event(t4, {d}, {c});
  // a -t1-> x -t2-> y -t1-> x: x has two producers.
  LL_MPcondition* x = b.cond(h.p2);
  LL_MPcondition* y = b.cond(h.p1, 2);
  b.event(h.t1, {a}, {x});
  b.event(h.t2, {x}, {y});
  b.event(h.t1, {y}, {x});
  // q^2 from a without q^1, q^1 from a too, and a cut-off on a.
  LL_MPcondition* q1 = b.cond(q, 1);
  LL_MPcondition* q2 = b.cond(q, 2);
  transition* tq = add_ll_transition(h.net, "tq", {h.p1}, {q});
  b.event(tq, {a}, {q2});
  b.event(tq, {a}, {q1});
  b.event(tq, {a}, {}, true);
  for (const mp_mode& m : mp_modes()) expect_oracle_configurations(h.mp, m);
}
