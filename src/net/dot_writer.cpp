/*
 * Writes Graphviz drawings of nets. dot_quoted_body escapes label texts and cuts long ones into
 * joined pieces, and open_dot_file writes the graph's opening. write_net_dot builds a net_graph
 * over all nodes and, unless the options keep them, contracts implicit places. It then writes a
 * chain of invisible rank nodes, the transition boxes, the place ellipses each pinned to its rank
 * node, and the arcs. node_kind carries the net and both rank arrays through these steps.
 */
#include "net/dot_writer.h"

#include <cstdio>

#include "core/error.h"
#include "core/messages.h"
#include "net/net_graph.h"

namespace {

// Longest piece of one quoted string; Graphviz's own limit is near 16 KB.
constexpr size_t DOT_PIECE = 4096;

// A node's letter in the file and its rank.
struct node_kind {
  const pro_net& net;
  const dyn_arr<unsigned>& place_ranks;
  const dyn_arr<unsigned>& transition_ranks;

  bool is_place(const pro_node* n) const { return net.is_place_node(n); }
  char letter(const pro_node* n) const { return is_place(n) ? 'p' : 't'; }
  unsigned rank(const pro_node* n) const {
    const dyn_arr<unsigned>& r = is_place(n) ? place_ranks : transition_ranks;
    // Numbers start at 1, so node 1 reads r[0]; a number past the array gives 0, the same as never
    // reached.
    return n->number - 1 < r.size() ? r[n->number - 1] : 0;
  }
};

// One edge statement to a braced list, e.g. p3 -> { t1 t4 }; tail closes the brace and may add
// edge attributes.
void write_members(FILE* f, const node_kind& kind, char letter, const pro_node* from,
                   const node_graph::VERTEX_ARRAY& to, const char* tail) {
  fprintf(f, "\n\t%c%u -> {", letter, from->number);
  for (const node_graph::vertex* w : to) fprintf(f, " %c%u", kind.letter(w->data), w->data->number);
  fputs(tail, f);
}

// Whether v is among w's successors, by binary search of w's list (sorted by vertex number).
bool is_two_way(const node_graph::vertex* v, const node_graph::vertex* w) {
  // k is the first position whose number is not below v's; past the end or a different number
  // means v is absent.
  unsigned k = lower_bound_by_number(w->succ.data(), w->succ.size(), v->number);
  return k < w->succ.size() && w->succ[k]->number == v->number;
}

}  // namespace

std::string dot_quoted_body(const std::string& text) {
  // out holds the finished pieces with their joiners, piece the one still growing.
  std::string out, piece;
  auto add = [&](const char* unit, size_t len, bool continues) {
    // A piece never ends inside an escape or in the middle of a UTF-8 sequence.
    if (piece.size() + len > DOT_PIECE && !continues) {
      out += piece;
      out += "\" + \"";
      piece.clear();
    }
    piece.append(unit, len);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Bytes of the form 10xxxxxx continue a UTF-8 character and stay with its lead byte.
    bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    // A NUL inside the result would cut the label short when it goes through fprintf's %s.
    if (c == '\0') continue;
    if (c == '"')
      add("\\\"", 2, false);
    else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      add("\\n", 2, false);
      ++i;
    } else if (c == '\\')
      add("\\\\", 2, false);
    else
      add(&c, 1, continuation);
  }
  return out + piece;
}

FILE* open_dot_file(const std::string& file) {
  // Binary mode writes each line break as a single \n byte on every platform.
  FILE* f = fopen(file.c_str(), "wb");
  if (!f) {
    Error(cannot_open_file_outp(file));
    return nullptr;
  }
  // The opening brace stays open until write_net_dot writes the closing one.
  fputs(
      "\ndigraph G {\n\tcenter=1;\n\tsize=\"7.5,11\";\n\tfontsize=12;\n\tfontname=Helvetica;\n\torientation=portrait;"
      "\n\tratio=fill;\n\t/* ranksep = 0.3; */\n\t/* concentrate=true; */",
      f);
  return f;
}

