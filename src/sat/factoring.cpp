#include "sat/factoring.h"

#include <memory>
#include <set>

#include "core/error.h"
#include "sat/cover_bdd.h"

namespace {

std::string not_a_plain_name(const std::string& name) {
  return "cannot factor over the variable name \"" + name + "\": names must be distinct runs of characters other than blanks and \"=;+|*&!'()\", and not 0 or 1";
}

// A name of the equation text: what the reader takes for one name, and not a constant.
bool plain_name(const std::string& name) {
  return !name.empty() && name != "0" && name != "1" && name.find_first_of(" \t\n\r=;+|*&!'()") == std::string::npos;
}

// The names of the cover's variables can be read back as those variables; reports the first
// one that cannot.
bool names_readable(const Cover& cover, const std::vector<std::string>* names) {
  if (!names) return true;
  std::set<std::string> seen;
  for (unsigned i = 0; i < cover.num_vars(); ++i)
    if (!plain_name((*names)[i]) || !seen.insert((*names)[i]).second) {
      Error(not_a_plain_name((*names)[i]));
      return false;
    }
  return true;
}

// eqn is the text as the reader saw it, up to a NUL a name may hold.
std::string unreadable_equation(const char* eqn) {
  return std::string("cannot read the equation \"") + eqn + "\" of the cover";
}

// "__aux", or, when a variable is named so, "__aux" and the least number that names no variable:
// the equation's own name must not be one of its inputs.
std::string equation_name(const Cover& cover, const std::vector<std::string>* names) {
  std::string lhs = "__aux";
  if (!names) return lhs;
  const std::set<std::string> taken(names->begin(), names->begin() + cover.num_vars());
  for (unsigned k = 1; taken.count(lhs); ++k) lhs = "__aux" + std::to_string(k);
  return lhs;
}

struct network_deleter {
  void operator()(network_t* n) const { network_free(n); }
};

// Reads the cover's equation and factors its node; null, after the Error, when the names do not
// make an equation or the reader refuses it.
std::unique_ptr<network_t, network_deleter> factored_network(const Cover& cover,
                                                             const std::vector<std::string>* names) {
  if (!names_readable(cover, names)) return nullptr;
  const std::string eqn = cover_equation(cover, names);
  std::unique_ptr<network_t, network_deleter> network(read_eqn_string(eqn.c_str()));
  if (!network) {
    Error(unreadable_equation(eqn.c_str()));
    return nullptr;
  }
  factor_good(find_internal_node(network.get()));
  return network;
}

const char* leaf_name(node_t* node, const ft_t* leaf) { return node_name(node_get_fanin(node, leaf->index)); }

// The children of t in order, each written by part, separated by sep.
template <class Part>
void join(const ft_t* t, const char* sep, std::string& text, Part part) {
  for (int i = 0; i < t->len; ++i) {
    if (i) text += sep;
    part(t->next_level[i]);
  }
}

}  // namespace

std::string cover_equation(const Cover& cover, const std::vector<std::string>* names) {
  std::string eqn = equation_name(cover, names) + " = ";
  if (cover.num_cubes() == 0) eqn += "0";
  for (unsigned k = 0; k < cover.num_cubes(); ++k) {
    if (k) eqn += " +";
    const BoolCube& c = cover[k];
    bool any = false;
    for (unsigned i = 0; i < c.num_vars(); ++i) {
      unsigned state = c.get_var(i);
      if (state == BoolCube::CUBE_DONT_CARE) continue;
      any = true;
      eqn += ' ';
      eqn += names ? (*names)[i] : "x" + std::to_string(i);
      if (state == BoolCube::CUBE_VALUE_0) eqn += '\'';
    }
    if (!any) eqn += " 1";
  }
  return eqn + ";";
}

node_t* find_internal_node(network_t* network) {
  node_t* found = nullptr;
  node_t* node;
  lsGen gen = lsStart(network->nodes);
  while (lsNext(gen, reinterpret_cast<lsGeneric*>(&node), LS_NH) == LS_OK)
    if (node->type == INTERNAL) found = node;
  lsFinish(gen);
  return found;
}

int alg_factor_num_lits(const Cover& cover) {
  auto network = factored_network(cover, nullptr);
  return network ? factor_num_literal(find_internal_node(network.get())) : 0;
}

std::string alg_factor(const Cover& cover, const std::vector<std::string>* names, bool negate) {
  std::string text;
  if (auto network = factored_network(cover, names)) factor2str(find_internal_node(network.get()), negate, text);
  return text;
}

int factorised_num_lits(bdd_manager& m, BDD f) {
  Cover cover(0);
  dyn_arr<BDD> vars;
  bdd2cov(m, f, cover, vars, true);
  return alg_factor_num_lits(cover);
}

void factor2str(node_t* node, bool negate, std::string& text) {
  text.clear();
  if (!node->factored) factor_good(node);
  tree2str(node, node->factored, negate, text);
}

void tree2str(node_t* node, const ft_t* t, bool negate, std::string& text) {
  switch (t->type) {
    case FACTOR_0: text += negate ? "1" : "0"; break;
    case FACTOR_1: text += negate ? "0" : "1"; break;
    case FACTOR_AND: and2str(node, t, negate, text); break;
    case FACTOR_OR: or2str(node, t, negate, text); break;
    case FACTOR_INV: inv2str(node, t->next_level[0], negate, text); break;
    case FACTOR_LEAF:
      text += leaf_name(node, t);
      if (negate) text += '\'';
      break;
  }
}

void and2str(node_t* node, const ft_t* t, bool negate, std::string& text) {
  join(t, negate ? " + " : " ", text, [&](const ft_t* child) {
    // The complement of a product is a sum of complements, which needs no parentheses.
    if (negate || child->type != FACTOR_OR) return tree2str(node, child, negate, text);
    text += '(';
    tree2str(node, child, false, text);
    text += ')';
  });
}

void or2str(node_t* node, const ft_t* t, bool negate, std::string& text) {
  join(t, negate ? " " : " + ", text, [&](const ft_t* child) {
    // The complement of a sum is a product of complements, a product child becoming a sum.
    if (!negate || child->type != FACTOR_AND) return tree2str(node, child, negate, text);
    text += '(';
    tree2str(node, child, true, text);
    text += ')';
  });
}

void inv2str(node_t* node, const ft_t* t, bool negate, std::string& text) {
  switch (t->type) {
    case FACTOR_0: text += "0"; break;
    case FACTOR_1: text += "1"; break;
    case FACTOR_AND: and2str(node, t, false, text); break;
    case FACTOR_OR: or2str(node, t, false, text); break;
    case FACTOR_INV: inv2str(node, t->next_level[0], false, text); break;
    case FACTOR_LEAF: text += leaf_name(node, t); break;
  }
  if (!negate) text += '\'';
}
