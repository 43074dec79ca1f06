// Text dumps of graphs and net nodes for tests: a graph's own log_share text, the names of the vertices' nodes and
// the names of nodes in an array.
#pragma once

#include <string>

#include "core/digraph.h"
#include "support/written_text.h"

template <class P>
std::string log_text(const digraph<P>& g) {
  return written_text([&](FILE* f) { g.log_share(f); });
}

// The names of the vertices' nodes in vertex order, comma separated.
template <class V>
std::string vertex_names(const dyn_arr<V*>& vs) {
  std::string s;
  for (V* v : vs) s += (s.empty() ? "" : ",") + v->data->get_name();
  return s;
}

// The names of the nodes in array order, comma separated.
template <class N>
std::string node_names(const dyn_arr<N*>& a) {
  std::string s;
  for (N* n : a) s += (s.empty() ? "" : ",") + n->get_name();
  return s;
}
