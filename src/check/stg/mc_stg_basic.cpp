/*
 * Builds the STG checking formula. Each configuration group gets causality, conflict and dummy
 * clauses, and on demand the code, enabledness and next-state literals of its signals. Each
 * literal is made once per group and reused whenever peek_lit finds it. Next-state literals rest
 * on the code and enabledness of one signal and inherit their definition groups. The per-event
 * tables follow the prefix, and refresh_prefix_tables brings them up to date once the prefix has
 * grown.
 */
#include "check/stg/mc_stg_basic.h"

#include "core/error.h"

mc_STG_basic::mc_STG_basic(STGPrefix* p, const mc_opt& options) : base(p, options) {
  cs_vars.extend(p->transitions.size());
  reset_cs_vars();
  find_dummies(dummies);
  derive_initial_values();
}

mc_STG_basic::~mc_STG_basic() {
  clear_hash_set(cores);
  delete_tracers();
}

void mc_STG_basic::delete_tracers() {
  // Tracer conditions are owned here and deleted with their lists.
  if (!signal_tracers) return;
  for (tracer_list* l : *signal_tracers) {
    for (STGcondition* b : *l) delete b;
    delete l;
  }
  delete signal_tracers;
  signal_tracers = nullptr;
}

void mc_STG_basic::reset_cs_vars() {
  cs_vars.clear();
  cs_vars.extend(prefix->transitions.size());
  // Every cached complementary-set literal is forgotten along with its pair of groups and its
  // solver, so gen_CS_var builds anew.
  for (literal& l : cs_vars) l = literal::LITERAL_UNINITIALIZED;
  cs_inputs.clear();
  cs_inputs.extend(prefix->transitions.size());
  cs_g1 = cs_g2 = nullptr;
  cs_solver = nullptr;
}

void mc_STG_basic::refresh_prefix_tables() {
  reset_cs_vars();
  find_dummies(dummies);
  derive_initial_values();
  // Dropped tracers are rebuilt lazily, on the first code literal requested.
  delete_tracers();
}

unsigned mc_STG_basic::non_dummy_signals() const {
  const STGNet* net = prefix->original_net;
  // Dummy signals are not counted, e.g. 2 outputs, 1 internal signal and 3 inputs give 6.
  return net->outputs + net->internals + net->inputs;
}

unsigned mc_STG_basic::new_ec_group() {
  unsigned k = base::new_ec_group();
  groups[k]->num_signals = non_dummy_signals();
  return k;
}

void mc_STG_basic::add_event_group(ev_cond_group& g, clause_group cg) {
  generate_causality_formula_linear(g, cg);
  generate_conflict_formula_linear(g, cg);
  generate_dummy_constraints(g, cg);
}

literal mc_STG_basic::generate_event_enabledness_constraints(STGevent* e, ev_cond_group& g, clause_group cg) {
  const unsigned i = e->number - 1;
  literal l = g.peek_lit(ev_cond_group::EV_ENABLED_LITS, i);
  // Already defined in g: the cached literal is returned.
  if (l != literal::LITERAL_UNINITIALIZED) return l;
  dyn_arr<STGevent*> required, excluded;
  prefix->compute_event_environment(e, &dummies, required, excluded);
  lit_set inputs;
  for (STGevent* f : required) inputs.append(g.get_lit(ev_cond_group::EV_LITS, f->number - 1));
  for (STGevent* f : excluded) inputs.append(~g.get_lit(ev_cond_group::EV_LITS, f->number - 1));
  ecg_definition def(cg);
  // The AND of the required events being in the configuration and the excluded ones being out.
  return define(g, ev_cond_group::EV_ENABLED_LITS, i, Gate::GATE_AND, inputs, def, cg);
}

// ---- signal literals ----

