// The adequate orders of the 2QBF cut-off check: one encoding per value of the option "order",
// each adding to the builder's main solver the gates and clauses that hold exactly when the
// correspondent configuration C1 is strictly smaller than the configuration C2 of the chosen event.
// The encodings own nothing; every number set they make is freed before they return.
#pragma once

#include <concepts>
#include <utility>

#include "check/ev_cond_group.h"
#include "core/dyn_arr.h"
#include "sat/gate.h"
#include "sat/sat_solver.h"
#include "sat/sat_types.h"

// What an encoding needs of the builder that calls it: the checking problem over the merged
// process being built (its solver, which may be swapped while the builder runs, its merged
// process and its formula generators), the current level k (`conf_size`) and, for the
// place-projection order, the mp-conditions of every place in increasing depth
// (`place_conditions`, one owned list per place, indexed by place number - 1).
template <class B>
concept order_builder = requires(B& b, ev_cond_group& g, typename B::E* e, dyn_arr<typename B::E*>& events,
                                 lit_set& lits, clause_group cg) {
  { *b.solver } -> std::convertible_to<SAT_solver&>;
  { b.prefix->transitions } -> std::convertible_to<const dyn_arr<typename B::E*>&>;
  { b.conf_size } -> std::convertible_to<unsigned>;
  b.generate_inclusion_constraints_symmetric(g, g, cg);
  { b.generate_count_formula1(g, cg, Gate::PHASE_BOTH) } -> std::convertible_to<lit_set*>;
  { b.generate_count_formula_inputs(g, cg, Gate::PHASE_BOTH) } -> std::convertible_to<lit_set*>;
  b.get_event_direct_predecessors(e, events);
  b.compute_evset_lits(g, events, lits);
};

// The common arguments of every encoding, in the order the existential cut-off formula passes
// them:
//  - slice: the candidate mp-events under test (read only); position i of an extension literal set
//    belongs to slice position i;
//  - corr: the correspondent group ("ec_group_corr"); its mp-events together with the candidates
//    selected by corr_ext form C1, the configuration that must come out smaller;
//  - corr_ext: one literal per slice position, at most one of them true (orders 2, 3 and 4 only;
//    for orders 0 and 1 the caller fixes them all to FALSE and the encodings do not take them);
//  - cand: the candidate group ("ec_group_configuration_of_f"); its mp-events together with the
//    candidates selected by cand_ext form C2;
//  - cand_ext: one literal per slice position, at most one of them true;
//  - cg: the clause group of every gate and clause added (the caller passes the persistent one).
// Event literals missing in a group are created there (fresh frozen variables); the slice and the
// extension literal sets are left unchanged.

// Order 0: C1 strictly included in C2 (C1 holds no candidate). Only the slice length is read.
template <order_builder B>
void generate_adq_order_constraints_set_inclusion(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                                  ev_cond_group& cand, const lit_set& cand_ext, clause_group cg);

// Order 1, McMillan's: |C1| < |C2| and |C1| <= k - 1, |C2| counting one for any number of true
// candidate extension literals. The slice is not read.
template <order_builder B>
void generate_adq_order_constraints_mcmillan(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                             ev_cond_group& cand, const lit_set& cand_ext, clause_group cg);

// Order 2, size then Parikh vector (more events of the first differing transition is smaller):
// asserts the strict literal of the gate below.
template <order_builder B>
void generate_adq_order_constraints_silex(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                          const lit_set& corr_ext, ev_cond_group& cand, const lit_set& cand_ext,
                                          clause_group cg);

// The size-lexicographic comparison as literals: (strict, non-strict), the first true exactly when
// C1 precedes C2, the second when it precedes or equals it. Adds the hard constraints
// |C1| <= |C2| and |C1| <= k as well.
template <order_builder B>
std::pair<literal, literal> generate_adq_order_constraints_silex_gate(B& b, const dyn_arr<typename B::E*>& slice,
                                                                      ev_cond_group& corr, const lit_set& corr_ext,
                                                                      ev_cond_group& cand, const lit_set& cand_ext,
                                                                      clause_group cg);

// Order 3: the size-lexicographic order refined, on equal size and Parikh vector, by the Foata
// normal form compared level by level from level 1.
template <order_builder B>
void generate_adq_order_constraints_erv(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                        const lit_set& corr_ext, ev_cond_group& cand, const lit_set& cand_ext,
                                        clause_group cg);

// The depth of every listed event in the configuration that lits selects (one literal per event,
// in list order): a binary number of as many bits as k has, 0 for an event outside the
// configuration, else 1 + the largest depth of its direct predecessors. The caller deletes the
// numbers and the array.
template <order_builder B>
dyn_arr<lit_set*>* compute_events_depths(B& b, const dyn_arr<typename B::E*>& events, const lit_set& lits,
                                         clause_group cg);

// The Foata levels 1..k of those depths: per level one literal per transition of the original net,
// in transition order, true when an event of that depth has that label. The caller deletes the
// level sets and the array.
template <order_builder B>
dyn_arr<lit_set*>* compute_foata_levels(B& b, const dyn_arr<typename B::E*>& events, const dyn_arr<lit_set*>& depths,
                                        clause_group cg);

// Order 4, place projection: |C1| <= k, |C1| <= |C2|, and |C1| < |C2| or C1 precedes C2 in the
// token histories compared place by place.
template <order_builder B>
void generate_adq_order_constraints_sat(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                        const lit_set& corr_ext, ev_cond_group& cand, const lit_set& cand_ext,
                                        clause_group cg);

// The values of "order" that select an encoding.
constexpr bool adequate_order_known(int order) { return order >= 0 && order <= 4; }

// Calls the encoding that "order" selects with the common arguments. False, with nothing added,
// for a value that selects none; the caller reports that.
template <order_builder B>
bool generate_adq_order_constraints(B& b, int order, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                    const lit_set& corr_ext, ev_cond_group& cand, const lit_set& cand_ext,
                                    clause_group cg) {
  switch (order) {
    case 0:
      generate_adq_order_constraints_set_inclusion(b, slice, corr, cand, cand_ext, cg);
      return true;
    case 1:
      generate_adq_order_constraints_mcmillan(b, slice, corr, cand, cand_ext, cg);
      return true;
    case 2:
      generate_adq_order_constraints_silex(b, slice, corr, corr_ext, cand, cand_ext, cg);
      return true;
    case 3:
      generate_adq_order_constraints_erv(b, slice, corr, corr_ext, cand, cand_ext, cg);
      return true;
    case 4:
      generate_adq_order_constraints_sat(b, slice, corr, corr_ext, cand, cand_ext, cg);
      return true;
    default:
      return false;
  }
}

#include "mpqbf/orders/count_orders.h"
#include "mpqbf/orders/foata_order.h"
#include "mpqbf/orders/place_projection_order.h"
#include "mpqbf/orders/silex_order.h"
