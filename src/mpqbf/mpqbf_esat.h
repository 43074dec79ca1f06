// MPQBFbuilder: the existential side of the cut-off check of a slice, in the main solver. Given
// the universal configuration H (copied into the main group) and the selected candidate, it asks
// for an event f (an mp-event of H or the candidate), a configuration of f inside H, and a
// correspondent configuration that reaches the same marking and is smaller in the order "order".
#pragma once

#include <algorithm>
#include <memory>

#include "mpqbf/mpqbf_builder.h"
#include "mpqbf/orders/adequate_orders.h"
#include "sat/arithmetic_factory.h"
#include "sat/cardinality.h"
#include "sat/sums_circuit.h"

template <class MP>
void MPQBFbuilder<MP>::generate_persistent_cutoff_constraints_esat(const dyn_arr<E*>& slice, const lit_set& A,
                                                                   const lit_set& X, lit_set& P) {
  const clause_group cg = clause_group::CLAUSE_GROUP_PERSISTENT;
  SAT_solver& s = *this->solver;
  const dyn_arr<E*>& events = this->prefix->transitions;
  const unsigned N = events.size(), n = slice.size();
  std::unique_ptr<ev_cond_group> main = new_group("ec_group_main", false);
  auto lit_of = [](ev_cond_group& g, const E* x) { return g.get_lit(ev_cond_group::EV_LITS, x->number - 1); };

  dyn_arr<E*> listed(N + n);
  listed.append(events);
  listed.append(slice);

  // The f-selectors: exactly one of them names f.
  lit_set selectors(N + n);
  for (E* x : events) {
    literal y = s.new_literal(false);
    selectors.append(y);
    s.add_clause(~y, lit_of(*main, x), cg);
  }
  for (unsigned j = 0; j < n; ++j) {
    if (A[j] == literal::LITERAL_FALSE) {
      selectors.append(literal::LITERAL_FALSE);
      continue;
    }
    literal y = s.new_literal(false);
    selectors.append(y);
    s.add_clause(~y, A[j], cg);
  }
  lit_set cand_ext(selectors.data() + N, n);
  s.add_clause(selectors, cg);
  {
    lit_set copy(selectors);
    card1(s, copy, cg);
  }

  // The configuration of f: inside H, covered by what f needs, holding f.
  std::unique_ptr<ev_cond_group> cand = new_group("ec_group_configuration_of_f", true);
  this->generate_causality_formula_linear(*cand, cg);
  this->generate_inclusion_constraints_symmetric(*cand, *main, cg);
  generate_lconf_constraint_external_selected_e(listed, selectors, *cand, cg);
  for (unsigned i = 0; i < N; ++i) s.add_clause(~selectors[i], lit_of(*cand, events[i]), cg);
  dyn_arr<E*> predecessors;
  for (unsigned j = 0; j < n; ++j) {
    const literal y = selectors[N + j];
    if (y == literal::LITERAL_FALSE) continue;
    this->get_event_direct_predecessors(slice[j], predecessors);
    for (E* q : predecessors) s.add_clause(~y, ~lit_of(*main, q), lit_of(*cand, q), cg);
  }
  std::unique_ptr<lit_set> Mf(generate_marking_calculation_constraints(*cand, cg));
  amend_marking_by_extensions(slice, cand_ext, *Mf, cg);

  // The correspondent configuration, possibly extended by one enabled slice candidate.
  std::unique_ptr<ev_cond_group> corr = new_group("ec_group_corr", false);
  this->add_event_group(*corr, cg);
  for (unsigned j = 0; j < n; ++j) generate_external_event_enabledness_constraint(*corr, slice[j], cg, X[j]);
  std::unique_ptr<lit_set> Mc(generate_marking_calculation_constraints(*corr, cg));
  amend_marking_by_extensions(slice, X, *Mc, cg);
  ArithmeticFactory::add_EQ(s, *Mf, *Mc, cg);
  Mf.reset();
  Mc.reset();

  // Unknown orders were refused before the build began.
  generate_adq_order_constraints(*this, int(this->options.get("order")), slice, *corr, X, *cand, cand_ext, cg);

  this->compute_evset_lits(*main, events, P);
  s.backend->thaw();
  for (literal l : P)
    if (!is_uninitialized(l) && l != literal::LITERAL_TRUE && l != literal::LITERAL_FALSE)
      s.backend->set_frozen(l.var(), true);
}

template <class MP>
lit_set* MPQBFbuilder<MP>::generate_marking_calculation_constraints(ev_cond_group& g, clause_group cg) {
  N* n = this->net();
  lit_set* marking = new lit_set(n->places.size());
  dyn_arr<dyn_arr<C*>*> lists;
  this->prefix->find_place_instances(lists, false);
  for (PL* p : n->places) marking->append(this->generate_place_constraints(p, *lists[p->number - 1], g, cg));
  for (dyn_arr<C*>* l : lists) delete l;
  return marking;
}

template <class MP>
void MPQBFbuilder<MP>::amend_marking_by_extensions(const dyn_arr<E*>& slice, const lit_set& selectors,
                                                   lit_set& marking, clause_group cg) {
  SAT_solver& s = *this->solver;
  sums_circuit<Gate::GATE_OR> sums(s);
  auto has = [](const dyn_arr<PL*>& places, const PL* p) {
    return std::find(places.begin(), places.end(), p) != places.end();
  };
  auto emit2 = [&](Gate::TGateType kind, literal a, literal b) {
    literal in[2] = {a, b};
    Gate gate;
    gate.set_inputs(kind, in, 2);
    return gate.emit(s, cg, Gate::PHASE_BOTH);
  };
  N* n = this->net();
  for (unsigned q = 0; q < n->places.size(); ++q) {
    PL* p = n->places[q];
    lit_set producers, consumers;
    for (unsigned j = 0; j < slice.size(); ++j) {
      T* t = slice[j]->label;
      if (has(t->postset, p))
        producers.append(selectors[j]);
      else if (has(t->preset, p))
        consumers.append(selectors[j]);
    }
    if (!consumers.empty()) marking[q] = emit2(Gate::GATE_AND, marking[q], ~sums.declare_sum(std::move(consumers)));
    if (!producers.empty()) marking[q] = emit2(Gate::GATE_OR, marking[q], sums.declare_sum(std::move(producers)));
  }
  sums.build_sums(cg);
}
