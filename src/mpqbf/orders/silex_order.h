// Order 2 of the 2QBF cut-off check, the size-lexicographic order: fewer events first, then, on
// equal size, the Parikh vector with more events of the first differing transition (transitions
// by number). The comparison is a gate pair reused by the Foata-normal-form order.
#pragma once

#include <utility>

#include "mpqbf/orders/adequate_orders.h"
#include "mpqbf/orders/order_gates.h"
#include "sat/arithmetic_factory.h"

// Per transition of the original net, the literals of C1's and of C2's events labelled with it:
// the non-cut-off mp-events' literals in the two groups, then the extension literals of the
// slice candidates. The caller owns the sets.
template <order_builder B>
void transition_event_literals(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr, const lit_set& corr_ext,
                               ev_cond_group& cand, const lit_set& cand_ext, dyn_arr<lit_set*>& a,
                               dyn_arr<lit_set*>& c) {
  typedef typename B::E E;
  dyn_arr<dyn_arr<E*>*> instances;
  b.prefix->find_transition_instances(instances, false);
  a.reserve_bulk(instances.size());
  c.reserve_bulk(instances.size());
  for (dyn_arr<E*>* list : instances) {
    auto* x = new lit_set(list->size() + 1);
    auto* y = new lit_set(list->size() + 1);
    for (E* e : *list) {
      x->append(corr.get_lit(ev_cond_group::EV_LITS, e->number - 1));
      y->append(cand.get_lit(ev_cond_group::EV_LITS, e->number - 1));
    }
    a.append(x);
    c.append(y);
    delete list;
  }
  for (unsigned i = 0; i < slice.size(); ++i) {
    const unsigned t = slice[i]->label->number - 1;
    a[t]->append(corr_ext[i]);
    c[t]->append(cand_ext[i]);
  }
}

template <order_builder B>
std::pair<literal, literal> generate_adq_order_constraints_silex_gate(B& b, const dyn_arr<typename B::E*>& slice,
                                                                      ev_cond_group& corr, const lit_set& corr_ext,
                                                                      ev_cond_group& cand, const lit_set& cand_ext,
                                                                      clause_group cg) {
  using namespace order_gates;
  SAT_solver& s = *b.solver;
  const ArithmeticFactory& arith = *ArithmeticFactory::current;

  // Counts per transition: la for C1, lb for C2, in transition order.
  dyn_arr<lit_set*> la, lb;
  transition_event_literals(b, slice, corr, corr_ext, cand, cand_ext, la, lb);
  for (unsigned t = 0; t < la.size(); ++t) {
    arith.add_Counter(s, *la[t], cg, Gate::PHASE_NEGATIVE);
    arith.add_Counter(s, *lb[t], cg, Gate::PHASE_POSITIVE);
  }

  // Sizes: |C1| <= |C2| and |C1| <= k hold whatever the caller asserts.
  lit_set s1, s2;
  arith.add_Sum(s, la, cg, s1, Gate::PHASE_NEGATIVE);
  arith.add_Sum(s, lb, cg, s2, Gate::PHASE_POSITIVE);
  const literal le = ~arith.add_gate_LT(s, s2, s1, cg, Gate::PHASE_NEGATIVE);
  const literal lt = arith.add_gate_LT(s, s1, s2, cg, Gate::PHASE_POSITIVE);
  assert_literal(s, le, cg);
  arith.add_LEn(s, s1, b.conf_size, cg);

  // Parikh vectors from the last transition to the first, so that the first decides first: ge
  // when C1's vector is at least C2's, gt when it is greater (more events count as greater).
  literal ge = literal::LITERAL_TRUE, gt = literal::LITERAL_FALSE;
  for (unsigned t = la.size(); t-- > 0;) {
    const literal fewer = arith.add_gate_LT(s, *la[t], *lb[t], cg, Gate::PHASE_NEGATIVE);
    const literal more = arith.add_gate_LT(s, *lb[t], *la[t], cg, Gate::PHASE_POSITIVE);
    lex_step(s, ge, gt, ~fewer, more, cg);
  }
  release(la);
  release(lb);

  // Size first, then the Parikh vectors: (non-strict, strict) in ge and gt.
  lex_step(s, ge, gt, le, lt, cg);
  return {gt, ge};
}

template <order_builder B>
void generate_adq_order_constraints_silex(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                          const lit_set& corr_ext, ev_cond_group& cand, const lit_set& cand_ext,
                                          clause_group cg) {
  const literal strict = generate_adq_order_constraints_silex_gate(b, slice, corr, corr_ext, cand, cand_ext, cg).first;
  assert_literal(*b.solver, strict, cg);
}
