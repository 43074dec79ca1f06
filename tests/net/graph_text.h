// Text dumps of graphs over net nodes for tests: the graph's own log_share text and the names of
// the vertices' nodes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/digraph.h"

template <class P>
std::string log_text(const digraph<P>& g) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  g.log_share(f);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

// The names of the vertices' nodes in vertex order, comma separated.
template <class V>
std::string vertex_names(const dyn_arr<V*>& vs) {
  std::string s;
  for (V* v : vs) s += (s.empty() ? "" : ",") + v->data->get_name();
  return s;
}
