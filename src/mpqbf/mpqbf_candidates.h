// MPQBFbuilder: the SAT searches of the level loop on the main solver. The new-candidate search
// asks for extensions of any configuration of the merged process; the slice and termination
// searches test each queued candidate against a base formula built once per search, its own
// clauses going to the candidate clause group, which is replaced after each test.
#pragma once

#include <algorithm>

#include "core/error.h"
#include "core/messages.h"
#include "mpqbf/mpqbf_builder.h"
#include "net/mp_order.h"
#include "sat/arithmetic_factory.h"

// Each preset mp-condition gets a clause: the guard implies that it is marked. Each output
// mp-condition with a nonzero number gets one too: the guard implies that the configuration has
// not yet produced it.
template <class MP>
void MPQBFbuilder<MP>::generate_external_event_enabledness_constraint(ev_cond_group& g, E* e, clause_group cg,
                                                                      literal guard) {
  SAT_solver& s = *this->solver;
  for (C* b : e->preset) s.add_clause(~guard, this->generate_cond_constraints(b, g, cg), cg);
  for (C* b : e->postset) {
    if (b->number != 0) s.add_clause(~guard, ~this->generate_cond_plus_constraints(b, g, cg), cg);
    if (b->depth < 2) continue;
    const dyn_arr<C*>& l = this->conditions_of(b->label);
    // The mp-condition of depth d-1 is read from l[d-2]. For depth 3 the list needs at least 2
    // entries and l[1] is read. Depth 1 has nothing below it.
    C* below = l.size() >= b->depth - 1 ? l[b->depth - 2] : nullptr;
    // Without the mp-condition of the depth below, nothing the configuration does creates b.
    if (!below || below->number == 0)
      s.add_clause(~guard, cg);
    else
      s.add_clause(~guard, this->generate_cond_plus_constraints(below, g, cg), cg);
  }
}

// For each non-cut-off mp-event f, the clause holds in one of three cases. Either f is outside the
// group's configuration, or an output mp-condition of f is unmarked, so f is not maximal.
// Otherwise a selected listed event equals f or consumes from f's postset. FALSE selections are
// left out.
template <class MP>
void MPQBFbuilder<MP>::generate_lconf_constraint_external_selected_e(const dyn_arr<E*>& events,
                                                                     const lit_set& selected, ev_cond_group& g,
                                                                     clause_group cg) {
  lit_set clause;
  for (E* f : this->prefix->transitions) {
    if (f->is_cutoff()) continue;
    clause.clear();
    // A selected event is maximal in its own configuration: when f is listed itself, its
    // selection covers it, or an mp-event of the configuration could never be the one chosen.
    for (unsigned j = 0; j < events.size(); ++j)
      if (selected[j] != literal::LITERAL_FALSE &&
          (events[j] == f || events[j]->preset.template overlap<cmp_numbers<C>>(f->postset)))
        clause.append(selected[j]);
    // Event literals are indexed by the mp-event's number minus one.
    clause.append(~g.get_lit(ev_cond_group::EV_LITS, f->number - 1));
    for (C* b : f->postset) clause.append(~this->generate_cond_constraints(b, g, cg));
    this->solver->add_clause(clause, cg);
  }
}

// Resets the main solver and writes, persistently, the configuration group, its size bound and the
// marking of every mp-condition. The backup marks the state that candidate tests roll back to.
template <class MP>
std::unique_ptr<ev_cond_group> MPQBFbuilder<MP>::search_base_formula(bool exact_size) {
  const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
  SAT_solver& s = *this->solver;
  s.reset();
  std::unique_ptr<ev_cond_group> g = new_group("ec_group_main", false);
  this->add_event_group(*g, persistent);
  const unsigned k = conf_size;
  lit_set* count = this->generate_count_formula1(*g, persistent, exact_size ? Gate::PHASE_BOTH : Gate::PHASE_POSITIVE);
  // With k = 3, the exact search asks for exactly 2 mp-events and the other search for more than
  // 1. At k = 1, "at least 0" holds anyway, so no bound is added. The count is emitted in both
  // phases only for the exact bound.
  if (exact_size)
    ArithmeticFactory::current->add_EQn(s, *count, k - 1, persistent);
  else if (k != 1)
    ArithmeticFactory::current->add_GTn(s, *count, k - 2, persistent);
  delete count;
  for (C* b : this->prefix->places) this->generate_cond_constraints(b, *g, persistent);
  g->backup();
  return g;
}

