// Reachable markings through the SAT encoding of complete prefixes: every solution projected on
// the marked-place literals is one marking; for small safe nets these are exactly the markings the
// explicit-state explorer finds. The prefixes come from the reference unfolder.
#include <gtest/gtest.h>

#include "check/check_fixtures.h"
#include "support/ref_library_nets.h"
#include "support/ref_prefix_build.h"

namespace {

// A problem whose solutions differ on the marked places: one solution per reachable marking.
struct marking_problem : ll_problem {
  lit_set place_lits;
  std::set<std::vector<std::string>> markings;  // the marked place names, sorted
  bool consistent = true;                       // each solution's place literals agree with its configuration's marking

  using ll_problem::ll_problem;
  void add_event_group(ev_cond_group& g, clause_group cg) override {
    ll_problem::add_event_group(g, cg);
    dyn_arr<dyn_arr<condition*>*> lists;
    prefix->find_place_instances(lists, false);
    for (place* pl : prefix->original_net->places)
      place_lits.append(generate_place_constraints(pl, *lists[pl->number - 1], g, cg));
    for (auto* l : lists) delete l;
  }
  void get_projection_literals(lit_set& out) override {
    out.clear();
    for (literal l : place_lits)
      if (!l.is_const()) out.append(l);
  }
  void store_solution() override {
    ll_problem::store_solution();
    auto* s = static_cast<solution_paths<event>*>(solutions.last());
    BitArray reached;
    compute_final_marking(*s->paths[0], reached);
    std::vector<std::string> names;
    for (place* pl : prefix->original_net->places) {
      bool marked = solver->get_lit_assignment(place_lits[pl->number - 1]) == 1;
      consistent = consistent && marked == reached.test(pl->number - 1);
      if (marked) names.push_back(pl->name);
    }
    std::sort(names.begin(), names.end());
    markings.insert(names);
  }
};

std::vector<net_outline> marking_nets() {
  return {
      // the two-transition cycle
      {{{"p1", 1}, {"p2", 0}}, {{"t1", {"p1"}, {"p2"}}, {"t2", {"p2"}, {"p1"}}}},
      choice_net(),
      mutex_net(),
      // two independent cycles
      {{{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}},
       {{"x", {"a"}, {"b"}}, {"y", {"b"}, {"a"}}, {"z", {"c"}, {"d"}}, {"w", {"d"}, {"c"}}}},
      // fork and join
      {{{"s", 1}, {"a", 0}, {"b", 0}, {"a2", 0}, {"b2", 0}},
       {{"f", {"s"}, {"a", "b"}}, {"g", {"a"}, {"a2"}}, {"h", {"b"}, {"b2"}}, {"j", {"a2", "b2"}, {"s"}}}},
      // confusion: t2 needs both tokens that t1 and t3 each take one of
      {{{"p", 1}, {"q", 1}, {"r", 0}, {"s", 0}, {"u", 0}},
       {{"t1", {"p"}, {"r"}}, {"t2", {"p", "q"}, {"s"}}, {"t3", {"q"}, {"u"}}, {"t4", {"r", "u"}, {"p", "q"}}}},
      // two dining philosophers
      {{{"f1", 1}, {"f2", 1}, {"i1", 1}, {"i2", 1}, {"e1", 0}, {"e2", 0}},
       {{"take1", {"i1", "f1", "f2"}, {"e1"}},
        {"put1", {"e1"}, {"i1", "f1", "f2"}},
        {"take2", {"i2", "f1", "f2"}, {"e2"}},
        {"put2", {"e2"}, {"i2", "f1", "f2"}}}},
      // a producer and a consumer over a one-place buffer
      {{{"ready", 1}, {"item", 0}, {"empty", 1}, {"full", 0}, {"want", 1}, {"got", 0}},
       {{"produce", {"ready"}, {"item"}},
        {"put", {"item", "empty"}, {"ready", "full"}},
        {"get", {"full", "want"}, {"empty", "got"}},
        {"consume", {"got"}, {"want"}}}},
      // a run into a deadlock beside a loop
      {{{"a", 1}, {"b", 0}, {"c", 0}, {"l", 1}, {"m", 0}},
       {{"go", {"a"}, {"b"}},
        {"stop", {"b"}, {"c"}},
        {"back", {"b"}, {"a"}},
        {"in", {"l"}, {"m"}},
        {"out", {"m"}, {"l"}}}},
      // a test arc written as a loop: t reads p
      {{{"p", 1}, {"q", 1}, {"r", 0}}, {{"t", {"p", "q"}, {"p", "r"}}, {"u", {"r"}, {"q"}}, {"v", {"p"}, {}}}},
      // a choice between two loops through one place
      {{{"p", 1}, {"q", 0}, {"r", 0}},
       {{"a", {"p"}, {"q"}}, {"b", {"p"}, {"r"}}, {"c", {"q"}, {"p"}}, {"d", {"r"}, {"p"}}}},
  };
}

TEST(ReachableMarkings, SolutionsProjectedOnPlacesAreTheExplorersMarkings) {
  for (const net_outline& outline : marking_nets()) {
    std::unique_ptr<LLNet> net = net_of<LLNet>(outline);
    oracle_net plain = ref_net_of(*net);
    ref_prefix r = ref_unfold(plain);
    ASSERT_TRUE(r.complete && !r.unsafe) << outline.transitions[0].name;
    ll_prefix prefix(net.get());
    prefix_builder<ll_prefix> b(prefix, false);
    build_ref_prefix(b, r);
    for (int kind : {1, 0}) {
      marking_problem problem(&prefix, problem_options(100000, 0, kind));
      ASSERT_TRUE(problem.run_all());
      EXPECT_EQ(problem.markings, oracle_reachable(oracle_explore(plain))) << outline.transitions[0].name;
      EXPECT_EQ(problem.markings.size(), problem.solutions.size()) << outline.transitions[0].name;
      EXPECT_TRUE(problem.consistent) << outline.transitions[0].name;
      for (solution* s : problem.solutions) EXPECT_TRUE(problem.check_solution(static_cast<solution_paths<event>*>(s)));
    }
  }
}

}  // namespace
