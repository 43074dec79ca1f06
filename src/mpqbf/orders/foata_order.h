// Order 3 of the 2QBF cut-off check: the size-lexicographic order, refined on equal size and
// Parikh vector by the Foata normal form. Every event gets a binary depth in each configuration;
// the depths give per level the set of transitions that occur there, and the levels are compared
// from level 1 on: a smaller level first, then on equal size the one that holds the first
// transition (by number) on which they differ.
#pragma once

#include <memory>
#include <unordered_map>

#include "mpqbf/orders/adequate_orders.h"
#include "mpqbf/orders/order_gates.h"
#include "sat/arith_cells.h"
#include "sat/arithmetic_factory.h"
#include "sat/number_gates.h"

template <order_builder B>
dyn_arr<lit_set*>* compute_events_depths(B& b, const dyn_arr<typename B::E*>& events, const lit_set& lits,
                                         clause_group cg) {
  typedef typename B::E E;
  SAT_solver& s = *b.solver;
  // No event of a configuration of at most k events is deeper than k.
  const unsigned w = significant_bits(b.conf_size);
  auto* depths = new dyn_arr<lit_set*>(events.size());
  std::unordered_map<const E*, lit_set*> depth_of;
  for (E* e : events) {
    lit_set* d = s.new_literal_vector(w, s.restrict_branching);
    depths->append(d);
    depth_of.emplace(e, d);
  }
  dyn_arr<E*> preds;
  dyn_arr<lit_set*> pred_depths;
  for (unsigned i = 0; i < events.size(); ++i) {
    b.get_event_direct_predecessors(events[i], preds);
    pred_depths.clear();
    for (E* p : preds) {
      auto it = depth_of.find(p);
      if (it != depth_of.end()) pred_depths.append(it->second);
    }
    std::unique_ptr<lit_set> m;
    if (pred_depths.empty()) {
      m = std::make_unique<lit_set>(w);
      for (unsigned j = 0; j < w; ++j) m->append(literal::LITERAL_FALSE);
    } else {
      m.reset(ArithmeticFactory::current->add_max_aux(s, pred_depths.size(), pred_depths.data(), cg));
    }
    // d(e) = m + 1 for a member of the configuration, 0 otherwise.
    add_incr(s, ~lits[i], *m, *(*depths)[i], cg);
  }
  return depths;
}

template <order_builder B>
dyn_arr<lit_set*>* compute_foata_levels(B& b, const dyn_arr<typename B::E*>& events, const dyn_arr<lit_set*>& depths,
                                        clause_group cg) {
  typedef typename B::E E;
  SAT_solver& s = *b.solver;
  const unsigned k = b.conf_size;
  const unsigned w = significant_bits(k);

  // The instance counts size the lists of every level.
  dyn_arr<dyn_arr<E*>*> instances;
  b.prefix->find_transition_instances(instances, false, &events);
  const unsigned transitions = instances.size();
  dyn_arr<lit_set*> lists(k * transitions);  // level v, transition t at (v - 1) * transitions + t
  for (unsigned v = 0; v < k; ++v)
    for (dyn_arr<E*>* inst : instances) lists.append(new lit_set(inst->size()));
  for (dyn_arr<E*>* inst : instances) delete inst;

  for (unsigned i = 0; k > 0 && i < events.size(); ++i) {
    const unsigned t = events[i]->label->number - 1;
    const lit_set at = add_monoms(s, depths[i]->data(), w, k, cg);
    for (unsigned v = 1; v <= k; ++v) lists[(v - 1) * transitions + t]->append(at[v]);
  }

  auto* levels = new dyn_arr<lit_set*>(k);
  for (unsigned v = 0; v < k; ++v) {
    auto* level = new lit_set(transitions);
    for (unsigned t = 0; t < transitions; ++t)
      level->append(order_gates::or_of(s, *lists[v * transitions + t], cg, Gate::PHASE_BOTH));
    levels->append(level);
  }
  order_gates::release(lists);
  return levels;
}

template <order_builder B>
void generate_adq_order_constraints_erv(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                        const lit_set& corr_ext, ev_cond_group& cand, const lit_set& cand_ext,
                                        clause_group cg) {
  typedef typename B::E E;
  using namespace order_gates;
  SAT_solver& s = *b.solver;
  const ArithmeticFactory& arith = *ArithmeticFactory::current;

  dyn_arr<E*> events(b.prefix->transitions);
  events.append(slice);
  lit_set l1, l2;
  b.compute_evset_lits(corr, b.prefix->transitions, l1);
  l1.append(corr_ext);
  b.compute_evset_lits(cand, b.prefix->transitions, l2);
  l2.append(cand_ext);
  std::unique_ptr<dyn_arr<lit_set*>> d1(compute_events_depths(b, events, l1, cg));
  std::unique_ptr<dyn_arr<lit_set*>> d2(compute_events_depths(b, events, l2, cg));
  std::unique_ptr<dyn_arr<lit_set*>> f1(compute_foata_levels(b, events, *d1, cg));
  std::unique_ptr<dyn_arr<lit_set*>> f2(compute_foata_levels(b, events, *d2, cg));
  release(*d1);
  release(*d2);

  // From level k down to level 1, so that level 1 decides first.
  literal acc = literal::LITERAL_FALSE;
  for (unsigned v = f1->size(); v-- > 0;) {
    lit_set& x1 = *(*f1)[v];
    lit_set& x2 = *(*f2)[v];
    lit_set n1(x1), n2(x2);
    arith.add_Counter(s, n1, cg, Gate::PHASE_NEGATIVE);
    arith.add_Counter(s, n2, cg, Gate::PHASE_POSITIVE);
    const literal not_larger = ~arith.add_gate_LT(s, n2, n1, cg, Gate::PHASE_NEGATIVE);
    const literal smaller = arith.add_gate_LT(s, n1, n2, cg, Gate::PHASE_POSITIVE);
    // Read with the first transition as the most significant bit, the level that holds the first
    // differing transition is the larger number.
    x1.reverse();
    x2.reverse();
    literal le = ~arith.add_gate_LT(s, x1, x2, cg, Gate::PHASE_NEGATIVE);
    literal lt = arith.add_gate_LT(s, x2, x1, cg, Gate::PHASE_POSITIVE);
    lex_step(s, le, lt, not_larger, smaller, cg);
    acc = or2(s, lt, and2(s, le, acc, cg, Gate::PHASE_POSITIVE), cg, Gate::PHASE_POSITIVE);
  }
  release(*f1);
  release(*f2);

  const auto [lt, le] = generate_adq_order_constraints_silex_gate(b, slice, corr, corr_ext, cand, cand_ext, cg);
  assert_literal(s, le, cg);
  assert_literal(s, or2(s, lt, and2(s, le, acc, cg, Gate::PHASE_POSITIVE), cg, Gate::PHASE_POSITIVE), cg);
}
