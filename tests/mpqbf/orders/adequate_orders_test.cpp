// The order encodings of the 2QBF cut-off check, with the two configurations fixed by unit
// clauses: satisfiable exactly when the direct comparison says C1 is smaller than C2, on every
// pair of configurations of small merged processes, on both SAT back ends, and on the worked
// cases of the orders' definitions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mpqbf/orders/direct_orders.h"
#include "mpqbf/orders/order_scenes.h"

// The STG kind takes the same encodings: a builder view over an STG merged process, and every
// encoding instantiated for it.
struct stg_order_problem : mc_problem_mp<stg_merged_process> {
  unsigned conf_size = 0;
  dyn_arr<dyn_arr<C*>*> place_conditions;
};
static_assert(order_builder<stg_order_problem>);
template bool generate_adq_order_constraints<stg_order_problem>(stg_order_problem&, int,
                                                                 const dyn_arr<STG_MPevent*>&, ev_cond_group&,
                                                                 const lit_set&, ev_cond_group&, const lit_set&,
                                                                 clause_group);

namespace {

typedef std::function<std::unique_ptr<order_scene>()> scene_maker;

const char* order_name(int order) {
  static const char* names[] = {"set inclusion", "McMillan", "size-lexicographic", "Foata", "place projection"};
  return names[order];
}

std::string describe(const order_scene& s, int order, unsigned k, int solver, const order_conf& c1,
                     const order_conf& c2) {
  return s.title + ", " + order_name(order) + ", k=" + std::to_string(k) + ", back end " + std::to_string(solver) +
         ": C1 " + conf_text(c1) + ", C2 " + conf_text(c2);
}

unsigned largest(const std::vector<order_conf>& confs) {
  unsigned n = 0;
  for (const order_conf& c : confs) n = std::max<unsigned>(n, c.events.size() + c.ext.size());
  return n;
}

TEST(AdequateOrders, AgreeWithTheDirectComparisonOnEveryPairOfConfigurations) {
  const std::vector<scene_maker> scenes{
      [] { return fork_scene(); }, foata_scene,   levels_scene, history_scene,
      producers_scene,           repeat_scene, placeless_scene};
  for (const scene_maker& make : scenes) {
    std::unique_ptr<order_scene> s = make();
    const std::vector<order_conf> confs = scene_configurations(*s);
    ASSERT_GT(confs.size(), 1u) << s->title;
    const unsigned top = largest(confs);
    for (int order = 0; order <= 4; ++order)
      for (int solver : {1, 0})
        for (unsigned k : {1u, 2u, top}) {
          order_check check(*s, order, solver, k);
          ASSERT_TRUE(check.known);
          for (const order_conf& c1 : confs) {
            // Orders 0 and 1 never put a candidate into the correspondent configuration.
            if (order <= 1 && !c1.ext.empty()) continue;
            for (const order_conf& c2 : confs)
              ASSERT_EQ(check.holds(c1, c2), direct_order(*s, order, k, c1, c2))
                  << describe(*s, order, k, solver, c1, c2);
          }
        }
  }
}

// Cut-off mp-events are never counted and never in the Parikh vectors; set inclusion relates them
// only through its strictness clause.
TEST(AdequateOrders, CutoffMpEventsCountOnlyWhereTheOrdersSaySo) {
  std::unique_ptr<order_scene> s = fork_scene(true);
  const order_conf none{}, e1{{0}, {}}, e4{{3}, {}}, e1e4{{0, 3}, {}}, e1e2{{0, 1}, {}};
  struct row {
    int order;
    order_conf c1, c2;
    bool expected;
  };
  const std::vector<row> rows{
      {0, e4, none, false},  // no mp-event of C2 outside C1
      {0, e4, e1, true},     // e4 needs no place in C2
      {0, e1, e1e4, true},   // C2 strictly larger through a cut-off alone
      {1, none, e4, false},  // |C2| = 0
      {1, e4, e1, true},     // |C1| = 0: e4 is not counted
      {1, e1e4, e1, false},  // |C1| = 1 = |C2|
      {2, e1e4, e1e2, true},  // sizes 1 and 2
      {2, e1e2, e1e4, false},
  };
  for (const row& r : rows) {
    const unsigned k = r.order == 1 ? 2 : 3;
    for (int solver : {1, 0}) {
      order_check check(*s, r.order, solver, k);
      const std::string what = describe(*s, r.order, k, solver, r.c1, r.c2);
      EXPECT_EQ(direct_order(*s, r.order, k, r.c1, r.c2), r.expected) << what;
      EXPECT_EQ(check.holds(r.c1, r.c2), r.expected) << what;
    }
  }
}

// The cases the orders' definitions work through, each with its answer, which the direct
// comparison must give too.
struct worked_case {
  std::string what;
  scene_maker scene;
  int order;
  unsigned k;
  order_conf c1, c2;
  bool expected;
  bool constant_ext = false;  // extension literals TRUE or FALSE instead of fixed fresh ones
};

TEST(AdequateOrders, WorkedCases) {
  const scene_maker fork = [] { return fork_scene(); };
  const std::vector<worked_case> cases{
      {"nothing is strictly included in the empty configuration", empty_scene, 0, 1, {}, {}, false},
      {"a TRUE candidate literal makes the strictness clause a tautology", fork, 0, 4, {{0, 1, 2}, {}},
       {{0, 1, 2}, {0}}, true, true},
      {"with a TRUE candidate literal the inclusion still counts", fork, 0, 4, {{3}, {}}, {{0, 1, 2}, {0}}, false,
       true},
      {"k = 1 leaves McMillan only the empty correspondent", fork, 1, 1, {}, {{0}, {}}, true},
      {"k = 1 bounds |C1| by 0", fork, 1, 1, {{0}, {}}, {{0, 1}, {}}, false},
      {"k = 2 bounds |C1| by 1", fork, 1, 2, {{0}, {}}, {{0, 1}, {}}, true},
      {"McMillan: no candidate, equal counts", fork, 1, 4, {{0}, {}}, {{3}, {}}, false},
      {"McMillan: two candidates add one event", fork, 1, 4, {{0, 1}, {}}, {{0}, {0, 1}}, false},
      {"McMillan: two candidates add an event", fork, 1, 4, {{0}, {}}, {{0}, {0, 1}}, true},
      {"equal size and Parikh vector are not strictly smaller", fork, 2, 4, {{0, 1}, {}}, {{0, 1}, {}}, false},
      {"{t1, t2} precedes {t2, t2}", repeat_scene, 2, 2, {{0, 1}, {}}, {{1, 2}, {}}, true},
      {"{t2, t2} follows {t1, t2}", repeat_scene, 2, 2, {{1, 2}, {}}, {{0, 1}, {}}, false},
      {"a candidate of C2 counts through its literal", fork, 2, 4, {{0, 1, 2}, {}}, {{0, 1, 2}, {0}}, true},
      {"a candidate of C1 counts through its literal", fork, 2, 4, {{0, 1, 2}, {0}}, {{0, 1, 2}, {}}, false},
      {"the causal pair precedes the concurrent one", foata_scene, 3, 2, {{0, 2}, {}}, {{0, 1}, {}}, true},
      {"the concurrent pair follows the causal one", foata_scene, 3, 2, {{0, 1}, {}}, {{0, 2}, {}}, false},
      {"equal Parikh vectors leave the size-lexicographic order undecided", foata_scene, 2, 2, {{0, 2}, {}},
       {{0, 1}, {}}, false},
      {"equal Foata normal forms are not smaller", foata_scene, 3, 2, {{0, 1}, {}}, {{0, 1}, {}}, false},
      {"levels of equal size: the first transition decides", levels_scene, 3, 3, {{0, 1, 4}, {}}, {{0, 2, 3}, {}},
       true},
      {"levels of equal size, exchanged", levels_scene, 3, 3, {{0, 2, 3}, {}}, {{0, 1, 4}, {}}, false},
      {"k = 1: one level", foata_scene, 3, 1, {{0}, {}}, {{1}, {}}, true},
      {"a candidate one level below its producer", foata_scene, 3, 3, {{0, 2}, {0}}, {{0, 1}, {0}}, true},
      {"a candidate one level below its producer, exchanged", foata_scene, 3, 3, {{0, 1}, {0}}, {{0, 2}, {0}},
       false},
      {"no places: sizes alone", placeless_scene, 4, 1, {}, {{0}, {}}, true},
      {"no places: equal sizes", placeless_scene, 4, 1, {{0}, {}}, {{0}, {}}, false},
      {"the initial token taken by the smaller transition", history_scene, 4, 1, {{0}, {}}, {{4}, {}}, true},
      {"the initial token taken by the larger transition", history_scene, 4, 1, {{4}, {}}, {{0}, {}}, false},
      {"an initial token left precedes one taken", history_scene, 4, 1, {{5}, {}}, {{0}, {}}, true},
      {"an initial token taken follows one left", history_scene, 4, 1, {{0}, {}}, {{5}, {}}, false},
      {"equal configurations are never related", history_scene, 4, 3, {{0, 1}, {}}, {{0, 1}, {}}, false},
      {"a candidate consumes in its side's history", history_scene, 4, 3, {{0, 2, 5}, {}}, {{0, 2}, {0}}, true},
      {"a candidate consumes in its side's history, exchanged", history_scene, 4, 3, {{0, 2}, {0}},
       {{0, 2, 5}, {}}, false},
      {"two candidate literals add one event to the size", history_scene, 4, 3, {{0, 2, 5}, {}}, {{5}, {0, 1}},
       false},
      {"production decides before consumption", producers_scene, 4, 2, {{0, 3}, {}}, {{1, 2}, {}}, true},
      {"a self-loop produces nothing", producers_scene, 4, 2, {{0, 4}, {}}, {{0, 2}, {}}, true},
  };
  for (const worked_case& c : cases) {
    std::unique_ptr<order_scene> s = c.scene();
    EXPECT_EQ(direct_order(*s, c.order, c.k, c.c1, c.c2), c.expected) << c.what;
    for (int solver : {1, 0}) {
      order_check check(*s, c.order, solver, c.k, c.constant_ext ? &c.c1 : nullptr,
                        c.constant_ext ? &c.c2 : nullptr);
      EXPECT_EQ(check.holds(c.c1, c.c2), c.expected) << c.what << " (" << describe(*s, c.order, c.k, solver, c.c1, c.c2)
                                                     << ")";
    }
  }
}

// The size-lexicographic gate on its own: its two literals, and the size bounds it adds whichever
// of them is asserted.
TEST(AdequateOrders, SizeLexicographicGate) {
  std::unique_ptr<order_scene> s = fork_scene();
  struct row {
    unsigned k;
    order_conf c1, c2;
    bool strict, non_strict, any;  // satisfiable with the strict / non-strict literal / neither asserted
  } rows[] = {
      {4, {{0, 1}, {}}, {{0, 1}, {}}, false, true, true},   // equal
      {4, {{0}, {}}, {{0, 1}, {}}, true, true, true},       // smaller
      {4, {{0, 1}, {}}, {{0, 2}, {}}, true, true, true},    // more t2, before t3
      {4, {{0, 2}, {}}, {{0, 1}, {}}, false, false, true},  // the other way round
      {4, {{0, 1}, {}}, {{0}, {}}, false, false, false},    // |C1| > |C2|
      {1, {{0, 1}, {}}, {{0, 1, 2}, {}}, false, false, false},  // |C1| > k
  };
  for (const row& r : rows)
    for (int solver : {1, 0}) {
      order_check check(*s, 99, solver, r.k);  // no order: the gate alone
      ASSERT_FALSE(check.known);
      const auto [strict, non_strict] = generate_adq_order_constraints_silex_gate(
          check.problem, s->slice, check.corr, check.corr_ext, check.cand, check.cand_ext,
          clause_group::CLAUSE_GROUP_PERSISTENT);
      SAT_solver& solver_ = *check.problem.solver;
      const std::string what = describe(*s, 2, r.k, solver, r.c1, r.c2);
      auto with = [&](literal l) {
        clause_group g = solver_.allocate_clause_group();
        solver_.add_unit_clauses(1, &l, g, false);
        const bool sat = check.holds(r.c1, r.c2);
        solver_.delete_clause_group(g);
        return sat;
      };
      EXPECT_EQ(with(strict), r.strict) << what;
      EXPECT_EQ(with(non_strict), r.non_strict) << what;
      EXPECT_EQ(check.holds(r.c1, r.c2), r.any) << what;
    }
}

// Values of "order" outside 0-4 select no encoding and add nothing.
TEST(AdequateOrders, UnknownOrdersAddNothing) {
  std::unique_ptr<order_scene> s = fork_scene();
  for (int order : {-1, 5, 99}) {
    EXPECT_FALSE(adequate_order_known(order));
    order_check check(*s, order, 1, 2);
    EXPECT_FALSE(check.known);
    EXPECT_TRUE(check.holds({{0, 1}, {}}, {{0}, {}})) << order;
  }
}

// Node lists searched by number find a node by identity only: a stale number never selects
// another node, and a node whose number no longer matches its place in the list is still found.
TEST(AdequateOrders, NodeLookupByNumberChecksIdentity) {
  LLNet net;
  place* p = add_ll_place(net, "p", 1);
  transition* t1 = add_ll_transition(net, "t1", {p}, {});
  transition* t2 = add_ll_transition(net, "t2", {p}, {});
  transition* t3 = add_ll_transition(net, "t3", {p}, {});
  transition* other = add_ll_transition(net, "other", {}, {});
  using place_projection_detail::position_of;
  EXPECT_EQ(position_of(p->postset, t1), 0);
  EXPECT_EQ(position_of(p->postset, t3), 2);
  other->number = t2->number;  // the number of a node that is not in the list
  EXPECT_EQ(position_of(p->postset, other), -1);
  t3->number = 1;  // stale: the list is no longer sorted by number
  EXPECT_EQ(position_of(p->postset, t3), 2);
  EXPECT_EQ(position_of(p->postset, t1), 0);
}

}  // namespace
