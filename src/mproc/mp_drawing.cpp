// The Graphviz drawing of merged processes. Unlike the drawing of nets, a merged process may hold
// cycles: every strongly connected component of two or more nodes is drawn as a filled cluster
// of its own hue with its own chain of layers. Arcs that leave cut-off mp-events are drawn but
// close no cycle. Everything built here lives only for the call.
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/error.h"
#include "core/messages.h"
#include "core/scc.h"
#include "mproc/merged_process.h"
#include "net/dot_writer.h"
#include "net/net_graph.h"

namespace {

// Strongly connected components over the net graph's vertices; a component's data holds its
// vertices, and a component of one vertex is no cycle.
typedef SCC_computer<pro_node*> node_components;

// A vertex's letter in the file, its number and its layer.
struct vertex_view {
  // References only: the view must not outlive the graph and rank arrays of the write_dot call
  // that makes it.
  const net_graph& graph;
  const dyn_arr<unsigned>& condition_ranks;
  const dyn_arr<unsigned>& event_ranks;

  bool is_condition(const node_graph::vertex* v) const { return graph.is_place_vertex(v); }
  char letter(const node_graph::vertex* v) const { return is_condition(v) ? 'c' : 'e'; }
  unsigned number(const node_graph::vertex* v) const { return v->data->number; }
  unsigned rank(const node_graph::vertex* v) const {
    // Both rank arrays are indexed by node number minus one, so a condition and an event with the
    // same number get their layers from different arrays.
    return (is_condition(v) ? condition_ranks : event_ranks)[v->data->number - 1];
  }
};

// Writes one component as a Graphviz cluster with an invisible chain of layer nodes, each tied to
// the global layer node of its rank, so members keep their layers inside the box; for ranks 3 and
// 5 in cluster 2 the chain is cl2r3->cl2r4->cl2r5, rank 4 included even with no member there.
void write_cluster(FILE* f, const vertex_view& view, const node_components::COMPONENT* component, unsigned index,
                   double hue) {
  fprintf(f, "\n\n\tsubgraph cluster%u {", index);
  fprintf(f, "\n\t\tcolor=\"%f,0.4,0.8\"; ", hue);
  fputs("\n\n\t\t/* local ranks to pin the nodes inside the cluster */\n\t\tnode [height=0.0, width=0.0, "
        "shape=plaintext, label=\"\"]\n",
        f);
  // Starting at UINT_MAX and 0 lets the first member set both bounds; the caller passes only
  // components of two or more vertices.
  unsigned low = UINT_MAX, high = 0;
  for (const node_graph::vertex* v : component->data) {
    char c = view.letter(v);
    unsigned n = view.number(v), r = view.rank(v);
    fprintf(f, "\n\t\t%c%u [style=filled, fillcolor=\"%f,0.4,0.8\"]; ", c, n, hue);
    fprintf(f, "\n\t\t{rank = same; %c%u cl%ur%u;}", c, n, index, r);
    if (r < low) low = r;
    if (r > high) high = r;
  }
  fprintf(f, "\n\t\tcl%ur%u", index, low);
  for (unsigned r = low + 1; r <= high; ++r) fprintf(f, "->cl%ur%u", index, r);
  fputs("[style=invis];\n", f);
  for (unsigned r = low; r <= high; ++r) fprintf(f, "\n\t\t{rank = same; cl%ur%u r%u;}", index, r, r);
  fprintf(f, "\n\n\t\t{rank = source; cl%ur%u;}", index, low);
  fprintf(f, "\n\t\t{rank = sink; cl%ur%u;}", index, high);
  fputs("\n\t}", f);
}

}  // namespace

