// Building small high-level nets in tests: places with a type written as an inscription (empty:
// the type that admits every token), transitions whose arcs carry inscription texts (written
// without their quotes) on the lines 10, 11, ... in the order added.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "netio/hl/hl_net.h"
#include "netio/hl/hl_parser.h"

inline std::string quoted(const std::string& s) { return "\"" + s + "\""; }

inline HLplace* add_hl_place(HLNet& net, const std::string& name, const std::string& type = "") {
  TPlace_type_expr* t = type.empty() ? new TPlace_type_expr(TPlace_type_expr::PT_ANY)
                                     : parse_place_type(quoted(type), "test", 1);
  HLplace* p = new HLplace(name, net.get_number_of_places() + 1, t, 4);
  net.add_place(p);
  return p;
}

typedef std::pair<HLplace*, const char*> hl_arc;

inline HLtransition* add_hl_transition(HLNet& net, const std::string& name, std::initializer_list<hl_arc> pre,
                                       std::initializer_list<hl_arc> post, const std::string& guard = "") {
  HLtransition* t = new HLtransition(name, net.get_number_of_transitions() + 1, 4);
  net.add_transition(t);
  unsigned line = 10;
  for (const hl_arc& a : pre) {
    pt_arc(a.first, t);
    t->add_pt_text(quoted(a.second), line++);
  }
  for (const hl_arc& a : post) {
    tp_arc(t, a.first);
    t->add_tp_text(quoted(a.second), line++);
  }
  if (!guard.empty()) t->guard_text = quoted(guard);
  t->guard_line = 4;
  return t;
}
