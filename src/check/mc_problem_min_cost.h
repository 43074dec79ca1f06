// mc_problem_templ: the search for a solution of least cost, the cost being the count formula
// over all groups. After a first solution the counter is added once, and its bits are lowered
// from the most significant one, each decided bit held by a unit clause in the solver's unit
// group (slot 2), which is rebuilt only when an attempt failed. The best solution found so far is
// always the last one stored.
#pragma once

#include <memory>

#include "check/mc_problem.h"
#include "core/error.h"
#include "sat/arithmetic_factory.h"

template <class P>
lit_set* mc_problem_templ<P>::generate_cost_formula() {
  return generate_count_formula(groups, clause_group::CLAUSE_GROUP_PERSISTENT, Gate::PHASE_BOTH);
}

template <class P>
void mc_problem_templ<P>::run_min_cost_find_first(lit_set*& cost_lits, BitArray& cost_bits) {
  if (!run() || error_level(0) >= 2) return;
  delete solutions.pop();
  // The first solution's projection, to be found again once the counter is in the formula.
  lit_set projection, units;
  get_projection_literals(projection);
  for (literal l : projection) {
    const int v = solver->get_lit_assignment(l);
    if (v == 1) units.append(l);
    if (v == 0) units.append(~l);
  }
  cost_lits = generate_cost_formula();
  // Nothing to count (no events, or only cut-offs): the cost is the constant 0.
  if (!cost_lits) cost_lits = ArithmeticFactory::current->to_lit_set(0);
  solver->add_unit_clauses(units.size(), units.data(), solver->groups[2], false);
  if (error_level(0) >= 2) {
    delete cost_lits;
    cost_lits = nullptr;
    return;
  }
  cost_bits.resize(cost_lits->size());
  cost_bits.clear();
  solve_aux(*cost_lits, cost_bits);
  reallocate_clause_group(solver->groups[2]);
}

template <class P>
void mc_problem_templ<P>::run_min_cost_aux(const lit_set& cost_lits, BitArray& cost_bits) {
  if (solutions.empty() && (!solve_aux(cost_lits, cost_bits) || error_level(0) >= 2)) return;
  lit_set fixed, pending;  // decided units; those not yet in the unit group
  bool last_sat = false;   // the unit group holds exactly the units of fixed but the last ones
  unsigned cursor = cost_lits.size();
  while (cursor != 0) {
    // Bits that read 0 stay 0 at no cost; the first bit that reads 1 is tried.
    unsigned b = cursor;
    bool attempt = false;
    while (!attempt && b-- > 0) {
      const literal l = cost_lits[b];
      if (l.is_const()) continue;
      if (cost_bits.test(b))
        attempt = true;
      else
        pending.append(~l);
    }
    if (!attempt) break;
    const literal l = cost_lits[b];
    pending.append(~l);
    fixed.append(pending);
    clause_group units = solver->groups[2];
    if (last_sat) {
      solver->add_unit_clauses(pending.size(), pending.data(), units, false);
    } else {
      units = reallocate_clause_group(units);
      solver->add_unit_clauses(fixed.size(), fixed.data(), units, false);
    }
    pending.clear();
    last_sat = solve_aux(cost_lits, cost_bits);
    if (error_level(0) >= 2) return;
    if (!last_sat) fixed.last() = l;  // the bit cannot be lowered
    cursor = b;
  }
}

template <class P>
bool mc_problem_templ<P>::run_min_cost() {
  lit_set* first = nullptr;
  BitArray cost_bits;
  run_min_cost_find_first(first, cost_bits);
  std::unique_ptr<lit_set> cost_lits(first);
  if (error_level(0) >= 2 || solutions.empty() || !cost_lits) return false;
  run_min_cost_aux(*cost_lits, cost_bits);
  if (error_level(0) >= 2) return false;
  return !solutions.empty();
}
