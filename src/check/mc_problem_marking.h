// mc_problem_templ: literals for the marking a configuration reaches and what it enables, each
// the output of a gate over the group's literals, made once per group and remembered there with
// the clause groups its clauses live in. A stored entry (a definition or a caller's preset) is
// returned as it is.
#pragma once

#include "check/mc_problem.h"
#include "sat/gate.h"

// Builds a gate of the given kind over the inputs, records cg in the definition and stores the
// gate's output in slot i of table k together with that definition, so later lookups of the slot
// return this literal. The gate is emitted with PHASE_BOTH.
template <class P>
literal mc_problem_templ<P>::define(ev_cond_group& g, unsigned k, unsigned i, unsigned kind, const lit_set& inputs,
                                    ecg_definition& def, clause_group cg) {
  Gate gate;
  gate.set_inputs(Gate::TGateType(kind), inputs.data(), inputs.size());
  literal out = gate.emit(*solver, cg, Gate::PHASE_BOTH);
  def.add(cg);
  g.set_lit(k, i, out, def);
  return out;
}

// Returns the literal for "the condition has been produced", cached per group. For an initially
// marked condition it is the constant true; otherwise it is the OR of the literals of its
// producers that are not cut-offs. For example, producers e3 (a cut-off) and e5 give a gate over
// e5's literal alone.
template <class P>
literal mc_problem_templ<P>::generate_cond_plus_constraints(C* c, ev_cond_group& g, clause_group cg) {
  const unsigned i = c->number - 1;
  literal l = g.peek_lit(ev_cond_group::COND_PLUS_LITS, i);
  if (l != literal::LITERAL_UNINITIALIZED) return l;
  // The constant is stored without a definition, so the slot carries no clause groups.
  if (c->is_initially_marked()) {
    g.set_lit(ev_cond_group::COND_PLUS_LITS, i, literal::LITERAL_TRUE);
    return literal::LITERAL_TRUE;
  }
  lit_set inputs;
  for (unsigned k = 0; k < c->preset_numit(); ++k) {
    E* p = producer(c, k);
    if (!p->is_cutoff()) inputs.append(g.get_lit(ev_cond_group::EV_LITS, p->number - 1));
  }
  ecg_definition def(cg);
  return define(g, ev_cond_group::COND_PLUS_LITS, i, Gate::GATE_OR, inputs, def, cg);
}

// Returns the literal for "the condition is marked": produced, and no non-cut-off consumer is in
// the configuration. It is an AND of the produced literal with the negated consumer literals.
template <class P>
literal mc_problem_templ<P>::generate_cond_constraints(C* c, ev_cond_group& g, clause_group cg) {
  const unsigned i = c->number - 1;
  literal l = g.peek_lit(ev_cond_group::COND_LITS, i);
  if (l != literal::LITERAL_UNINITIALIZED) return l;
  lit_set inputs;
  inputs.append(generate_cond_plus_constraints(c, g, cg));
  ecg_definition def(cg);
  // The produced literal may have been defined earlier in other clause groups. Merging its groups
  // makes the marked literal's record list every group it rests on.
  def.add(g.definition_groups(ev_cond_group::COND_PLUS_LITS, i));
  for (E* f : c->postset)
    if (!f->is_cutoff()) inputs.append(~g.get_lit(ev_cond_group::EV_LITS, f->number - 1));
  return define(g, ev_cond_group::COND_LITS, i, Gate::GATE_AND, inputs, def, cg);
}

// A gate over the marked literals of the given conditions. The definition collects each
// condition's groups, so the result depends on all clauses beneath it.
template <class P>
literal mc_problem_templ<P>::define_over_marked(ev_cond_group& g, unsigned k, unsigned i, unsigned kind,
                                                const dyn_arr<C*>& conditions, clause_group cg) {
  lit_set inputs;
  ecg_definition def(cg);
  for (C* c : conditions) {
    inputs.append(generate_cond_constraints(c, g, cg));
    def.add(g.definition_groups(ev_cond_group::COND_LITS, c->number - 1));
  }
  return define(g, k, i, kind, inputs, def, cg);
}

// The place literal is the OR of the marked literals of the conditions the caller passes. A cached
// entry is returned without checking that it was made from the same list.
template <class P>
literal mc_problem_templ<P>::generate_place_constraints(pro_node* p, const dyn_arr<C*>& conditions, ev_cond_group& g,
                                                        clause_group cg) {
  literal l = g.peek_lit(ev_cond_group::PLACE_LITS, p->number - 1);
  if (l != literal::LITERAL_UNINITIALIZED) return l;
  return define_over_marked(g, ev_cond_group::PLACE_LITS, p->number - 1, Gate::GATE_OR, conditions, cg);
}

// An event is enabled when every condition in its preset is marked.
template <class P>
literal mc_problem_templ<P>::generate_event_enabledness_constraints(E* e, ev_cond_group& g, clause_group cg) {
  literal l = g.peek_lit(ev_cond_group::EV_ENABLED_LITS, e->number - 1);
  if (l != literal::LITERAL_UNINITIALIZED) return l;
  return define_over_marked(g, ev_cond_group::EV_ENABLED_LITS, e->number - 1, Gate::GATE_AND, e->preset, cg);
}

// The OR of the enabledness of every event labelled t. The scan covers all events, cut-offs
// included, and each one costs a full pass over the prefix's events.
template <class P>
literal mc_problem_templ<P>::generate_transition_enabledness_constraints(T* t, ev_cond_group& g, clause_group cg) {
  const unsigned i = t->number - 1;
  literal l = g.peek_lit(ev_cond_group::TR_ENABLED_LITS, i);
  if (l != literal::LITERAL_UNINITIALIZED) return l;
  lit_set inputs;
  ecg_definition def(cg);
  for (E* e : prefix->transitions)
    if (e->label == t) {
      inputs.append(generate_event_enabledness_constraints(e, g, cg));
      def.add(g.definition_groups(ev_cond_group::EV_ENABLED_LITS, e->number - 1));
    }
  return define(g, ev_cond_group::TR_ENABLED_LITS, i, Gate::GATE_OR, inputs, def, cg);
}
