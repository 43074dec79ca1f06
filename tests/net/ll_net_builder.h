// Building small low-level nets in tests: places with plain initial tokens (no current ones), transitions with their
// arcs (added on both ends), numbered in the order of creation.
#pragma once

#include <initializer_list>
#include <string>

#include "net/ll_net.h"

inline place* add_ll_place(LLNet& net, const std::string& name, unsigned tokens = 0) {
  place* p = new place(name, net.get_number_of_places() + 1, 4, 4);
  for (unsigned i = 0; i < tokens; ++i) p->initial_marking.append(new PNToken(PNToken::TOK_DOT));
  net.add_place(p);
  return p;
}

inline transition* add_ll_transition(LLNet& net, const std::string& name, std::initializer_list<place*> pre = {},
                                     std::initializer_list<place*> post = {}) {
  transition* t = new transition(name, net.get_number_of_transitions() + 1, 4, 4);
  net.add_transition(t);
  for (place* p : pre) pt_arc(p, t);
  for (place* p : post) tp_arc(t, p);
  return t;
}
