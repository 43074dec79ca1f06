/*
 * Implements the non-local cut-off checkers. re_init rebuilds the whole formula for the prefix as
 * it is now. check_cutoff then solves repeatedly for a configuration C that reaches the final
 * state of [e], blocking each C that accepts_found rejects until one is accepted or none is left.
 * The safe variant ties one literal per condition label to the final marking, and the STG variant
 * adds code values and passes dummy events by. Persistent clauses survive from one re_init to the
 * next, while per-event clauses live in solver group 1, which each check reallocates.
 */
#include "check/nonlocal/nonloc_cutoff.h"

#include "core/error.h"
#include "sat/arithmetic_factory.h"

template <class X>
mc_problem_cutoff_implementation_general<X>::mc_problem_cutoff_implementation_general(P* prefix, mc_opt& options,
                                                                                       Final_State<P>* state)
    : problem(prefix, options),
      event_conf(std::make_unique<TLocal_conf<P>>(prefix, static_cast<unsigned char>(options.get("order") & 0xFF))),
      final_state(state),
      found_conf(prefix, static_cast<unsigned char>(options.get("order") & 0xFF)) {}

template <class X>
void mc_problem_cutoff_implementation_general<X>::re_init(unsigned bound) {
  const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
  SAT_solver& solver = *problem.solver;
  P* prefix = problem.prefix;
  // The reset drops every clause, so group 0 is rebuilt with the current prefix sizes rather than
  // reused.
  solver.reset();
  if (problem.groups.empty()) {
    problem.new_ec_group();
  } else {
    // Laid out anew for the prefix as it is now; the counts of the original net stay.
    ev_cond_group* old = problem.groups[0];
    problem.groups[0] = new ev_cond_group("ecg0", solver, prefix->transitions.size(), prefix->places.size(),
                                          old->num_places, old->num_transitions, old->num_signals, false);
    delete old;
  }
  ev_cond_group& g = ecg0();
  // The event at index 0 is forced into every C, so check_cutoff only reads the model from index 1
  // on.
  if (!prefix->transitions.empty()) g.set_lit(ev_cond_group::EV_LITS, 0, literal::LITERAL_TRUE);
  problem.generate_causality_formula_linear(g, persistent);
  problem.generate_conflict_formula_linear(g, persistent);

  label_literals_sets labels;
  for (C* c : prefix->places) {
    literal l = problem.generate_cond_constraints(c, g, persistent);
    // Conditions whose labels are equal by value (place number minus one, colour) share one
    // literal set, which generate_label_constraints turns into one literal.
    labels[CondLabel{c->label->number - 1, c->get_color()}].append(l);
  }
  generate_label_constraints(labels);

  size_bound = bound;
  // With no count literals there is no size bound; otherwise the counter over them is built with
  // size_bound, and the list returned is ours to delete.
  if (lit_set* count = problem.generate_count_formula(problem.groups, persistent, Gate::PHASE_BOTH)) {
    ArithmeticFactory::current->add_Counter_LEn(solver, *count, size_bound, persistent);
    delete count;
  }
}

template <class X>
bool mc_problem_cutoff_implementation_general<X>::found_is_smaller() {
  TLocal_conf<P>& c = found_conf;
  TLocal_conf<P>& e = *event_conf;
  // A nonzero inclusion result decides at once, negative meaning C is the smaller. Order 0 stops
  // there. Different sizes decide next and bump McM. Order 1 stops at sizes, order 3 tries SL then
  // ERV, and any other order, e.g. 2, ends with compare_SAT.
  if (int r = c.compare_set_inclusion(e)) return r < 0;
  const unsigned order = c.order;
  if (order == 0) return false;
  if (c.size() != e.size()) {
    ++c.McM;
    return c.size() < e.size();
  }
  if (order == 1) return false;
  if (order == 3) {
    int r = c.compare_SL(e);
    if (!r) r = c.compare_ERV(e);
    return r < 0;
  }
  return c.compare_SAT(e) < 0;
}

template <class X>
void mc_problem_cutoff_implementation_general<X>::check_cutoff(void* event) {
  E* e = static_cast<E*>(event);
  P* prefix = problem.prefix;
  SAT_solver& solver = *problem.solver;
  event_conf->compute(e);
  final_state->compute(*event_conf);
  // A fresh check group drops the previous event's prepare clauses and blocking clauses, and each
  // event-condition group forgets definitions made in the old group.
  problem.reallocate_clause_group(solver.groups[1]);
  prepare();
  ev_cond_group& g = ecg0();
  lit_set block;
  for (;;) {
    // An unsatisfiable check or an error level of 2 or more returns without touching
    // e->correspondent.
    if (error_level(0) >= 2 || !solver.solve(true, true) || error_level(0) >= 2) return;
    found_conf.clear();
    for (unsigned i = 1; i < prefix->transitions.size(); ++i) {
      literal l = g.peek_lit(ev_cond_group::EV_LITS, i);
      // An event that no clause mentions has no literal and so is not in C.
      if (l == literal::LITERAL_UNINITIALIZED) continue;
      if (solver.get_lit_assignment(l) == 1) found_conf.append(prefix->transitions[i]);
    }
    // The model's events are closed downward before accepts_found judges them.
    found_conf.downclose();
    if (accepts_found()) {
      dyn_arr<E*> maximal;
      prefix->select_max(found_conf, maximal);
      e->correspondent.assign(maximal);
      return;
    }
    // C and every configuration that holds it are no answer.
    block.clear();
    // The clause demands that some event of C be absent, which excludes C and all its supersets.
    // It lives only in the check group, so it vanishes at the next event.
    for (E* f : found_conf) block.append(~g.get_lit(ev_cond_group::EV_LITS, f->number - 1));
    solver.add_clause(block, check_group());
  }
}

