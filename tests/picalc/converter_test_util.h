// Helpers of the tests of the translator's net structures: a normalised process with the
// converter built on it, and texts of node sets for comparing nets.
#pragma once

#include <algorithm>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

#include "normalise_test_util.h"
#include "picalc/converter_nodes.h"
#include "picalc/morvel_converter.h"

// A process normalised as the translator does it and the converter built on it. The net is
// owned here, as the translator's caller owns it.
// The node of the array with that name, or null.
template <class NODES>
auto node_named(const NODES& nodes, const std::string& name) -> std::remove_cvref_t<decltype(nodes[0])> {
  for (auto* n : nodes)
    if (n->name == name) return n;
  return nullptr;
}

struct translation {
  std::unique_ptr<pi_calc::PiCalculusProcess> process;
  std::unique_ptr<LLNet> net;
  std::unique_ptr<pi_calc::morvel_converter> conv;

  explicit translation(const std::string& text, int replicate = 0, int split = 1, int terminate = 0) {
    process = normalised(text);
    if (!process) return;
    mc_opt options;
    options.set("split_communication_actions", split)
        .set("handle_proper_termination", terminate)
        .set("replicate_additional_names_pool", replicate);
    conv.reset(new pi_calc::morvel_converter(options, *process));
    net.reset(conv->net);
  }
  ~translation() { conv.reset(); }  // before the net and the process it refers to

  bool ok() const { return conv != nullptr; }
  pi_calc::NameSubstitution& subst() { return conv->substitution; }
  pi_calc::NameInfo* name(const std::string& text, int kind) const { return name_named(*process, text, kind); }
  pi_calc::NameAbstraction slot(const std::string& text, int kind) const {
    return conv->name_characteristics.abstraction(name(text, kind));
  }

  place* find_place(const std::string& n) const { return node_named(net->places, n); }
  transition* find_transition(const std::string& n) const { return node_named(net->transitions, n); }
  // A transition of the test itself, made as the translator makes its nodes.
  transition* new_transition(const std::string& n) {
    return pi_calc::new_transition(*net, conv->name_generator, n, "");
  }
  place* new_place(const std::string& n) { return pi_calc::new_place(*net, conv->name_generator, n, ""); }
};

// The names of the nodes, sorted and joined by " | " (node names hold commas).
template <class N>
std::string node_set(const dyn_arr<N*>& nodes) {
  std::vector<std::string> names;
  for (const N* n : nodes) names.push_back(n->name);
  std::sort(names.begin(), names.end());
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : " | ") + n;
  return s;
}

// "pre: ... ; post: ..." of a node.
template <class N>
std::string arcs_of(const N* n) {
  if (!n) return "(no node)";
  return "pre: " + node_set(n->preset) + "; post: " + node_set(n->postset);
}

// The names of the places of the net, in creation order, with "*" after a marked one.
inline std::string place_list(const LLNet& net) {
  std::string s;
  for (const place* p : net.places) {
    if (!s.empty()) s += " | ";
    s += p->name;
    if (!p->initial_marking.empty()) s += p->initial_marking.size() == 1 && p->current_marking.size() == 1 ? "*" : "*?";
  }
  return s;
}
