// How the translator makes the nodes of its net: every name goes through the translator's
// fresh_names_generator, a node is numbered after the current count and added to the net at
// once, which owns it from then on. Shared by the converter and the subnets of restricted names.
#pragma once

#include <string>

#include "net/ll_net.h"
#include "picalc/fresh_names.h"

namespace pi_calc {

// A new unmarked place named after text (made unique by names), numbered the place count plus 1,
// with room for 4 arcs each way, added to the net. At verbosity 4 or more, lead and the place's
// name are written to the verbose output (lead is, for example, "\n\tCreating place ").
place* new_place(LLNet& net, fresh_names_generator& names, const std::string& text, const char* lead);

// The same for a transition.
transition* new_transition(LLNet& net, fresh_names_generator& names, const std::string& text, const char* lead);

// One new plain token in the place's initial marking and one in its current marking.
void mark_place(place* p);

// The two arcs by which t reads p: p to t and t to p.
inline void read_arc(transition* t, place* p) {
  pt_arc(p, t);
  tp_arc(t, p);
}

}  // namespace pi_calc