template <class E, class N>
void MergedProcess<E, N>::write_dot(const std::string& file, const dot_options& options) const {
  FILE* f = open_dot_file(file);
  if (!f) return;

  net_graph g(this);
  g.init_graph(nullptr, nullptr);
  if (!options.keep_implicit_places) g.eliminate_implicit_places();
  // The arcs leaving cut-offs, kept aside from the graph that the components come from.
  std::vector<node_graph::VERTEX_ARRAY> cutoff_arcs(g.size());
  for (node_graph::vertex* v : g.vertices)
    if (!g.is_place_vertex(v) && v->data->is_cutoff()) {
      cutoff_arcs[v->number] = v->succ;
      v->succ.clear();
    }

  dyn_arr<unsigned> condition_ranks, event_ranks;
  this->compute_node_ranks(condition_ranks, event_ranks);
  vertex_view view{g, condition_ranks, event_ranks};
  unsigned top = 0;
  // The global layer chain runs from r1 to the highest rank; with top 0 or 1 only r1 is written.
  for (const node_graph::vertex* v : g.vertices)
    if (view.rank(v) > top) top = view.rank(v);
  fputs("\n\n\t/* ranks to pin the nodes */\n\tnode [height=0.0, width=0.0, shape=plaintext, label=\"\"]\n\tr1", f);
  for (unsigned r = 2; r <= top; ++r) fprintf(f, "->r%u", r);
  fputs("[style=invis];\n", f);

  node_components::VERTEX_ARRAY component_of;
  std::unique_ptr<node_components::CONDENSATION_GRAPH_TYPE> components(build_condensation_graph(g, component_of));
  auto alone = [&](const node_graph::vertex* v) { return component_of[v->number]->data.size() == 1; };

  fputs(
      "\n\n\t/* mp-events */\n\tnode [fontsize=12, height=0.3, width=0.3, shape=box, fontcolor=black, "
      "fontname=Helvetica];",
      f);
  for (const node_graph::vertex* v : g.vertices) {
    if (view.is_condition(v)) continue;
    const pro_node* e = v->data;
    unsigned k = e->get_dot_peripheries(options);
    std::string peripheries = k != 1 ? ", peripheries=" + std::to_string(k) : std::string();
    fprintf(f, "\n\te%u [label=\"%s\", fontcolor=%s%s];", e->number, dot_quoted_body(e->get_dot_label(options)).c_str(),
            e->get_dot_fontcolor(options).c_str(), peripheries.c_str());
    // Only non-cut-off events outside clusters are pinned to a global layer here; cluster members
    // are pinned by write_cluster, and cut-offs are left unpinned.
    if (!e->is_cutoff() && alone(v)) fprintf(f, "\n\t{rank = same; e%u r%u;}", e->number, view.rank(v));
  }

  fputs(
      "\n\n\t/* mp-conditions */\n\tnode [fontsize=12, height=0.3, width=0.3, shape=ellipse, fontcolor=black, "
      "fontname=Helvetica];",
      f);
  for (const node_graph::vertex* v : g.vertices) {
    if (!view.is_condition(v)) continue;
    const pro_node* c = v->data;
    std::string text = c->get_dot_marking(options), label = c->get_dot_label(options);
    // A Graphviz line break between marking and label, written only when both are non-empty.
    if (!text.empty() && !label.empty()) text += "\\n";
    text += label;
    fprintf(f, "\n\tc%u [label=\"%s\", fontcolor=%s];", c->number, dot_quoted_body(text).c_str(),
            c->get_dot_fontcolor(options).c_str());
    if (alone(v)) fprintf(f, "\n\t{rank = same; c%u r%u;}", c->number, view.rank(v));
  }

  fputs("\n\n\t/* arcs */", f);
  for (const node_graph::vertex* v : g.vertices) {
    // A cut-off's successors were cleared from the graph, so its saved arcs are drawn; any other
    // vertex uses its graph successors.
    const node_graph::VERTEX_ARRAY& succ = cutoff_arcs[v->number].empty() ? v->succ : cutoff_arcs[v->number];
    if (succ.empty()) continue;
    fprintf(f, "\n\t%c%u -> {", view.letter(v), view.number(v));
    for (const node_graph::vertex* w : succ) fprintf(f, " %c%u", view.letter(w), view.number(w));
    fputs(" }", f);
  }

  // Hues are spread evenly over the clusters: with four clusters they get 0, 0.25, 0.5 and 0.75.
  // The division runs only when some cluster exists.
  unsigned clusters = 0;
  for (const node_components::COMPONENT* c : components->vertices)
    if (c->data.size() > 1) ++clusters;
  unsigned drawn = 0;
  for (unsigned i = 0; i < components->size(); ++i) {
    const node_components::COMPONENT* c = components->vertices[i];
    if (c->data.size() < 2) continue;
    // The cluster name takes the component index, while the hue takes the count of clusters drawn
    // so far.
    write_cluster(f, view, c, i, drawn++ * (1.0 / clusters));
  }

  fputs("\n}", f);
  bool ok = check_written_stream(f);
  if (fclose(f) != 0 && ok) Error(write_error());
}

// Instantiates the drawing for both merged-process kinds.
template void MergedProcess<LL_MPevent, LLNet>::write_dot(const std::string&, const dot_options&) const;
template void MergedProcess<STG_MPevent, STGNet>::write_dot(const std::string&, const dot_options&) const;
