// The acyclicity constraint generator on its own: which component graphs it keeps, the no-gap
// arcs across a missing depth, the progress line of eager mode, the lazy check of one selection,
// and the constraint of single feedback vertices.
#include <gtest/gtest.h>

#include <string>

#include "mp_problem_fixtures.h"
#include "two_place_mp.h"
#include "support/proc.h"

namespace {

typedef mc_problem_mp<ll_merged_process> ll_mp_problem;
typedef acyclic_formula_generator_REACH<ll_merged_process> generator;

// The ring p1 -e1-> p2 -e2-> p1 closed at one depth (a cycle of two mp-events), beside the
// acyclic start a -e3-> p2^2.
struct ring_cycle : two_place_mp {
  LL_MPcondition *c1, *c2, *a;
  LL_MPevent *e1, *e2, *e3;
  ring_cycle() {
    c1 = b.cond(p1);
    c2 = b.cond(p2);
    a = b.cond(p1, 2, 0);
    e1 = b.event(t1, {c1}, {c2});
    e2 = b.event(t2, {c2}, {c1});
    e3 = b.event(t1, {a}, {});
  }
};

// A problem over the merged process with group 0 bound to its generator.
struct bound_problem {
  ll_mp_problem p;
  explicit bound_problem(ll_merged_process& mp) : p(&mp, mp_problem_options({true, false, 1})) {
    p.new_ec_group();
    p.acyclic_generator.re_init(*p.groups[0], clause_group::CLAUSE_GROUP_PERSISTENT);
  }
  literal lit(const LL_MPevent* e) { return p.groups[0]->get_lit(ev_cond_group::EV_LITS, e->number - 1); }
  int clauses() const { return p.solver->backend->num_clauses(); }
  int variables() const { return p.solver->backend->num_variables(); }
};

}  // namespace

TEST(AcyclicityConstraints, AcyclicMergedProcessGetsNothing) {
  two_place_mp h;
  LL_MPcondition* a = h.b.cond(h.p1, 1, 1);
  LL_MPcondition* x = h.b.cond(h.p2);
  LL_MPevent* e = h.b.event(h.t1, {a}, {x});
  h.b.event(h.t2, {x}, {h.b.cond(h.p1, 2)});
  bound_problem b(h.mp);
  EXPECT_TRUE(b.p.acyclic_generator.scc_graphs.empty());
  b.lit(e);
  int clauses = b.clauses(), variables = b.variables();
  b.p.acyclic_generator.run();
  dyn_arr<LL_MPevent*> all(h.mp.transitions);
  EXPECT_FALSE(b.p.acyclic_generator.run1(all));
  EXPECT_EQ(b.clauses(), clauses);
  EXPECT_EQ(b.variables(), variables);
}

