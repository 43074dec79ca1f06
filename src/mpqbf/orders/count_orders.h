// Orders 0 and 1 of the 2QBF cut-off check: strict set inclusion, and McMillan's order by event
// count. Both compare a correspondent configuration made of mp-events only with the configuration
// of the chosen event, which may hold one slice candidate.
#pragma once

#include <memory>

#include "mpqbf/orders/adequate_orders.h"
#include "mpqbf/orders/order_gates.h"
#include "sat/arithmetic_factory.h"
#include "sat/number_gates.h"

// Every non-cut-off mp-event of C1 is in C2, and C2 has an mp-event outside C1 or holds a
// candidate. Cut-off mp-events take part in the strictness clause only.
template <order_builder B>
void generate_adq_order_constraints_set_inclusion(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                                  ev_cond_group& cand, const lit_set& cand_ext, clause_group cg) {
  SAT_solver& s = *b.solver;
  b.generate_inclusion_constraints_symmetric(corr, cand, cg);
  lit_set strict(slice.size() + b.prefix->transitions.size());
  strict.append(cand_ext);
  for (typename B::E* e : b.prefix->transitions) {
    const literal in1 = corr.get_lit(ev_cond_group::EV_LITS, e->number - 1);
    const literal in2 = cand.get_lit(ev_cond_group::EV_LITS, e->number - 1);
    strict.append(order_gates::and2(s, ~in1, in2, cg, Gate::PHASE_BOTH));
  }
  // With no candidate and no mp-event this is the empty clause: nothing is strictly smaller.
  s.add_clause(strict, cg);
}

template <order_builder B>
void generate_adq_order_constraints_mcmillan(B& b, const dyn_arr<typename B::E*>&, ev_cond_group& corr,
                                             ev_cond_group& cand, const lit_set& cand_ext, clause_group cg) {
  SAT_solver& s = *b.solver;
  const ArithmeticFactory& arith = *ArithmeticFactory::current;
  std::unique_ptr<lit_set> c1(b.generate_count_formula1(corr, cg, Gate::PHASE_NEGATIVE));
  if (!c1) c1 = std::make_unique<lit_set>();  // nothing to count: the number 0
  // |C1| <= k - 1; at level 0 no configuration is small enough.
  if (b.conf_size == 0)
    add_empty_clause(s, cg);
  else
    arith.add_LEn(s, *c1, b.conf_size - 1, cg);
  std::unique_ptr<lit_set> c2(b.generate_count_formula_inputs(cand, cg, Gate::PHASE_POSITIVE));
  if (!c2) c2 = std::make_unique<lit_set>();
  // Any number of selected candidates adds one event.
  c2->append(order_gates::or_of(s, cand_ext, cg, Gate::PHASE_BOTH));
  arith.add_Counter(s, *c2, cg, Gate::PHASE_POSITIVE);
  arith.add_LT(s, *c1, *c2, cg);
}
