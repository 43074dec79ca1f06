#include "net/net_graph.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "core/scc.h"
#include "net/ll_net_builder.h"
#include "support/graph_text.h"

namespace {

typedef node_graph::vertex vtx;
typedef SCC_computer<pro_node*>::CONDENSATION_GRAPH_TYPE condensation;

// Every vertex with its successor and predecessor names: "a>b,c<d|...".
std::string arcs_of(const node_graph& g) {
  std::string s;
  for (vtx* v : g.vertices) s += v->data->get_name() + ">" + vertex_names(v->succ) + "<" + vertex_names(v->pred) + "|";
  return s;
}

// A place produced by each transition of ins and consumed by each of outs, arcs added in that order.
place* joining(LLNet& net, const std::string& name, std::initializer_list<transition*> ins,
               std::initializer_list<transition*> outs, unsigned tokens = 0) {
  place* x = add_ll_place(net, name, tokens);
  for (transition* t : ins) tp_arc(t, x);
  for (transition* u : outs) pt_arc(x, u);
  return x;
}

// A place from t to u.
place* between(LLNet& net, transition* t, transition* u, const std::string& name, unsigned tokens = 0) {
  return joining(net, name, {t}, {u}, tokens);
}

}  // namespace

TEST(NetGraph, WholeNetPlacesFirstThenTransitionsWithTheNetsArcs) {
  LLNet n;
  place *a = add_ll_place(n, "a", 1), *b = add_ll_place(n, "b");
  transition* t = add_ll_transition(n, "t");
  pt_arc(a, t);
  tp_arc(t, b);
  tp_arc(t, a);
  n.sort_nodes();  // t's postset in node order: a, b
  net_graph g(&n);
  g.init_graph(nullptr, nullptr);
  EXPECT_EQ(vertex_names(g.vertices), "a,b,t");
  EXPECT_EQ(log_text(g), "3 3\n0: 2\n1:\n2: 0 1\n");
  EXPECT_EQ(arcs_of(g), "a>t<t|b><t|t>a,b<a|");
  EXPECT_TRUE(g.is_place_vertex(g.vertices[1]));
  EXPECT_FALSE(g.is_place_vertex(g.vertices[2]));
}

TEST(NetGraph, SubsetsLeaveOutArcsToNodesNotChosen) {
  LLNet n;
  transition *t1 = add_ll_transition(n, "t1"), *t2 = add_ll_transition(n, "t2"), *t3 = add_ll_transition(n, "t3");
  place* p = add_ll_place(n, "p");
  place* q = add_ll_place(n, "q");
  tp_arc(t1, p);
  tp_arc(t2, p);
  pt_arc(p, t3);
  pt_arc(q, t3);
  dyn_arr<pro_node*> ps, ts;
  ps.append(p);
  ts.append(t2);
  ts.append(t3);
  net_graph g(&n);
  g.init_graph(&ps, &ts);
  EXPECT_EQ(arcs_of(g), "p>t3<t2|t2>p<|t3><p|");

  // A node given twice still gets one vertex.
  ts.append(t3);
  net_graph h(&n);
  h.init_graph(&ps, &ts);
  EXPECT_EQ(arcs_of(h), "p>t3<t2|t2>p<|t3><p|");
}

TEST(NetGraphTr, ArcsThroughPlacesAndTheTextDump) {
  // Arcs 0 -> 1, 0 -> 2 and 1 -> 2, each through a place.
  LLNet n;
  transition *a = add_ll_transition(n, "a"), *b = add_ll_transition(n, "b"), *c = add_ll_transition(n, "c");
  between(n, a, b, "ab");
  between(n, a, c, "ac");
  between(n, b, c, "bc");
  {
    net_graph_tr g(&n, nullptr);
    EXPECT_EQ(log_text(g), "3 3\n0: 1 2\n1: 2\n2:\n");
  }
  place* loop = add_ll_place(n, "loop", 1);  // consumed and produced by c: c gets an arc to itself
  pt_arc(loop, c);
  tp_arc(c, loop);
  net_graph_tr g(&n, nullptr);
  EXPECT_EQ(log_text(g), "3 4\n0: 1 2\n1: 2\n2: 2\n");
  EXPECT_EQ(arcs_of(g), "a>b,c<|b>c<a|c>c<a,b,c|");

  // Only some transitions: the arcs to the others are left out.
  dyn_arr<pro_node*> ts;
  ts.append(a);
  ts.append(c);
  net_graph_tr h(&n, &ts);
  EXPECT_EQ(log_text(h), "2 2\n0: 1\n1: 1\n");

  LLNet empty;
  net_graph_tr e(&empty, nullptr);
  EXPECT_EQ(log_text(e), "0 0\n");
}

