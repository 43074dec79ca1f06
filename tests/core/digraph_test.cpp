#include "core/digraph.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/char_digraph.h"
#include "support/graph_text.h"

namespace {
typedef char_graph graph;
typedef graph::vertex vtx;

vtx* find(const graph& g, char name) {
  for (vtx* v : g.vertices)
    if (v->data == name) return v;
  return nullptr;
}
bool numbered_by_position(const graph& g) {
  for (unsigned i = 0; i < g.size(); ++i)
    if (g.vertices[i]->number != i) return false;
  return true;
}
// A vertex's name with its successor and predecessor lists: "a>bc<d|".
std::string lists_of(const vtx* v) {
  return std::string(1, v->data) + ">" + vertex_chars(v->succ) + "<" + vertex_chars(v->pred) + "|";
}
// Every list of every vertex, in order: "a>bc<d|b>...".
std::string arcs_of(const graph& g) {
  std::string s;
  for (vtx* v : g.vertices) s += lists_of(v);
  return s;
}
}  // namespace

TEST(Digraph, AddArcRecordsBothEndsAndKeepsParallelArcs) {
  graph g;
  build_char_graph(g, 2, "ab ab ba");
  EXPECT_EQ(arcs_of(g), "a>bb<b|b>a<aa|");
  EXPECT_TRUE(numbered_by_position(g));
}

TEST(Digraph, TopsortOrdersByKahnsTieBreaks) {
  struct {
    unsigned n;
    const char* arcs;
    const char* order;
  } cases[] = {
      {3, "ab", "acb"},                 // initial sources first, in array order
      {0, "", ""},                      // empty graph
      {4, "dc cb ba", "dcba"},          // a reversed chain
      {5, "ac bd ce de", "abcde"},      // already sorted: order kept
      {5, "ae bd dc ec", "abedc"},      // discovery order after the sources
      {3, "ab ab bc", "abc"},           // parallel arcs count once per copy
  };
  for (auto& c : cases) {
    graph g;
    build_char_graph(g, c.n, c.arcs);
    ASSERT_TRUE(g.topsort()) << c.arcs;
    EXPECT_EQ(vertex_chars(g.vertices), c.order) << c.arcs;
    EXPECT_TRUE(numbered_by_position(g));
    for (vtx* v : g.vertices)
      for (vtx* w : v->succ) EXPECT_LT(v->number, w->number);
  }
}

TEST(Digraph, TopsortOnACycleLeavesTheGraphAsItWas) {
  for (const char* arcs : {"aa", "ba cb ac", "ab bc cb"}) {
    graph g;
    build_char_graph(g, 3, arcs);
    std::string before = arcs_of(g);
    EXPECT_FALSE(g.topsort()) << arcs;
    EXPECT_EQ(arcs_of(g), before);
    EXPECT_EQ(vertex_chars(g.vertices), "abc");
    EXPECT_TRUE(numbered_by_position(g));
  }
}

TEST(Digraph, ContractJoinsPredecessorsToSuccessors) {
  struct {
    unsigned n;
    const char* arcs;
    char v;
    const char* after;
  } cases[] = {
      // middle of a chain: two vertices, one arc
      {3, "ab bc", 'b', "a>c<|c><a|"},
      // a self-loop at the contracted vertex is dropped, not passed on
      {3, "ab bb bc", 'b', "a>c<|c><a|"},
      // every predecessor to every successor, once, even where the arc was there already
      {5, "ac ae be ec ed", 'e', "a>cd<|b>cd<|c><ab|d><ab|"},
      // a two-cycle through the vertex leaves a self-loop on both lists of the neighbour
      {2, "ab ba", 'b', "a>a<a|"},
      // merged lists come out sorted by number
      {4, "da db cd", 'd', "a><c|b><c|c>ab<|"},
      // an isolated vertex just goes
      {3, "ac", 'b', "a>c<|c><a|"},
  };
  for (auto& c : cases) {
    graph g;
    build_char_graph(g, c.n, c.arcs);
    g.contract(find(g, c.v));
    EXPECT_EQ(arcs_of(g), c.after) << c.arcs;
    EXPECT_TRUE(numbered_by_position(g)) << c.arcs;
  }
}

TEST(Digraph, InducedSubgraphSortsTheSubsetAndKeepsInnerArcs) {
  graph g;
  build_char_graph(g, 5, "ab ab ba bc cd da eb de");
  dyn_arr<vtx*> subset;
  for (char c : {'e', 'd', 'b', 'a'}) subset.append(find(g, c));
  graph h(g, subset);
  EXPECT_EQ(vertex_chars(subset), "abde");  // the caller's array is left sorted
  EXPECT_EQ(vertex_chars(h.vertices), "abde");
  EXPECT_TRUE(numbered_by_position(h));
  EXPECT_EQ(arcs_of(h), "a>bb<bd|b>a<aae|d>ae<|e>b<d|");
  EXPECT_NE(h.vertices[0], g.vertices[0]);  // new vertices

  dyn_arr<vtx*> none;
  graph empty(g, none);
  EXPECT_EQ(empty.size(), 0u);
}