// A TRUE guard makes the candidate's clauses unconditional, all in the candidate group. Dropping
// that group and rolling g back to its backup readies g for the next candidate. Only
// exist_future_candidates sets keep, and it stops at the first success.
template <class MP>
bool MPQBFbuilder<MP>::candidate_enabled(ev_cond_group& g, E* e, bool keep) {
  generate_external_event_enabledness_constraint(g, e, this->candidate_group(), literal::LITERAL_TRUE);
  this->generate_lconf_constraint_external(g, e->label, this->candidate_group());
  const bool sat = this->solver->solve(true, true);
  if (!keep || !sat) {
    this->reallocate_clause_group(this->candidate_group());
    g.rollback();
  }
  return sat;
}

template <class MP>
void MPQBFbuilder<MP>::compute_slice_candidates(dyn_arr<E*>& slice) {
  slice.truncate(0);
  std::unique_ptr<ev_cond_group> g = search_base_formula(true);
  for (E* e : this->queue)
    if (candidate_enabled(*g, e, false)) slice.append(e);
}

template <class MP>
bool MPQBFbuilder<MP>::exist_future_candidates() {
  std::unique_ptr<ev_cond_group> g = search_base_formula(false);
  for (E* e : this->queue)
    if (candidate_enabled(*g, e, true)) return true;
  return false;
}

// Resets the main solver and fixes a configuration group with the marking of every mp-condition.
// Each searchable live transition then gets its enabling, locality and non-redundancy clauses in
// the candidate group, and these are rolled back afterwards.
template <class MP>
void MPQBFbuilder<MP>::compute_new_candidates() {
  const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
  // Without a base event every live transition is a candidate.
  const dyn_arr<T*>& transitions = this->live_transitions;
  if (transitions.empty()) return;
  SAT_solver& s = *this->solver;
  s.reset();
  std::unique_ptr<ev_cond_group> g = new_group("ec_group_main", false);
  this->add_event_group(*g, persistent);
  for (C* b : this->prefix->places) this->generate_cond_constraints(b, *g, persistent);
  if (this->lazy()) this->acyclic_generator.re_init(*g, persistent);
  if (error_level(0) >= 2) return;
  // The instance is simplified once before the backup, so the solves of every transition start
  // from the simplified instance.
  s.backend->simplify_instance(true);
  g->backup();

  const bool verbose = verbosity_level(-1) > 2;
  for (T* t : transitions) {
    // A transition is tried only when each of its preset places has an mp-condition other than a
    // lone one numbered 0.
    bool searchable = std::all_of(t->preset.begin(), t->preset.end(), [this](PL* p) {
      const dyn_arr<C*>& l = this->conditions_of(p);
      return !l.empty() && !(l.size() == 1 && l[0]->number == 0);
    });
    if (!searchable) continue;
    if (verbosity_level(-1) > 3)
      verbose_aux("\nTrying to insert an instance of T%u:%s witout base event", t->number, t->get_name().c_str());
    this->generate_enabling_constraint(*g, nullptr, t, this->candidate_group());
    this->generate_lconf_constraint_external(*g, t, this->candidate_group());
    this->generate_nonredundancy_constraints(*g, t, this->candidate_group());
    // Each model yields one new mp-event, and its non-redundancy clause excludes it from later
    // models. The loop ends on UNSAT, on an unsafe extension or at error level 2.
    for (;;) {
      if (error_level(0) >= 2) return;
      if (verbose) print_instance_size(s);
      const double before = SAT_solver::tot_SAT_time.total_seconds();
      const bool sat = s.solve(true, true);
      if (verbose)
        verbose_aux(" %s time=%.2f sec", sat ? "SAT" : "UNSAT", SAT_solver::tot_SAT_time.total_seconds() - before);
      if (error_level(0) >= 2) return;
      if (!sat) break;
      if (!this->extension_is_safe(*g, t)) return;
      E* e = this->extract_possible_extension(*g, t);
      this->queue.push_back(e);
      if (verbose) verbose_aux("\nAdding an mp-event into the queue: %s", e->to_str().c_str());
      this->generate_nonredundancy_constraint(*g, e, this->candidate_group());
    }
    this->reallocate_clause_group(this->candidate_group());
    g->rollback();
    if (error_level(0) >= 2) return;
  }
}
