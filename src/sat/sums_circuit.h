// sums_circuit: the many disjunctions of literals (sums) that one formula needs. Each declared sum
// gets its literal at once; build_sums later emits them all as one circuit in which sums with
// common literals share them through a set trie, one OR gate per trie node. Generic over the gate
// kind of the sums: OR, and AND and XOR through their canonical forms (AND becomes the OR of the
// complements). The circuit owns the declared sets until build_sums, never the solver.
#pragma once

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "core/error.h"
#include "sat/gate.h"
#include "sat/sat_solver.h"
#include "sat/sat_types.h"
#include "core/set_tree_build.h"

// Declared sums by their canonical inputs: ascending, no repeats, no constants.
struct sum_key_hash {
  size_t operator()(const lit_set& s) const {
    uint32_t h = 12345;
    for (unsigned i = s.size(); i-- > 0;) h ^= (h << 6) + (h >> 2) + 0x9E3779B9u + uint32_t(s[i]);
    return h;
  }
};
struct sum_key_equal {
  bool operator()(const lit_set& a, const lit_set& b) const {
    return a.size() == b.size() && (a.empty() || !memcmp(a.data(), b.data(), sizeof(literal) * a.size()));
  }
};

template <Gate::TGateType KIND = Gate::GATE_OR>
class sums_circuit {
  static_assert(KIND == Gate::GATE_OR || KIND == Gate::GATE_AND || KIND == Gate::GATE_XOR,
                "sums of an associative kind whose canonical form is an OR or an XOR");
  // The kind of the canonical forms, which the trie nodes compute.
  static constexpr Gate::TGateType NODE_KIND = KIND == Gate::GATE_XOR ? Gate::GATE_XOR : Gate::GATE_OR;

 public:
  typedef set_tree_node<literal, literal> sum_tree;

  explicit sums_circuit(SAT_solver& s) : solver(s) {}
  sums_circuit(const sums_circuit&) = delete;
  sums_circuit& operator=(const sums_circuit&) = delete;

  // The literal of the function of KIND over the set, which it consumes (leaves empty). Constants
  // and single literals come back as they are; any other sum gets a fresh literal, one per
  // canonical set, defined only once build_sums has run. Adds no clause.
  literal declare_sum(lit_set&& s) {
    Gate g;
    g.set_inputs(KIND, s.data(), s.size());
    s.clear();
    const bool flag = g.normalise();
    if (g.arity_code() == 0) return flag ? literal::LITERAL_TRUE : literal::LITERAL_FALSE;
    if (g.arity_code() == 1) return flag ? ~g.in1 : g.in1;
    for (unsigned i = 0; i < g.input_count(); ++i) s.append(g.input(i));
    auto it = sums.find(s);
    literal o;
    if (it != sums.end()) {
      o = it->second;
      s.clear();
    } else {
      o = solver.new_literal(solver.restrict_branching);
      sums.emplace(std::move(s), o);
    }
    return flag ? ~o : o;
  }

  // Emits in group g the clauses of every sum declared since the last call, as full equivalences,
  // and forgets the sums.
  void build_sums(clause_group g) {
    dyn_arr<set_list_item<literal, literal>*> items(unsigned(sums.size()));
    while (!sums.empty()) {
      auto node = sums.extract(sums.begin());
      items.append(new set_list_item<literal, literal>{std::move(node.key()), node.mapped()});
    }
    sum_tree* root = build_set_tree(items);
    for (set_list_item<literal, literal>* item : items) delete item;
    if (verbosity_level(-1) >= 5) {
      const unsigned w = root->weight(), u = root->weight_unoptimised(0);
      verbose_aux("\n SUMS set tree: nodes=%u, optimised/non-optimised weight=%u/%u=%.2f\n", root->node_count(), w, u,
                  double(w) / (u ? u : 1));
    }
    generate_circuit(root, literal::LITERAL_FALSE, g);
    delete root;
  }

  // Emits the gates of a subtree. A node computes its elements together with the function of its
  // parent (incoming; FALSE at the root); a node where a declared sum ends computes that sum's
  // literal, any other node a fresh one, which is recorded in the solver's circuit.
  void generate_circuit(const sum_tree* node, literal incoming, clause_group g) {
    lit_set s(node->elements.size() + 1);
    s.append(node->elements);
    if (incoming != literal::LITERAL_FALSE) s.append(incoming);
    literal out = s.empty() ? literal::LITERAL_FALSE : s[0];
    if (s.size() >= 2) {
      Gate gate;
      gate.set_inputs(NODE_KIND, s.data(), s.size());
      if (!node->labels.empty()) {
        out = node->labels[0];
        gate.generate_SAT_raw(solver, g, out, Gate::PHASE_BOTH);
      } else {
        out = gate.generate_SAT_raw(solver, g, Gate::PHASE_BOTH);
        gate.record_in_circuit(solver, out, g);
      }
    }
    for (const sum_tree* child : node->children) generate_circuit(child, out, g);
  }

 private:
  std::unordered_map<lit_set, literal, sum_key_hash, sum_key_equal> sums;  // canonical set -> literal
  SAT_solver& solver;                                                      // not owned
};
