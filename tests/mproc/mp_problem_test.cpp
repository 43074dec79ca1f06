// The checking problem over merged processes step by step: the lazy solve loop and its messages,
// the order of stored traces, the trace checks with their errors, and which no-gap clauses exist.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "mp_problem_fixtures.h"
#include "two_place_mp.h"
#include "support/proc.h"
#include "support/written_text.h"

namespace {

typedef mc_problem_mp<ll_merged_process> ll_mp_problem;

// p1^1 (marked) -e1-> p2^1; e2 and e3 feed each other through p3^1 and p4^1; a self-loop e4 on
// p5^1; q^1 -e6-> q^2 -e7-> q^3 after e5 makes q^1 from p1^1, and e8 makes q^3 from p1^1.
struct loops_mp : two_place_mp {
  place* p3 = add_ll_place(net, "p3");
  place* p4 = add_ll_place(net, "p4");
  place* p5 = add_ll_place(net, "p5");
  place* q = add_ll_place(net, "q");
  transition* t3 = add_ll_transition(net, "t3", {p3}, {p4});
  transition* t4 = add_ll_transition(net, "t4", {p4}, {p3});
  transition* t5 = add_ll_transition(net, "t5", {p5}, {p5});
  transition* tq = add_ll_transition(net, "tq", {p1}, {q});
  transition* uq = add_ll_transition(net, "uq", {q}, {q});
  LL_MPcondition *a, *b2, *c, *d, *s, *q1, *q2, *q3;
  LL_MPevent *e1, *e2, *e3, *e4, *e5, *e6, *e7, *e8;

  loops_mp() {
    a = b.cond(p1, 1, 1);
    b2 = b.cond(p2);
    c = b.cond(p3);
    d = b.cond(p4);
    s = b.cond(p5);
    q1 = b.cond(q, 1);
    q2 = b.cond(q, 2);
    q3 = b.cond(q, 3);
    e1 = b.event(t1, {a}, {b2});
    e2 = b.event(t3, {c}, {d});
    e3 = b.event(t4, {d}, {c});
    e4 = b.event(t5, {s}, {s});
    e5 = b.event(tq, {a}, {q1});
    e6 = b.event(uq, {q1}, {q2});
    e7 = b.event(uq, {q2}, {q3});
    e8 = b.event(tq, {a}, {q3});
  }
};

// Group 0 made, with the event forced into (or out of) the configuration for good.
void force(ll_mp_problem& p, LL_MPevent* e, bool in = true) {
  if (p.groups.empty()) p.new_ec_group();
  literal l = p.groups[0]->get_lit(ev_cond_group::EV_LITS, e->number - 1);
  p.solver->add_clause(in ? l : ~l, clause_group::CLAUSE_GROUP_PERSISTENT);
}

}  // namespace

TEST(MergedProcessProblemSteps, LazyRunCorrectsACycleAndSolvesAgain) {
  for (bool lazy : {false, true}) {
    SCOPED_TRACE(lazy ? "lazy" : "eager");
    proc_result r = run_in_child([lazy] {
      loops_mp m;
      ll_mp_problem p(&m.mp, mp_problem_options({lazy, false, 1}));
      force(p, m.e3);  // only the cycle of e2 and e3 closes e3
      force(p, m.e4, false);  // a second cycle would need a second correction
      return p.run() ? 1 : 0;
    });
    EXPECT_EQ(r.status, 0);  // no solution either way
    EXPECT_EQ(occurrences(r.err, "\nInstance size: cl/vars/lits="), lazy ? 2u : 1u) << r.err;
    EXPECT_EQ(occurrences(r.err, "\nThe configuration contains a CYCLE, new constraints have been added"),
              lazy ? 1u : 0u);
    EXPECT_EQ(occurrences(r.err, "Error"), 0u);
  }
  // A solvable run is stored after the corrections it needs, also without a group made first.
  loops_mp m;
  ll_mp_problem p(&m.mp, mp_problem_options({true, false, 1}));
  ASSERT_TRUE(p.run());
  ASSERT_EQ(p.solutions.size(), 1u);
  EXPECT_FALSE(p.generate_correction_constraints(*p.groups[0]));
}

TEST(MergedProcessProblemSteps, TracesFollowCausalityUnlessCyclic) {
  loops_mp m;
  // e7 needs e6, which needs e5: in the merged process's order, but reversed numbers below.
  ll_merged_process reversed(&m.net);
  mp_builder<ll_merged_process> b(reversed);
  LL_MPcondition* a = b.cond(m.p1, 1, 1);
  LL_MPcondition* x = b.cond(m.p2);
  LL_MPcondition* y = b.cond(m.p3);
  LL_MPevent* last = b.event(m.t3, {y}, {});
  LL_MPevent* middle = b.event(m.t2, {x}, {y});
  LL_MPevent* first = b.event(m.t1, {a}, {x});
  ll_mp_problem p(&reversed, mp_problem_options({false, false, 1}));
  force(p, last);
  ASSERT_TRUE(p.run());
  dyn_arr<LL_MPevent*> trace;
  p.store_trace(*p.groups[0], trace);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0], first);
  EXPECT_EQ(trace[1], middle);
  EXPECT_EQ(trace[2], last);

  // Without acyclicity constraints (lazy mode, nothing corrected) the cycle can be selected; its
  // trace keeps the merged process's order.
  ll_mp_problem q(&m.mp, mp_problem_options({true, false, 1}));
  force(q, m.e3);
  q.generate(clause_group::CLAUSE_GROUP_PERSISTENT);
  ASSERT_TRUE(q.solver->solve(true, true));
  q.store_trace(*q.groups[0], trace);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0], m.e2);
  EXPECT_EQ(trace[1], m.e3);
}

