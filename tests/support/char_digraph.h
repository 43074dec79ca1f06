// Small digraphs of named vertices for tests: vertices named 'a', 'b', ... in array order, arcs written as pairs of
// names ("ab bc"). The graph owns its vertices as usual.
#pragma once

#include <string>

#include "core/digraph.h"

typedef digraph<char> char_graph;

inline void build_char_graph(char_graph& g, unsigned n, const char* arcs) {
  for (unsigned i = 0; i < n; ++i) g.new_vertex(char('a' + i));
  for (const char* p = arcs; *p; ++p) {
    if (*p == ' ') continue;
    char_graph::add_arc(g.vertices[unsigned(p[0] - 'a')], g.vertices[unsigned(p[1] - 'a')]);
    ++p;
  }
}

// The vertices' names in array order, "abc".
inline std::string vertex_chars(const dyn_arr<char_graph::vertex*>& a) {
  std::string s;
  for (char_graph::vertex* v : a) s += v->data;
  return s;
}