template <class X>
void mc_problem_cutoff_implementation_safe<X>::generate_label_constraints(const label_literals_sets& labels) {
  label_literals.clear();
  SAT_solver& solver = *this->problem.solver;
  for (const auto& [label, lits] : labels) {
    Gate gate;
    // One OR gate per label over its conditions' literals, persistent, since labels do not depend
    // on the event under check.
    gate.set_inputs(Gate::GATE_OR, lits.data(), lits.size());
    label_literals.emplace(label, gate.emit(solver, clause_group::CLAUSE_GROUP_PERSISTENT, Gate::PHASE_BOTH));
  }
}

template <class X>
void mc_problem_cutoff_implementation_safe<X>::prepare() {
  SAT_solver& solver = *this->problem.solver;
  const clause_group cg = this->check_group();
  cond_label_map marking;
  this->final_state->get_marking(marking);
  label_literal_map marked;
  for (const auto& [label, count] : marking) {
    // The lookup compares labels by token value (cond_label_value_eq). The empty clause makes the
    // check group unsatisfiable, so the first solve in check_cutoff fails.
    if (!label_literals.count(label)) {
      // No condition of the prefix carries the label: no configuration reaches the marking.
      solver.add_clause(lit_set(), cg);
      return;
    }
    marked.emplace(label, literal::LITERAL_TRUE);
  }
  // Only the presence of a label in the marking counts, not its count. The last argument is true
  // exactly for labels outside the marking.
  for (const auto& [label, l] : label_literals) solver.add_unit_clauses(1, &l, cg, !marked.count(label));
}

template <class X>
void mc_problem_cutoff_implementation_STG<X>::re_init(unsigned bound) {
  // The prefix has grown since the last slice: dummies, initial values and tracers follow it.
  this->problem.refresh_prefix_tables();
  base::re_init(bound);
  // Dummy and code constraints are laid over the ecg0 that base::re_init has just rebuilt. A null
  // signal list means every non-dummy signal.
  this->problem.generate_dummy_constraints(this->ecg0(), clause_group::CLAUSE_GROUP_PERSISTENT);
  this->problem.generate_partial_code_constraints(nullptr, this->ecg0(), clause_group::CLAUSE_GROUP_PERSISTENT);
}

template <class X>
void mc_problem_cutoff_implementation_STG<X>::check_cutoff(void* event) {
  STGevent* e = static_cast<STGevent*>(event);
  // A dummy event gets only its [e] computed: no search is made, so its correspondent is left as
  // it was.
  if (e->label && e->label->is_dummy()) {
    this->event_conf->compute(e);
    return;
  }
  base::check_cutoff(event);
}

template <class X>
void mc_problem_cutoff_implementation_STG<X>::prepare() {
  base::prepare();
  SAT_solver& solver = *this->problem.solver;
  const auto& fs = static_cast<const Final_State_STG_safe<STGPrefix>&>(*this->final_state);
  ev_cond_group& g = this->ecg0();
  const unsigned n = this->problem.non_dummy_signals();
  for (unsigned s = 0; s < n; ++s) {
    // The final state counts the changes of a signal; the code literal is its value.
    const unsigned changed = s < fs.signal_values.size() ? fs.signal_values[s] : 0;
    const bool value = (changed ^ this->problem.initial_values[s]) != 0;
    literal l = g.peek_lit(ev_cond_group::SIG_CODE_LITS, s);
    // Signals whose code literal was never made are not constrained.
    if (l == literal::LITERAL_UNINITIALIZED) continue;
    solver.add_unit_clauses(1, &l, this->check_group(), !value);
  }
}

// Explicit instantiations matching the extern declarations in the header.
template class mc_problem_cutoff_implementation_general<mc_STG_basic>;
template class mc_problem_cutoff_implementation_safe<mc_STG_basic>;
template class mc_problem_cutoff_implementation_STG<mc_STG_basic>;
template class mc_problem_cutoff_implementation_general<mc_problem_pref_templ<LLMCIProcess<event, LLNet>>>;
template class mc_problem_cutoff_implementation_safe<mc_problem_pref_templ<LLMCIProcess<event, LLNet>>>;
template class mc_problem_cutoff_implementation_general<mc_problem_pref_templ<HLPrefix>>;
template class mc_problem_cutoff_implementation_safe<mc_problem_pref_templ<HLPrefix>>;

mc_problem_cutoff_holder* mc_problem_cutoff_STG_safe_factory(void* prefix, mc_opt& options) {
  // Each factory gives the checker a new final state of its kind over the same prefix.
  return make_cutoff_checker<mc_cutoff_STG_checker, Final_State_STG_safe<STGPrefix>>(prefix, options);
}

mc_problem_cutoff_holder* mc_problem_cutoff_LL_safe_factory(void* prefix, mc_opt& options) {
  return make_cutoff_checker<mc_cutoff_LL_checker, Final_State_LL_safe<LLMCIProcess<event, LLNet>>>(prefix, options);
}

mc_problem_cutoff_holder* mc_problem_cutoff_HL_strictly_safe_factory(void* prefix, mc_opt& options) {
  return make_cutoff_checker<mc_cutoff_HL_checker, Final_State_HL_strictly_safe<HLPrefix>>(prefix, options);
}
