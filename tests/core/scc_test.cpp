#include "core/scc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/char_digraph.h"

namespace {
typedef char_graph graph;
typedef graph::vertex vtx;
typedef SCC_computer<char>::CONDENSATION_GRAPH_TYPE condensation;
typedef condensation::vertex component;

// Components in condensation order as their member lists, with their successors by number:
// "ba>1 c>" is component 0 holding b then a with an arc to component 1, component 1 holding c.
std::string describe(const condensation& c) {
  std::string s;
  for (component* k : c.vertices) {
    if (!s.empty()) s += ' ';
    s += vertex_chars(k->data) + ">";
    for (component* d : k->succ) s += std::to_string(d->number);
  }
  return s;
}
// Runs the computation and checks what holds for every graph: components numbered by position in
// a topological order, the map pointing at the component that holds each vertex, every vertex
// in one component, predecessor lists matching successor lists.
std::unique_ptr<condensation> components(const graph& g) {
  SCC_computer<char>::VERTEX_ARRAY map;
  std::unique_ptr<condensation> c(build_condensation_graph(g, map));
  EXPECT_EQ(map.size(), g.size());
  unsigned members = 0;
  for (unsigned i = 0; i < c->size(); ++i) {
    component* k = c->vertices[i];
    EXPECT_EQ(k->number, i);
    members += k->data.size();
    for (vtx* m : k->data) EXPECT_EQ(map[m->number], k);
    for (component* d : k->succ) {
      EXPECT_LT(k->number, d->number);
      EXPECT_GE(d->pred.linear_search(k), 0);
    }
  }
  EXPECT_EQ(members, g.size());
  return c;
}

// The recursive formulation, as the oracle of the visiting order.
struct recursive_tarjan {
  const graph& g;
  std::vector<unsigned> disc, low;
  std::vector<vtx*> stack;
  std::vector<bool> on_stack;
  std::vector<std::vector<vtx*>> comps;  // in completion order
  std::vector<unsigned> comp_of;
  unsigned counter = 0;

  explicit recursive_tarjan(const graph& graph_)
      : g(graph_), disc(g.size()), low(g.size()), on_stack(g.size()), comp_of(g.size()) {
    for (vtx* v : g.vertices)
      if (!disc[v->number]) strong(v);
  }
  void strong(vtx* v) {
    disc[v->number] = low[v->number] = ++counter;
    stack.push_back(v);
    on_stack[v->number] = true;
    for (vtx* w : v->succ) {
      if (!disc[w->number]) {
        strong(w);
        low[v->number] = std::min(low[v->number], low[w->number]);
      } else if (disc[w->number] < disc[v->number] && on_stack[w->number]) {
        low[v->number] = std::min(low[v->number], low[w->number]);
      }
    }
    if (low[v->number] != disc[v->number]) return;
    comps.emplace_back();
    vtx* w;
    do {
      w = stack.back();
      stack.pop_back();
      on_stack[w->number] = false;
      comps.back().push_back(w);
      comp_of[w->number] = unsigned(comps.size() - 1);
    } while (w != v);
  }
  // Component arcs in member order without repeats, then Kahn's order.
  std::string expected() const {
    size_t k = comps.size();
    std::vector<std::vector<unsigned>> succ(k);
    std::vector<unsigned> indeg(k);
    for (size_t c = 0; c < k; ++c)
      for (vtx* m : comps[c])
        for (vtx* w : m->succ) {
          unsigned d = comp_of[w->number];
          if (d != c && std::find(succ[c].begin(), succ[c].end(), d) == succ[c].end()) {
            succ[c].push_back(d);
            ++indeg[d];
          }
        }
    std::vector<unsigned> order, pos(k);
    for (unsigned c = 0; c < k; ++c)
      if (!indeg[c]) order.push_back(c);
    for (size_t i = 0; i < order.size(); ++i)
      for (unsigned d : succ[order[i]])
        if (--indeg[d] == 0) order.push_back(d);
    for (unsigned i = 0; i < k; ++i) pos[order[i]] = i;
    std::string s;
    for (unsigned c : order) {
      if (!s.empty()) s += ' ';
      for (vtx* m : comps[c]) s += m->data;
      s += '>';
      for (unsigned d : succ[c]) s += std::to_string(pos[d]);
    }
    return s;
  }
};
}  // namespace

