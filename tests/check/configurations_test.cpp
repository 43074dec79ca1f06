// Enumerating all solutions of the configuration encoding: on random prefixes of small nets, of
// every prefix kind and on both back ends, run_all finds exactly the configurations that brute
// force finds, each once; with a marking or enabledness constraint, exactly those whose cut
// satisfies it.
#include <gtest/gtest.h>

#include <random>

#include "check/check_fixtures.h"
#include "support/random_prefix.h"

namespace {

// Passed as the first problem_options argument for every problem built in this file.
const unsigned CAP = 100000;

// Nets with choices, concurrency and synchronisation.
std::vector<net_outline> nets() {
  // The two inline outlines list places with their initial tokens and transitions with their
  // presets and postsets. In the first, t2 competes with t1 and t3 for p and q, and t4 puts both
  // tokens back. In the second, f forks s into a and b, g and k compete for a, and h joins b and c
  // back into s.
  return {choice_net(),
          mutex_net(),
          {{{"p", 1}, {"q", 1}, {"r", 0}, {"s", 0}, {"u", 0}},
           {{"t1", {"p"}, {"r"}}, {"t2", {"p", "q"}, {"s"}}, {"t3", {"q"}, {"u"}}, {"t4", {"r", "u"}, {"p", "q"}}}},
          {{{"s", 1}, {"a", 0}, {"b", 0}, {"c", 0}},
           {{"f", {"s"}, {"a", "b"}}, {"g", {"a"}, {"c"}}, {"h", {"b", "c"}, {"s"}}, {"k", {"a"}, {"s"}}}}};
}

// Random prefixes of each net: some with cut-offs (and cut-offs without postsets).
template <class P>
void for_random_prefixes(const std::function<void(outline_fixture<P>&)>& check) {
  // A fixed seed gives every run the same prefixes.
  std::mt19937 rng(20240601);
  for (const net_outline& outline : nets())
    for (unsigned round = 0; round < 3; ++round) {
      outline_fixture<P> f(outline);
      // Only the second option changes between rounds: 0 in round 0 and 25 in rounds 1 and 2.
      grow_random_prefix(f.b, rng, {9, round ? 25u : 0u, 40});
      // finish drops the virtual initial event kept while the prefix is grown, so every check sees
      // a finished prefix.
      f.b.finish();
      check(f);
    }
}

template <class P>
void expect_all_configurations(int solver_kind) {
  for_random_prefixes<P>([&](outline_fixture<P>& f) {
    prefix_oracle o(plain_of(f.prefix));
    mc_problem_templ<P> problem(&f.prefix, problem_options(CAP, 0, solver_kind));
    // Every prefix has at least the empty configuration, so run_all has to succeed.
    ASSERT_TRUE(problem.run_all());
    std::vector<event_set> found = solution_sets(problem);
    std::set<event_set> distinct(found.begin(), found.end());
    // A configuration reported twice shows up as a set smaller than the vector.
    EXPECT_EQ(distinct.size(), found.size()) << "a configuration found twice";
    EXPECT_EQ(distinct, oracle_configurations(o));
  });
}

TEST(Configurations, RunAllFindsEveryConfigurationOnceOnEveryPrefixKind) {
  expect_all_configurations<ll_prefix>(1);
  expect_all_configurations<STGPrefix>(1);
  expect_all_configurations<HLPrefix>(1);
}

TEST(Configurations, BothBackEndsFindTheSameConfigurations) { expect_all_configurations<ll_prefix>(0); }

// One constraint on group 0, and the oracle's view of it.
struct constraint_case {
  const char* what;
  // add receives the problem, group 0 and the clause group to put its clauses in, and holds is the
  // oracle's version of the same condition.
  std::function<void(constrained_problem<ll_prefix>&, ev_cond_group&, clause_group)> add;
  std::function<bool(const prefix_oracle&, const event_set&)> holds;
};

std::vector<constraint_case> constraints_for(ll_prefix& prefix, std::mt19937& rng) {
  std::vector<constraint_case> cases;
  LLNet& net = *prefix.original_net;
  // Each call draws a place and, further down, an event from rng, so each prefix gets its own
  // picks.
  place* pl = net.places[rng() % net.places.size()];
  unsigned pn = pl->number;
  auto marked = [pn](const prefix_oracle& o, const event_set& s) { return oracle_marked_places(o, s).count(pn) != 0; };
  auto place_lit = [pl](constrained_problem<ll_prefix>& p, ev_cond_group& g, clause_group cg) {
    dyn_arr<dyn_arr<condition*>*> lists;
    // The lists are filled per place, at index number minus 1, and are allocated on the heap, so
    // they are deleted once the literal is made.
    p.prefix->find_place_instances(lists, false);
    literal l = p.generate_place_constraints(pl, *lists[pl->number - 1], g, cg);
    for (auto* x : lists) delete x;
    return l;
  };
  cases.push_back({"place marked",
                   [=](auto& p, auto& g, clause_group cg) { p.solver->add_clause(place_lit(p, g, cg), cg); }, marked});
  cases.push_back({"place empty",
                   [=](auto& p, auto& g, clause_group cg) { p.solver->add_clause(~place_lit(p, g, cg), cg); },
                   [=](auto& o, auto& s) { return !marked(o, s); }});
  // An event is enabled when its preset lies in the cut; a transition when one of its events is.
  auto enabled = [](const prefix_oracle& o, const event_set& s, unsigned e) {
    condition_set cut = o.cut(s);
    for (unsigned c : o.prefix().events[e].pre)
      if (!cut.count(c)) return false;
    return true;
  };
  event* ev = prefix.transitions[rng() % prefix.transitions.size()];
  unsigned en = ev->number;
  cases.push_back({"event enabled",
                   [ev](auto& p, auto& g, clause_group cg) {
                     p.solver->add_clause(p.generate_event_enabledness_constraints(ev, g, cg), cg);
                   },
                   [=](auto& o, auto& s) { return enabled(o, s, en); }});
  transition* t = ev->label;
  cases.push_back({"transition enabled",
                   [t](auto& p, auto& g, clause_group cg) {
                     p.solver->add_clause(p.generate_transition_enabledness_constraints(t, g, cg), cg);
                   },
                   [=](auto& o, auto& s) {
                     // Oracle events are numbered from 1 to event_count.
                     for (unsigned e = 1; e <= o.event_count(); ++e)
                       if (o.prefix().events[e].transition == t->number && enabled(o, s, e)) return true;
                     return false;
                   }});
  return cases;
}

TEST(Configurations, MarkingAndEnablednessConstraintsKeepExactlyTheMatchingConfigurations) {
  std::mt19937 pick(7);
  for_random_prefixes<ll_prefix>([&](outline_fixture<ll_prefix>& f) {
    // The picks take a remainder by the number of events, so a prefix without events is skipped.
    if (f.prefix.transitions.empty()) return;
    prefix_oracle o(plain_of(f.prefix));
    for (constraint_case& c : constraints_for(f.prefix, pick)) {
      constrained_problem<ll_prefix> problem(&f.prefix, problem_options(CAP));
      // The problem runs the case's add through extra.
      problem.extra = c.add;
      std::set<event_set> expected = oracle_configurations(o, [&](const event_set& s) { return c.holds(o, s); });
      // run_all succeeds exactly when some configuration satisfies the constraint.
      EXPECT_EQ(problem.run_all(), !expected.empty()) << c.what;
      std::vector<event_set> found = solution_sets(problem);
      EXPECT_EQ(std::set<event_set>(found.begin(), found.end()), expected) << c.what;
      // The size check catches duplicates, which the set comparison above hides.
      EXPECT_EQ(found.size(), expected.size()) << c.what;
    }
  });
}

}  // namespace