void mc_STG_basic::generate_partial_code_constraints(const dyn_arr<STGsignal*>* signals, ev_cond_group& g,
                                                     clause_group cg) {
  dyn_arr<STGsignal*> all;
  if (!signals) {
    // The first non_dummy_signals() entries of the net's signal list are taken.
    all.append(prefix->original_net->signals.data(), non_dummy_signals());
    signals = &all;
  }
  lit_set inputs, marked;
  for (STGsignal* s : *signals) {
    // Signals already coded in g are skipped, so tracers are only built when some signal still
    // needs its literal.
    if (g.peek_lit(ev_cond_group::SIG_CODE_LITS, s->number) != literal::LITERAL_UNINITIALIZED) continue;
    if (!signal_tracers) build_signal_tracers();
    marked.clear();
    ecg_definition def(cg);
    if (parity_coded.test(s->number)) {
      // Toggles side by side: the initial value flipped by each event of the signal.
      for (STGevent* e : prefix->transitions)
        if (e->label && e->label->signal == s && !e->is_cutoff())
          marked.append(g.get_lit(ev_cond_group::EV_LITS, e->number - 1));
      // The XOR of the signal's non-cut-off events, plus TRUE for an initial 1. E.g. with initial
      // 1 and two of its events in C, 1 xor 1 xor 1 gives 1.
      if (initial_values[s->number]) marked.append(literal::LITERAL_TRUE);
      define(g, ev_cond_group::SIG_CODE_LITS, s->number, Gate::GATE_XOR, marked, def, cg);
      continue;
    }
    for (STGcondition* b : *(*signal_tracers)[s->number]) {
      inputs.clear();
      // A tracer counts as marked when its pre-event (if any) is in C and no event of its postset
      // is. With no inputs the tracer is always marked.
      if (b->pre_event) inputs.append(g.get_lit(ev_cond_group::EV_LITS, b->pre_event->number - 1));
      for (STGevent* f : b->postset) inputs.append(~g.get_lit(ev_cond_group::EV_LITS, f->number - 1));
      Gate gate;
      gate.set_inputs(Gate::GATE_AND, inputs.data(), inputs.size());
      marked.append(inputs.empty() ? literal::LITERAL_TRUE : gate.emit(*solver, cg, Gate::PHASE_BOTH));
    }
    define(g, ev_cond_group::SIG_CODE_LITS, s->number, Gate::GATE_OR, marked, def, cg);
  }
}

literal mc_STG_basic::generate_partial_code_constraints1(STGsignal* s, ev_cond_group& g, clause_group cg) {
  dyn_arr<STGsignal*> one;
  one.append(s);
  generate_partial_code_constraints(&one, g, cg);
  return g.peek_lit(ev_cond_group::SIG_CODE_LITS, s->number);
}

void mc_STG_basic::generate_constraints_computing_partial_outputs(const dyn_arr<STGsignal*>* signals,
                                                                  ev_cond_group& g, clause_group cg) {
  const STGNet* net = prefix->original_net;
  dyn_arr<STGsignal*> selected;
  if (signals) {
    selected = *signals;
  } else {
    for (STGsignal* s : net->signals)
      if (s->kind == STG_OUTPUT || s->kind == STG_INTERNAL) selected.append(s);
  }
  lit_set inputs;
  for (STGsignal* s : selected) {
    if (s->kind == STG_DUMMY) continue;
    // Dummy signals and signals already defined in g are skipped.
    if (g.peek_lit(ev_cond_group::SIG_ENABLED_LITS, s->number) != literal::LITERAL_UNINITIALIZED) continue;
    inputs.clear();
    ecg_definition def(cg);
    // Cut-off events count: a configuration may enable one.
    for (STGevent* e : prefix->transitions)
      if (e->label && e->label->signal == s) {
        inputs.append(generate_event_enabledness_constraints(e, g, cg));
        // The signal's definition also records the groups that its events' enabledness literals
        // rest on.
        def.add(g.definition_groups(ev_cond_group::EV_ENABLED_LITS, e->number - 1));
      }
    define(g, ev_cond_group::SIG_ENABLED_LITS, s->number, Gate::GATE_OR, inputs, def, cg);
  }
}

literal mc_STG_basic::generate_constraints_computing_signal_enabledness1(STGsignal* s, ev_cond_group& g,
                                                                         clause_group cg) {
  dyn_arr<STGsignal*> one;
  one.append(s);
  generate_constraints_computing_partial_outputs(&one, g, cg);
  return g.peek_lit(ev_cond_group::SIG_ENABLED_LITS, s->number);
}

literal mc_STG_basic::generate_constraints_nxt1(STGsignal* s, ev_cond_group& g, clause_group cg) {
  literal l = g.peek_lit(ev_cond_group::SIG_NEXT_LITS, s->number);
  if (l != literal::LITERAL_UNINITIALIZED) return l;
  lit_set inputs;
  inputs.append(generate_partial_code_constraints1(s, g, cg));
  inputs.append(generate_constraints_computing_signal_enabledness1(s, g, cg));
  ecg_definition def(cg);
  def.add(g.definition_groups(ev_cond_group::SIG_CODE_LITS, s->number));
  def.add(g.definition_groups(ev_cond_group::SIG_ENABLED_LITS, s->number));
  // An enabled signal flips its value, e.g. code 0 and enabled 1 give next 1.
  return define(g, ev_cond_group::SIG_NEXT_LITS, s->number, Gate::GATE_XOR, inputs, def, cg);
}
