// Conflict formulas: which conditions keep an at-most-one constraint over their consumers, that
// the constraints left still give exactly the configurations, the direct conflicts of an event,
// and the backward forms on prefixes.
#include <gtest/gtest.h>

#include "check/check_fixtures.h"
#include "sat/recording_backend.h"

namespace {

// n initially marked places x1..xn, one condition each, and events on them: each consumes the
// conditions listed (by number) and produces nothing; some are cut-offs.
struct consumers_fixture : ll_fixture {
  struct ev {
    std::vector<unsigned> pre;
    bool cutoff = false;
  };
  consumers_fixture(unsigned n, const std::vector<ev>& events) : ll_fixture(false) {
    std::vector<place*> places;
    for (unsigned i = 1; i <= n; ++i) {
      places.push_back(p("x" + std::to_string(i), 1));
      b.initial(places.back());
    }
    for (unsigned j = 0; j < events.size(); ++j) {
      transition* tr = t("t" + std::to_string(j + 1), {}, {});
      std::vector<condition*> pre;
      for (unsigned c : events[j].pre) {
        pt_arc(places[c - 1], tr);
        pre.push_back(prefix.places[c - 1]);
      }
      event* e = b.event(tr, pre);
      if (events[j].cutoff) e->correspondent.set_code(event::CorrespondingConfiguration::UNRECORDED);
    }
  }
};

// The marks as a string of 0 (keeps its constraint) and 1 (left out), by condition number.
std::string marks_of(ll_problem& p, bool backward = false) {
  BitArray m;
  if (backward)
    p.mark_unnecessary_conditions_backward(m);
  else
    p.mark_unnecessary_conditions(m);
  std::string s;
  for (unsigned i = 0; i < m.size(); ++i) s += m.test(i) ? '1' : '0';
  return s;
}

TEST(Conflicts, ConstraintsImpliedByOthersAreLeftOut) {
  typedef consumers_fixture::ev ev;
  struct row {
    const char* what;
    unsigned conditions;
    std::vector<ev> events;
    std::string marks;
  } rows[] = {
      {"no consumer, one consumer, two of which one is a cut-off", 3, {{{2}}, {{3}}, {{3}, true}}, "111"},
      {"the same two consumers: the first keeps its constraint", 2, {{{1, 2}}, {{1, 2}}}, "01"},
      {"the same consumers when cut-offs are left aside", 2, {{{1, 2}}, {{1, 2}}, {{2}, true}}, "01"},
      {"fewer consumers than a later condition", 2, {{{1, 2}}, {{1, 2}}, {{2}}}, "10"},
      {"more consumers than a later condition", 2, {{{1, 2}}, {{1, 2}}, {{1}}}, "01"},
      {"incomparable consumers", 2, {{{1}}, {{1, 2}}, {{2}}}, "00"},
      {"a chain of overlapping consumers", 3, {{{1, 2}}, {{1, 2}}, {{2, 3}}, {{3}}}, "100"},
      {"no conditions", 0, {}, ""},
  };
  for (const row& r : rows) {
    consumers_fixture f(r.conditions, r.events);
    ll_problem problem(&f.prefix, problem_options(1000));
    EXPECT_EQ(marks_of(problem), r.marks) << r.what;
    // The constraints kept are enough: exactly the configurations.
    prefix_oracle o(plain_of(f.prefix));
    std::set<event_set> expected = oracle_configurations(o);
    EXPECT_EQ(problem.run_all(), true) << r.what;
    std::vector<event_set> found = solution_sets(problem);
    EXPECT_EQ(std::set<event_set>(found.begin(), found.end()), expected) << r.what;
  }
}

TEST(Conflicts, OneAtMostOneConstraintPerConditionThatKeepsOne) {
  // x1 with consumers e1 e2 e3, x2 with e1 e2: x2 is left out; pairwise clauses over three.
  consumers_fixture f(2, {{{1, 2}}, {{1, 2}}, {{1}}});
  ll_problem problem(&f.prefix, problem_options());
  recording_backend& rec = record(*problem.solver);
  ev_cond_group& g = *problem.groups[problem.new_ec_group()];
  problem.generate_conflict_formula_linear(g, clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_EQ(rec.clauses.size(), 3u);
  for (const auto& c : rec.clauses) EXPECT_EQ(c.lits.size(), 2u);
  // Cut-off consumers get no literal.
  consumers_fixture cut(1, {{{1}}, {{1}, true}, {{1}}});
  ll_problem q(&cut.prefix, problem_options());
  ev_cond_group& h = *q.groups[q.new_ec_group()];
  q.generate_conflict_formula_linear(h, clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_NE(h.peek_lit(ev_cond_group::EV_LITS, 0), literal::LITERAL_UNINITIALIZED);
  EXPECT_EQ(h.peek_lit(ev_cond_group::EV_LITS, 1), literal::LITERAL_UNINITIALIZED);
}

TEST(Conflicts, DirectConflictsOfAnEvent) {
  // e1 on x1 alone; e2 on x2 x3; e3 (a cut-off) on x3; e4 on x3.
  consumers_fixture f(3, {{{1}}, {{2, 3}}, {{3}, true}, {{3}}});
  ll_problem problem(&f.prefix, problem_options());
  auto numbers = [&](unsigned e, bool backward) {
    dyn_arr<event*> out;
    out.append(f.prefix.transitions[0]);  // emptied first
    if (backward)
      problem.get_event_direct_backward_conflicts(f.prefix.transitions[e - 1], out);
    else
      problem.get_event_direct_conflicts(f.prefix.transitions[e - 1], out);
    std::vector<unsigned> v;
    for (event* x : out) v.push_back(x->number);
    return v;
  };
  EXPECT_EQ(numbers(1, false), (std::vector<unsigned>{1}));
  EXPECT_EQ(numbers(2, false), (std::vector<unsigned>{2, 4}));
  EXPECT_EQ(numbers(3, false), (std::vector<unsigned>{2, 4}));
  // Events without postset have no backward conflicts, not even themselves.
  EXPECT_TRUE(numbers(2, true).empty());
}

TEST(Conflicts, BackwardFormsOnAPrefixAddNothing) {
  choice_fixture f;
  event* e1 = f.b.event(f.t1, {f.ca});
  f.b.event(f.t2, {f.ca});
  event* e3 = f.b.event(f.t3, {f.cb});
  f.b.event(f.t4, {e1->postset[0], e3->postset[0]});
  f.b.finish();
  ll_problem problem(&f.prefix, problem_options());
  EXPECT_EQ(marks_of(problem, true), std::string(f.prefix.places.size(), '1'));
  recording_backend& rec = record(*problem.solver);
  ev_cond_group& g = *problem.groups[problem.new_ec_group()];
  problem.generate_backward_conflict_formula_linear(g, clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_TRUE(rec.clauses.empty());
  // In a prefix an event's only backward conflict is itself.
  dyn_arr<event*> out;
  problem.get_event_direct_backward_conflicts(e1, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], e1);
}

}  // namespace