TEST(SCC, ExamplesOfComponentsAndCondensation) {
  struct {
    unsigned n;
    const char* arcs;
    const char* result;
  } cases[] = {
      // acyclic: one component per vertex, one component arc per arc, topological numbering
      {4, "ab ac bd cd", "a>12 b>3 c>3 d>"},
      // one cycle through every vertex: the first-visited vertex is listed last
      {3, "ab bc ca", "cba>"},
      // a self-loop gives no arc from a component to itself
      {2, "aa ab", "a>1 b>"},
      // two cycles joined by arcs that collapse into one component arc
      {5, "ab ba bc cd dc ad be", "ba>12 dc> e>"},
      {0, "", ""},
  };
  for (auto& c : cases) {
    graph g;
    build_char_graph(g, c.n, c.arcs);
    EXPECT_EQ(describe(*components(g)), c.result) << c.arcs;
  }
}

// The visit is iterative; its components, their member order and the condensation order are those
// of the recursive formulation.
TEST(SCC, SameResultsAsTheRecursiveVisit) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    unsigned n = 1 + rng() % 26;
    graph g;
    for (unsigned i = 0; i < n; ++i) g.new_vertex(char('a' + i));
    for (unsigned k = 0, m = rng() % (2 * n + 1); k < m; ++k)
      graph::add_arc(g.vertices[rng() % n], g.vertices[rng() % n]);
    recursive_tarjan oracle(g);
    EXPECT_EQ(describe(*components(g)), oracle.expected()) << round;
  }
}

// A chain as deep as the vertex count: a recursive visit would need a million nested calls.
TEST(SCC, MillionVertexChain) {
  typedef digraph<unsigned> chain;
  const unsigned n = 1000000;
  chain g;
  g.vertices.reserve_bulk(n);
  for (unsigned i = 0; i < n; ++i) g.new_vertex(i);
  for (unsigned i = 0; i + 1 < n; ++i) chain::add_arc(g.vertices[i], g.vertices[i + 1]);
  SCC_computer<unsigned>::VERTEX_ARRAY map;
  std::unique_ptr<SCC_computer<unsigned>::CONDENSATION_GRAPH_TYPE> c(build_condensation_graph(g, map));
  ASSERT_EQ(c->size(), n);
  for (unsigned i = 0; i < n; i += 99991) {
    auto* k = c->vertices[i];
    ASSERT_EQ(k->data.size(), 1u);
    EXPECT_EQ(k->data[0], g.vertices[i]);
    EXPECT_EQ(map[i], k);
    EXPECT_EQ(k->succ.size(), i + 1 < n ? 1u : 0u);
  }
}

TEST(RootedSCC, StopsAtLaterPredecessors) {
  struct {
    unsigned n;
    const char* arcs;
    char root;
    const char* result;
  } cases[] = {
      // c is reachable from a only through b, a predecessor of a
      {3, "ab ba bc ca", 'a', "ab"},
      // every predecessor numbered lower: the root alone
      {3, "ab bc ac", 'c', "c"},
      // vertices numbered below the root are not entered, even on a cycle through it (b, a)
      {4, "ba bc cd db ca ab", 'b', "bdc"},
      // a cycle that does not come back to the root is found but not kept
      {4, "ab bc cb", 'a', "a"},
  };
  for (auto& c : cases) {
    graph g;
    build_char_graph(g, c.n, c.arcs);
    graph::VERTEX_SET result(g.size());
    result.add(g.vertices[0]);  // cleared first
    g.compute_rooted_SCC(g.vertices[unsigned(c.root - 'a')], result);
    std::string s;
    for (vtx* v : result) s += v->data;
    EXPECT_EQ(s, c.result) << c.arcs;
  }
}