TEST(AcyclicityConstraints, ComponentsHoldTheCyclesWithConditionsContracted) {
  ring_cycle r;
  bound_problem b(r.mp);
  auto& graphs = b.p.acyclic_generator.scc_graphs;
  ASSERT_EQ(graphs.size(), 1u);
  // c1 and c2 each join one producer to one consumer: only e1 and e2 stay.
  ASSERT_EQ(graphs[0]->size(), 2u);
  for (node_graph::vertex* v : graphs[0]->vertices) EXPECT_TRUE(v->data == r.e1 || v->data == r.e2);
  // Rebuilding replaces the component graphs.
  b.p.acyclic_generator.re_init(*b.p.groups[0], clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_EQ(graphs.size(), 1u);
}

TEST(AcyclicityConstraints, NoGapArcSkipsADepthMissingFromTheGraph) {
  // q^1 marked, q^2 made only by a cut-off (post-cut-off, so not in the graph), q^3 by e.
  two_place_mp h;
  LL_MPcondition* q1 = h.b.cond(h.p1, 1, 1);
  LL_MPcondition* q2 = h.b.cond(h.p1, 2);
  LL_MPcondition* q3 = h.b.cond(h.p1, 3);
  LL_MPcondition* x = h.b.cond(h.p2);
  h.b.event(h.t1, {q1}, {x});
  h.b.event(h.t2, {x}, {q2}, true);
  h.b.event(h.t2, {x}, {q3});
  bound_problem b(h.mp);
  std::unique_ptr<dyn_arr<LL_MPcondition*>> kept(h.mp.get_non_postcutoffs());
  dyn_arr<pro_node*> conditions, no_events;
  for (LL_MPcondition* c : *kept) conditions.append(c);
  net_graph g(&h.mp);
  g.init_graph(&conditions, &no_events);  // conditions only: no other arcs
  b.p.acyclic_generator.add_nogap_arcs(g);
  ASSERT_EQ(g.size(), 3u);  // q1, q3, x
  EXPECT_EQ(g.vertices[0]->data, q1);
  ASSERT_EQ(g.vertices[0]->succ.size(), 1u);
  EXPECT_EQ(g.vertices[0]->succ[0]->data, q3);
  EXPECT_EQ(g.vertices[1]->pred.size(), 1u);
  EXPECT_TRUE(g.vertices[2]->pred.empty() && g.vertices[2]->succ.empty());
}

TEST(AcyclicityConstraints, EagerRunReportsEachComponentAboveVerbosityTwo) {
  for (int verbosity : {2, 3}) {
    proc_result r = run_in_child([verbosity] {
      verbosity_level(verbosity);
      ring_cycle c;
      bound_problem b(c.mp);
      b.p.acyclic_generator.run();
      return 0;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, verbosity > 2 ? "\nExceeded the threshold on the number of chordless cycles: |SCC|=2, threshold=0"
                                   : "");
  }
  // Eagerly the cycle cannot be selected; the acyclic part still can.
  ring_cycle c;
  bound_problem b(c.mp);
  b.p.acyclic_generator.run();
  b.p.solver->add_clause(b.lit(c.e1), clause_group::CLAUSE_GROUP_PERSISTENT);
  b.p.solver->add_clause(b.lit(c.e2), b.p.solver->groups[1]);
  EXPECT_FALSE(b.p.solver->solve(true, true));
  b.p.solver->reallocate_clause_group(b.p.solver->groups[1]);
  EXPECT_TRUE(b.p.solver->solve(true, true));
}

TEST(AcyclicityConstraints, LazyCheckConstrainsOnlyASelectedCycle) {
  ring_cycle c;
  bound_problem b(c.mp);
  generator& gen = b.p.acyclic_generator;
  dyn_arr<LL_MPevent*> one, both;
  one.append(c.e1);
  both.append(c.e1);
  both.append(c.e2);
  int clauses = b.clauses();
  EXPECT_FALSE(gen.run1(one));
  EXPECT_EQ(b.clauses(), clauses);
  EXPECT_TRUE(gen.run1(both));
  b.p.solver->add_clause(b.lit(c.e1), clause_group::CLAUSE_GROUP_PERSISTENT);
  b.p.solver->add_clause(b.lit(c.e2), clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_FALSE(b.p.solver->solve(true, true));
}

TEST(AcyclicityConstraints, FeedbackVertexConstraintOverItsRootedComponent) {
  ring_cycle c;
  bound_problem b(c.mp);
  generator& gen = b.p.acyclic_generator;
  b.lit(c.e1);
  b.lit(c.e2);
  // e1 (vertex 0) has a later predecessor e2 that it cannot reach: nothing is added.
  {
    node_graph g;
    node_graph::vertex* v = g.new_vertex(c.e1);
    node_graph::add_arc(g.new_vertex(c.e2), v);
    int clauses = b.clauses(), variables = b.variables();
    gen.generate_feedback_vertex_constraint(g, v);
    EXPECT_EQ(b.clauses(), clauses);
    EXPECT_EQ(b.variables(), variables);
  }
  // A condition vertex c1 (always present) on a cycle with e1: e1 can no longer be selected.
  node_graph g;
  node_graph::vertex* v = g.new_vertex(c.c1);
  node_graph::vertex* e = g.new_vertex(c.e1);
  node_graph::add_arc(v, e);
  node_graph::add_arc(e, v);
  gen.generate_feedback_vertex_constraint(g, v);
  EXPECT_TRUE(b.p.solver->solve(true, true));
  EXPECT_EQ(b.p.solver->get_lit_assignment(b.lit(c.e1)), 0);
  b.p.solver->add_clause(b.lit(c.e1), clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_FALSE(b.p.solver->solve(true, true));
}
