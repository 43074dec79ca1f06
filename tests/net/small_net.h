// A low-level net for tests, built node by node with short helpers, and small text dumps of
// graphs over net nodes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/digraph.h"
#include "net/ll_nodes.h"
#include "net/net.h"

class small_net : public Net<place, transition> {
 public:
  bool is_well_formed() const override { return true; }
  void replicate_read_places() override {}
  void print_statistics(TESKAL_print_callback) const override {}
  void read_fname(const std::string&, const std::string&) override {}
  void write_file(FILE*, const std::string&) const override {}

  place* p(const std::string& name, unsigned tokens = 0) {
    place* x = new place(name, places.size() + 1, 0, 0);
    for (unsigned i = 0; i < tokens; ++i) x->initial_marking.append(new PNToken(PNToken::TOK_DOT));
    add_place(x);
    return x;
  }
  transition* t(const std::string& name) {
    transition* x = new transition(name, transitions.size() + 1, 0, 0);
    add_transition(x);
    return x;
  }
  // A place from t to u.
  place* between(transition* t, transition* u, const std::string& name, unsigned tokens = 0) {
    place* x = p(name, tokens);
    tp_arc(t, x);
    pt_arc(x, u);
    return x;
  }
};

// The graph's own text dump.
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