void write_net_dot(const pro_net& net, const dyn_arr<unsigned>& place_ranks, const dyn_arr<unsigned>& transition_ranks,
                   const std::string& file, const dot_options& options) {
  FILE* f = open_dot_file(file);
  if (!f) return;

  net_graph g(&net);
  g.init_graph(nullptr, nullptr);
  if (!options.keep_implicit_places) g.eliminate_implicit_places();
  node_kind kind{net, place_ranks, transition_ranks};

  // top is the highest rank left after contraction; top 3 gives the chain r1->r2->r3, one layer
  // per rank, and top 0 or 1 gives r1 alone.
  unsigned top = 0;
  for (const node_graph::vertex* v : g.vertices)
    if (kind.rank(v->data) > top) top = kind.rank(v->data);
  fputs("\n\n\t/* ranks to pin the nodes */\n\tnode [height=0.0, width=0.0, shape=plaintext, label=\"\"]\n\tr1", f);
  for (unsigned i = 2; i <= top; ++i) fprintf(f, "->r%u", i);
  fputs("[style=invis];\n", f);

  fputs(
      "\n\n\t/* transitions/events */\n\tnode [fontsize=12, height=0.3, width=0.3, shape=box, fontcolor=black, "
      "fontname=Helvetica];",
      f);
  for (const node_graph::vertex* v : g.vertices) {
    const pro_node* t = v->data;
    if (kind.is_place(t)) continue;
    std::string colour = t->get_dot_fontcolor(options);
    std::string label = t->get_dot_label(options);
    unsigned k = t->get_dot_peripheries(options);
    // One periphery is Graphviz's default, so only other counts are written, e.g. ",
    // peripheries=2".
    std::string peripheries = k != 1 ? ", peripheries=" + std::to_string(k) : std::string();
    unsigned rank = kind.rank(t);
    fprintf(f, "\n\tt%u [label=\"%s\", fontcolor=%s%s%s];", t->number, dot_quoted_body(label).c_str(), colour.c_str(),
            peripheries.c_str(), rank ? "" : ", fillcolor=red");
    // Putting the node on the same rank as rK places it on layer K.
    if (rank) fprintf(f, "\n\t{rank = same; t%u r%u;}", t->number, rank);
  }

  fputs(
      "\n\n\t/* places/conditions */\n\tnode [fontsize=12, height=0.3, width=0.3, shape=ellipse, fontcolor=black, "
      "fontname=Helvetica];",
      f);
  for (const node_graph::vertex* v : g.vertices) {
    const pro_node* p = v->data;
    if (!kind.is_place(p)) continue;
    std::string colour = p->get_dot_fontcolor(options);
    std::string text = p->get_dot_marking(options);
    std::string label = p->get_dot_label(options);
    // The line break goes between marking and label only when both are nonempty.
    if (!text.empty() && !label.empty()) text += "\\n";
    text += label;
    unsigned rank = kind.rank(p);
    fprintf(f, "\n\tp%u [label=\"%s\", fontcolor=%s%s];", p->number, dot_quoted_body(text).c_str(), colour.c_str(),
            rank ? "" : ", fillcolor=red");
    if (rank) fprintf(f, "\n\t{rank = same; p%u r%u;}", p->number, rank);
  }

  fputs("\n\n\t/* arcs */", f);
  node_graph::VERTEX_ARRAY one_way, two_way;
  for (const node_graph::vertex* v : g.vertices) {
    one_way.clear();
    two_way.clear();
    // w goes to two_way when it also leads back to v.
    for (node_graph::vertex* w : v->succ) (is_two_way(v, w) ? two_way : one_way).append(w);
    char letter = kind.letter(v->data);
    if (!one_way.empty()) write_members(f, kind, letter, v->data, one_way, " };");
    // A place-transition loop is drawn once, from the place side, as one undirected grey edge; the
    // transition's side skips it.
    if (letter == 'p' && !two_way.empty())
      write_members(f, kind, letter, v->data, two_way, " } [dir=none,color=grey];");
  }
  fputs("\n}", f);
  bool ok = check_written_stream(f);
  // A failed close is reported only when check_written_stream found the stream sound.
  if (fclose(f) != 0 && ok) Error(write_error());
}
