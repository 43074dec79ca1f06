// Brute-force evaluation of the nodes the equation reader builds and of their factored forms,
// and the equation text of a cover as the factoring callers write it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sis/sis_factor.h"
#include "platform/sis/sis_network.h"
#include "sis_oracle.h"

struct network_deleter {
  void operator()(network_t* n) const { network_free(n); }
};
using network_ptr = std::unique_ptr<network_t, network_deleter>;

// values[i] is the value of fanin i.
inline bool eval_sop(const node_t* node, const std::vector<bool>& values) {
  for (const node_cube& c : node->sop) {
    bool all = true;
    for (int l : c) all = all && values[l >> 1] != bool(l & 1);
    if (all) return true;
  }
  return false;
}

inline bool eval_ft(const ft_t* f, const std::vector<bool>& values) {
  switch (f->type) {
    case FACTOR_0: return false;
    case FACTOR_1: return true;
    case FACTOR_LEAF: return values[f->index];
    case FACTOR_INV: return !eval_ft(f->next_level[0], values);
    case FACTOR_AND:
      for (int i = 0; i < f->len; ++i)
        if (!eval_ft(f->next_level[i], values)) return false;
      return true;
    case FACTOR_OR:
      for (int i = 0; i < f->len; ++i)
        if (eval_ft(f->next_level[i], values)) return true;
      return false;
  }
  return false;
}

// The last internal node, found by walking the node list.
inline node_t* last_internal(network_t* network) {
  node_t* found = nullptr;
  node_t* node;
  lsGen gen = lsStart(network->nodes);
  while (lsNext(gen, reinterpret_cast<lsGeneric*>(&node), LS_NH) == LS_OK)
    if (node->type == INTERNAL) found = node;
  lsFinish(gen);
  return found;
}

// "__aux = " and the cubes: " 1" for a cube without literals, otherwise a blank and the name of
// each variable, with an apostrophe for value 0; joined by " +"; "0" for no cube; then ";".
inline std::string equation_of(const cover_text& F, const std::vector<std::string>& names) {
  std::string t = "__aux = ";
  if (F.empty()) t += "0";
  for (size_t k = 0; k < F.size(); ++k) {
    if (k) t += " +";
    if (F[k].find_first_not_of('-') == std::string::npos) t += " 1";
    for (size_t i = 0; i < F[k].size(); ++i)
      if (F[k][i] != '-') t += " " + names[i] + (F[k][i] == '0' ? "'" : "");
  }
  return t + ";";
}

inline std::vector<std::string> x_names(int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back("x" + std::to_string(i));
  return names;
}