TEST(MergedProcessProblemSteps, TraceChecksReportCyclesAndGaps) {
  struct {
    const char* what;
    std::function<std::vector<LL_MPevent*>(loops_mp&)> trace;
    bool acyclic, no_gap;
  } cases[] = {
      {"the empty trace", [](loops_mp&) { return std::vector<LL_MPevent*>{}; }, true, true},
      {"a run", [](loops_mp& m) { return std::vector<LL_MPevent*>{m.e1, m.e5, m.e6, m.e7}; }, true, true},
      {"a self-loop", [](loops_mp& m) { return std::vector<LL_MPevent*>{m.e4}; }, false, true},
      {"a consumer before its producer", [](loops_mp& m) { return std::vector<LL_MPevent*>{m.e6, m.e5}; }, false,
       false},
      {"two events feeding each other", [](loops_mp& m) { return std::vector<LL_MPevent*>{m.e2, m.e3}; }, false,
       true},
      {"depth 3 before depth 2", [](loops_mp& m) { return std::vector<LL_MPevent*>{m.e5, m.e8}; }, true, false},
      {"depth 3 after depths 1 and 2", [](loops_mp& m) { return std::vector<LL_MPevent*>{m.e5, m.e6, m.e8}; },
       true, true},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    for (bool acyclicity : {true, false}) {
      proc_result r = run_in_child([&] {
        loops_mp m;
        ll_mp_problem p(&m.mp, mp_problem_options({false, false, 1}));
        dyn_arr<LL_MPevent*> trace;
        for (LL_MPevent* e : k.trace(m)) trace.append(e);
        bool ok = acyclicity ? p.check_acyclicity(trace) : p.check_no_gap_condition(trace);
        return ok ? 0 : 10 + int(error_level(0));
      });
      bool want = acyclicity ? k.acyclic : k.no_gap;
      EXPECT_EQ(r.status, want ? 0 : 12);
      std::string message = acyclicity ? "\nError: acyclicity check failed\n" : "\nError: no-gap check failed\n";
      EXPECT_EQ(r.err, want ? "" : message);
    }
  }
}

TEST(MergedProcessProblemSteps, SolutionCheckReplaysThenChecksCyclesAndGaps) {
  proc_result r = run_in_child([] {
    loops_mp m;
    ll_mp_problem p(&m.mp, mp_problem_options({false, false, 1}));
    solution_paths<LL_MPevent> good(true), gap(true);
    good.paths.append(new dyn_arr<LL_MPevent*>);
    good.paths.append(new dyn_arr<LL_MPevent*>);
    good.paths[1]->append(m.e1);
    gap.paths.append(new dyn_arr<LL_MPevent*>);
    gap.paths[0]->append(m.e8);
    return (p.check_solution(&good) ? 1 : 0) + (p.check_solution(&gap) ? 2 : 0);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nError: no-gap check failed\n");
}

TEST(MergedProcessProblemSteps, NoGapClausesOnlyWhereAShallowerConditionMayBeMissing) {
  // Per merged process: the binary clauses its no-gap formula adds once every produced literal
  // is defined.
  auto clauses_added = [](ll_merged_process& mp) {
    ll_mp_problem p(&mp, mp_problem_options({true, false, 1}));
    p.new_ec_group();
    ev_cond_group& g = *p.groups[0];
    for (LL_MPcondition* c : mp.places) p.generate_cond_plus_constraints(c, g, clause_group::CLAUSE_GROUP_PERSISTENT);
    int before = p.solver->backend->num_clauses();
    p.generate_nogap_formula(g, clause_group::CLAUSE_GROUP_PERSISTENT);
    return p.solver->backend->num_clauses() - before;
  };
  two_place_mp empty;
  EXPECT_EQ(clauses_added(empty.mp), 0);
  // p1^1 marked, p1^2 and p1^3 produced, p2^1 alone: only the pair (p1^2, p1^3).
  two_place_mp h;
  LL_MPcondition* a = h.b.cond(h.p1, 1, 1);
  LL_MPcondition* x = h.b.cond(h.p2);
  LL_MPcondition* a2 = h.b.cond(h.p1, 2);
  LL_MPcondition* a3 = h.b.cond(h.p1, 3);
  h.b.event(h.t1, {a}, {x});
  h.b.event(h.t2, {x}, {a2});
  h.b.event(h.t2, {x}, {a3});
  EXPECT_EQ(clauses_added(h.mp), 1);
}