TEST(NetGraphTr, TopologicalOrderOfEvents) {
  // a -> b, and c on its own: the order is a, c, b.
  LLNet n;
  transition *a = add_ll_transition(n, "a"), *b = add_ll_transition(n, "b");
  add_ll_transition(n, "c");
  between(n, a, b, "p");
  {
    net_graph_tr g(&n, nullptr);
    ASSERT_TRUE(g.topsort());
    EXPECT_EQ(vertex_names(g.vertices), "a,c,b");
    EXPECT_EQ(log_text(g), "3 1\n0: 2\n1:\n2:\n");
  }

  // A cycle cannot be sorted; the graph stays as it was.
  between(n, b, a, "q");
  net_graph_tr h(&n, nullptr);
  EXPECT_FALSE(h.topsort());
  EXPECT_EQ(vertex_names(h.vertices), "a,b,c");
}

TEST(NetGraph, FeedbackOrderAfterConnectingPlacesAreContracted) {
  // The chain a -> b -> c through places comes out b, c, a.
  {
    LLNet n;
    transition *a = add_ll_transition(n, "a"), *b = add_ll_transition(n, "b"), *c = add_ll_transition(n, "c");
    between(n, a, b, "p");
    between(n, b, c, "q");
    net_graph g(&n);
    g.init_graph(nullptr, nullptr);
    g.eliminate_places_conn();
    EXPECT_EQ(arcs_of(g), "a>b<|b>c<a|c><b|");
    g.sort_min_vfeedback();
    EXPECT_EQ(vertex_names(g.vertices), "b,c,a");
    EXPECT_EQ(arcs_of(g), "b>c<a|c><b|a>b<|");
  }
  // The two-cycle a, b comes out a, b.
  {
    LLNet n;
    transition *a = add_ll_transition(n, "a"), *b = add_ll_transition(n, "b");
    between(n, a, b, "p");
    between(n, b, a, "q");
    net_graph g(&n);
    g.init_graph(nullptr, nullptr);
    g.eliminate_places_conn();
    EXPECT_EQ(arcs_of(g), "a>b<b|b>a<a|");
    g.sort_min_vfeedback();
    EXPECT_EQ(vertex_names(g.vertices), "a,b");
  }
}

TEST(NetGraph, ComponentsAndCondensation) {
  // p1 -> t1 -> p2 -> t2 -> p1 is one cycle; t2 also produces p3.
  LLNet n;
  place *p1 = add_ll_place(n, "p1", 1), *p2 = add_ll_place(n, "p2"), *p3 = add_ll_place(n, "p3");
  transition *t1 = add_ll_transition(n, "t1"), *t2 = add_ll_transition(n, "t2");
  pt_arc(p1, t1);
  tp_arc(t1, p2);
  pt_arc(p2, t2);
  tp_arc(t2, p1);
  tp_arc(t2, p3);
  net_graph g(&n);
  g.init_graph(nullptr, nullptr);
  SCC_computer<pro_node*>::VERTEX_ARRAY map;
  std::unique_ptr<condensation> c(build_condensation_graph<pro_node*>(g, map));
  ASSERT_EQ(c->size(), 2u);
  // The cycle comes first in topological order; its first-visited vertex p1 is its last member.
  EXPECT_EQ(vertex_names(c->vertices[0]->data), "t2,p2,t1,p1");
  EXPECT_EQ(vertex_names(c->vertices[1]->data), "p3");
  EXPECT_EQ(log_text(*c), "2 1\n0: 1\n1:\n");
  for (unsigned i = 0; i < g.size(); ++i) EXPECT_EQ(map[i], c->vertices[i == 2 ? 1 : 0]);

  // The cycle region of the transition numbered 0 among the transitions: arcs 0 -> 1, 1 -> 0,
  // 1 -> 2 and 2 -> 0; 2 is reached from 0 only through 1, a predecessor of 0.
  LLNet m;
  transition *a = add_ll_transition(m, "a"), *b = add_ll_transition(m, "b"), *d = add_ll_transition(m, "d");
  between(m, a, b, "ab");
  between(m, b, a, "ba");
  between(m, b, d, "bd");
  between(m, d, a, "da");
  net_graph_tr h(&m, nullptr);
  node_graph::VERTEX_SET region(h.size());
  h.compute_rooted_SCC(h.vertices[0], region);
  EXPECT_EQ(region.size(), 2u);
  EXPECT_TRUE(region.contains(h.vertices[0]));
  EXPECT_TRUE(region.contains(h.vertices[1]));
}

TEST(NetGraph, ImplicitPlacesAreContractedUnlessMarked) {
  LLNet n;
  transition *t = add_ll_transition(n, "t"), *u = add_ll_transition(n, "u");
  between(n, t, u, "p");
  net_graph g(&n);
  g.init_graph(nullptr, nullptr);
  g.eliminate_implicit_places();
  EXPECT_EQ(arcs_of(g), "t>u<|u><t|");
  EXPECT_EQ(log_text(g), "2 1\n0: 1\n1:\n");

  LLNet m;
  transition *t2 = add_ll_transition(m, "t"), *u2 = add_ll_transition(m, "u");
  between(m, t2, u2, "p", 1);
  net_graph h(&m);
  h.init_graph(nullptr, nullptr);
  h.eliminate_implicit_places();
  EXPECT_EQ(arcs_of(h), "p>u<t|t>p<|u><p|");

  // The only input and output of one transition: the transition gets a loop; a place with two
  // consumers is not implicit.
  LLNet k;
  transition* v = add_ll_transition(k, "v");
  transition* w = add_ll_transition(k, "w");
  between(k, v, v, "self");
  place* fork = add_ll_place(k, "fork");
  tp_arc(v, fork);
  pt_arc(fork, v);
  pt_arc(fork, w);
  net_graph f(&k);
  f.init_graph(nullptr, nullptr);
  f.eliminate_implicit_places();
  EXPECT_EQ(arcs_of(f), "fork>v,w<v|v>fork,v<fork,v|w><fork|");
}