TEST(Digraph, BackwardReachability) {
  graph g;
  build_char_graph(g, 6, "ab bc ca dc ed fa");
  dyn_arr<vtx*> out;
  out.append(g.vertices[5]);  // emptied first
  g.backward_reachability(find(g, 'e'), out);
  EXPECT_EQ(vertex_chars(out), "e");
  g.backward_reachability(find(g, 'c'), out);
  // c, then the predecessors taken last-pushed first: d (pushed after b), e, b, a, f
  EXPECT_EQ(vertex_chars(out), "cdebaf");
  g.backward_reachability(find(g, 'a'), out);
  EXPECT_EQ(vertex_chars(out), "afcdeb");
}

TEST(Digraph, LogShareWritesCountsAndSuccessors) {
  graph g;
  build_char_graph(g, 3, "ab ac bc");
  EXPECT_EQ(log_text(g), "3 3\n0: 1 2\n1: 2\n2:\n");
  graph empty;
  EXPECT_EQ(log_text(empty), "0 0\n");
}

// ---- minimal-feedback ordering ----

TEST(FeedbackOrder, ExamplesOfTheChoice) {
  struct {
    unsigned n;
    const char* arcs;
    const char* order;
  } cases[] = {
      {3, "ab bc", "bca"},  // b's set {b, c} scores 2 and a's equal score does not replace it
      {2, "ab ba", "ab"},   // a's set {a, b} swallows the candidate b
      {1, "", "a"},
      {0, "", ""},
      // no vertex with exactly one predecessor: greatest degree first, array order on ties
      {4, "ac bc ad bd", "abdc"},
      {4, "ad bd cd", "dabc"},
  };
  for (auto& c : cases) {
    graph g;
    build_char_graph(g, c.n, c.arcs);
    std::string lists = arcs_of(g);
    g.sort_min_vfeedback();
    EXPECT_EQ(vertex_chars(g.vertices), c.order) << c.arcs;
    EXPECT_TRUE(numbered_by_position(g)) << c.arcs;
    std::string now;  // lists compared vertex by vertex, in the old order
    for (char name = 'a'; name < char('a' + c.n); ++name) now += lists_of(find(g, name));
    EXPECT_EQ(now, lists) << c.arcs;
  }
}

TEST(FeedbackOrder, ComputeMinAFillsTheChosenSet) {
  graph g;
  build_char_graph(g, 3, "ab bc");
  graph::VERTEX_SET A(3);
  vtx* c = g.compute_minA(A);
  EXPECT_EQ(c->data, 'b');
  std::string s;
  for (vtx* v : A) s += v->data;
  EXPECT_EQ(s, "bc");

  // The cascade frees every vertex whose predecessors are all in the set. Candidates c, b, a are
  // tried in that order: c's set {c, d, e} scores its 3 arcs and the arc from b, 4; b's set
  // {b, c, d, e} scores 5 and wins; a's set of all five also scores 5 and does not replace it.
  graph h;
  build_char_graph(h, 5, "ab bc cd ce de");
  graph::VERTEX_SET B(5);
  EXPECT_EQ(h.compute_minA(B)->data, 'b');
  s.clear();
  for (vtx* v : B) s += v->data;
  EXPECT_EQ(s, "bcde");

  graph empty;
  EXPECT_EQ(empty.compute_minA(B), nullptr);
  EXPECT_TRUE(B.empty());
}

// On random graphs without parallel arcs the ordering is a permutation of the vertices and gives
// back every list exactly as it was.
TEST(FeedbackOrder, RestoresAllListsOnRandomGraphs) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    unsigned n = 1 + rng() % 20;
    graph g;
    for (unsigned i = 0; i < n; ++i) g.new_vertex(char('a' + i));
    std::vector<bool> has(n * n);
    for (unsigned k = 0, m = rng() % (3 * n); k < m; ++k) {
      unsigned u = rng() % n, w = rng() % n;
      if (has[u * n + w]) continue;
      has[u * n + w] = true;
      graph::add_arc(g.vertices[u], g.vertices[w]);
    }
    dyn_arr<vtx*> before(g.vertices);
    std::vector<std::string> lists;
    for (vtx* v : before) lists.push_back(vertex_chars(v->succ) + "<" + vertex_chars(v->pred));
    g.sort_min_vfeedback();
    ASSERT_EQ(g.size(), n);
    EXPECT_TRUE(numbered_by_position(g));
    for (unsigned i = 0; i < n; ++i) {
      EXPECT_EQ(vertex_chars(before[i]->succ) + "<" + vertex_chars(before[i]->pred), lists[i]);
      EXPECT_EQ(g.vertices[before[i]->number], before[i]);
    }
  }
}
