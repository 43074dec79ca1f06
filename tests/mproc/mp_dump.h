// Texts of merged processes for comparisons in tests: the ".mp" text the writer gives, and a
// dump of the original net (places with their tokens and arcs, then transitions with theirs).
#pragma once

#include <string>

#include "support/written_text.h"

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