TEST(NetGraph, ConnectingPlacesByTheArcsTheyWouldAdd) {
  // Two producers and two consumers: k = 0, contracted.
  {
    LLNet n;
    transition *a = add_ll_transition(n, "a"), *b = add_ll_transition(n, "b"), *c = add_ll_transition(n, "c"),
               *d = add_ll_transition(n, "d");
    joining(n, "p", {a, b}, {c, d});
    net_graph g(&n);
    g.init_graph(nullptr, nullptr);
    g.eliminate_places_conn();
    EXPECT_EQ(arcs_of(g), "a>c,d<|b>c,d<|c><a,b|d><a,b|");
  }
  // Three and three: k = 3 keeps the place; with two of the nine arcs already there it goes.
  for (bool two_arcs : {false, true}) {
    LLNet n;
    transition* ins[3] = {add_ll_transition(n, "a1"), add_ll_transition(n, "a2"), add_ll_transition(n, "a3")};
    transition* outs[3] = {add_ll_transition(n, "b1"), add_ll_transition(n, "b2"), add_ll_transition(n, "b3")};
    place* p = add_ll_place(n, "p");
    for (transition* t : ins) tp_arc(t, p);
    for (transition* t : outs) pt_arc(p, t);
    if (two_arcs) {
      between(n, ins[0], outs[0], "q1");
      between(n, ins[1], outs[1], "q2");
    }
    net_graph g(&n);
    g.init_graph(nullptr, nullptr);
    g.eliminate_implicit_places();  // q1 and q2 become direct arcs
    g.eliminate_places_conn();
    EXPECT_EQ(g.size(), two_arcs ? 6u : 7u) << two_arcs;
    if (two_arcs) {
      EXPECT_EQ(vertex_names(g.vertices[0]->succ), "b1,b2,b3");
    }
  }
  // A place that moves into the position of a contracted one waits for the next sweep; an
  // isolated place is removed.
  {
    LLNet n;
    transition *a = add_ll_transition(n, "a"), *b = add_ll_transition(n, "b");
    between(n, a, b, "p");
    between(n, b, a, "q");
    add_ll_place(n, "lonely");
    net_graph g(&n);
    g.init_graph(nullptr, nullptr);
    g.eliminate_places_conn();
    EXPECT_EQ(arcs_of(g), "a>b<b|b>a<a|");
  }
}

TEST(NetGraph, SinglePassVariantsReportTheirCount) {
  // conn_1: every place with one producer or one consumer goes; p2 has two of each and stays.
  LLNet n;
  transition *a = add_ll_transition(n, "a"), *b = add_ll_transition(n, "b"), *c = add_ll_transition(n, "c"),
             *d = add_ll_transition(n, "d");
  between(n, a, b, "p1");
  joining(n, "p2", {a, b}, {c, d});
  add_ll_place(n, "lonely");
  {
    net_graph g(&n);
    g.init_graph(nullptr, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(g.eliminate_places_conn_1(), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n1 mp-conditions has been removed");
    EXPECT_EQ(arcs_of(g), "p2>c,d<a,b|lonely><|a>p2,b<|b>p2<a|c><p2|d><p2|");
  }
  // conn_opt: p1 (k = -1) goes, p2 (k = 0, no arc from a or b to c or d yet) stays, and so does
  // the isolated place.
  {
    net_graph g(&n);
    g.init_graph(nullptr, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(g.eliminate_places_conn_opt(), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n1 mp-conditions has been removed");
    EXPECT_EQ(vertex_names(g.vertices), "p2,lonely,a,b,c,d");
    for (unsigned i = 0; i < g.size(); ++i) EXPECT_EQ(g.vertices[i]->number, i);
  }
  // conn_opt: a place whose producers already reach all its consumers goes (k drops below 0).
  {
    LLNet m;
    transition *x = add_ll_transition(m, "x"), *y = add_ll_transition(m, "y"), *u = add_ll_transition(m, "u"),
               *v = add_ll_transition(m, "v");
    joining(m, "p", {x, y}, {u, v});
    between(m, x, u, "q");
    net_graph g(&m);
    g.init_graph(nullptr, nullptr);
    testing::internal::CaptureStdout();
    unsigned removed = g.eliminate_places_conn_opt();
    testing::internal::GetCapturedStdout();
    // p: k = 0, then New(x) = {u} makes it negative. q (one producer, one consumer) goes too.
    EXPECT_EQ(removed, 2u);
    EXPECT_EQ(arcs_of(g), "x>v,u<|y>u,v<|u><y,x|v><x,y|");
  }
}
