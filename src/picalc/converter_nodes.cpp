/*
 * Makes the nodes of the translator's net: each name is made unique by the generator, each node is
 * numbered one past the net's current count and added to the net at once, and mark_place gives a
 * place one plain token in both markings.
 */
#include "picalc/converter_nodes.h"

#include "core/error.h"

namespace pi_calc {

namespace {
void report_new_node(const char* lead, const std::string& name) {
  if (verbosity_level(-1) >= 4) verbose_aux("%s%s", lead, name.c_str());
}
}  // namespace

place* new_place(LLNet& net, fresh_names_generator& names, const std::string& text, const char* lead) {
  // The number is read before add_place, so the first place of an empty net is numbered 1.
  place* p = new place(std::string(names.get_fresh_name(text)), net.get_number_of_places() + 1, 4, 4);
  report_new_node(lead, p->name);
  net.add_place(p);
  return p;
}

transition* new_transition(LLNet& net, fresh_names_generator& names, const std::string& text, const char* lead) {
  transition* t = new transition(std::string(names.get_fresh_name(text)), net.get_number_of_transitions() + 1, 4, 4);
  report_new_node(lead, t->name);
  net.add_transition(t);
  return t;
}

void mark_place(place* p) {
  p->initial_marking.append(new PNToken(PNToken::TOK_DOT));
  p->current_marking.append(new PNToken(PNToken::TOK_DOT));
}

}  // namespace pi_calc
