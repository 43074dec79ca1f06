// Helpers for the STG tests: nets from ".g" text, the ".g" text of a net, and a readable dump of
// a net's signals, places, transitions and arcs in array order.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "netio/stg/stg_net.h"
#include "support/proc.h"

// Reads the text as a ".g" file named `name` in dir.
inline std::unique_ptr<STGNet> stg_from_text(const temp_dir& dir, const std::string& name, const std::string& text) {
  dir.write(name, text);
  auto net = std::make_unique<STGNet>();
  net->read_stg(dir.file(name));
  return net;
}

inline std::string g_text(const STGNet& net) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  net.write_stg(f);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

template <class N>
std::string names_of(const dyn_arr<N*>& nodes) {
  std::string s;
  for (unsigned i = 0; i < nodes.size(); ++i) s += (i ? "," : "") + nodes[i]->get_name();
  return s;
}

// "signals O:b#0 i:a#1 (1 0 1 0)", then one line per place "name=m pre/post" and per transition
// "name sign pre/post".
inline std::string dump(const STGNet& net) {
  const char kind_letter[] = "OIid";
  std::string s = "signals";
  for (const STGsignal* g : net.signals)
    s += std::string(" ") + kind_letter[g->kind & 3] + ":" + g->name + "#" + std::to_string(g->number);
  s += " (" + std::to_string(net.outputs) + " " + std::to_string(net.internals) + " " + std::to_string(net.inputs) +
       " " + std::to_string(net.dummies) + ")\n";
  for (const STGplace* p : net.places)
    s += "P" + std::to_string(p->number) + " " + p->name + "=" + std::to_string(p->get_init_marking()) + " " +
         names_of(p->preset) + "/" + names_of(p->postset) + "\n";
  for (const STGtransition* t : net.transitions)
    s += "T" + std::to_string(t->number) + " " + t->name + " " + std::string(1, t->sign ? t->sign : '0') + " " +
         t->signal->name + " " + names_of(t->preset) + "/" + names_of(t->postset) + "\n";
  return s;
}

// Builds STGs node by node for the tests; names are given with their kind prefixes.
struct stg_builder {
  std::unique_ptr<STGNet> net = std::make_unique<STGNet>();

  STGsignal* signal(int kind, const std::string& name) {
    STGsignal* s = new STGsignal(0, kind, name);
    net->signals.append(s);
    return s;
  }
  STGtransition* transition(const std::string& name, STGsignal* s) {
    STGtransition* t = new STGtransition(name, net->transitions.size() + 1, s, 4, 4);
    std::string signal_name;
    unsigned instance;
    split_name(STGNet::strip_tr_name_prefix(name), signal_name, t->sign, instance);
    net->transitions.append(t);
    return t;
  }
  STGplace* place(const std::string& name, unsigned tokens = 0) {
    STGplace* p = new STGplace(name, net->places.size() + 1, 4, 4);
    for (unsigned i = 0; i < tokens; ++i) {
      p->initial_marking.append(new PNToken(PNToken::TOK_DOT));
      p->current_marking.append(new PNToken(PNToken::TOK_DOT));
    }
    net->places.append(p);
    return p;
  }
  // Signals in order, nodes by name, as after reading.
  std::unique_ptr<STGNet> done() {
    net->sort_signals();
    net->sort_nodes();
    return std::move(net);
  }
};
