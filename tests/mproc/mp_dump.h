// Texts of merged processes for comparisons in tests: the ".mp" text the writer gives, a dump of
// the original net (places with their tokens and arcs, then transitions with theirs), and a valid
// ".mp" file.
#pragma once

#include <string>

#include "support/written_text.h"

// A valid ".mp" file: p1 (marked) at depths 1 and 2 and p2 at depth 1; t1 moves the token to p2 and
// t2, a cut-off, back to p1. Its lines: header 1, mp-conditions 2-4, mp-events 5-6, length 7,
// names 8-11.
const std::string valid_mp = "3 2 2 2\n1 1 1\n2 1 0\n1 2 0\n1 0 1 1 0 1\n2 1 1 1 1 2\n3\np1\np2\nt1\nt2\n";

template <class MP>
std::string mp_text(const MP& mp) {
  return written_text([&](FILE* f) { mp.writeMP(f); });
}

// "name:tokens", then " <" and the producing transitions, " >" and the consuming ones; one line
// per place, then one per transition with its input and output places.
template <class N>
std::string net_dump(const N* net) {
  if (!net) return "no net";
  std::string s;
  for (auto* p : net->places) {
    s += p->name + ":" + std::to_string(p->get_init_marking()) + " <";
    for (auto* t : p->preset) s += " " + t->name;
    s += " >";
    for (auto* t : p->postset) s += " " + t->name;
    s += "\n";
  }
  for (auto* t : net->transitions) {
    s += t->name + " <";
    for (auto* p : t->preset) s += " " + p->name;
    s += " >";
    for (auto* p : t->postset) s += " " + p->name;
    s += "\n";
  }
  return s;
}
