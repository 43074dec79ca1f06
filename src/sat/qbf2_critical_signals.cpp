/*
 * Builds the blocking clause for the critical-signal 2QBF variants. initialise snapshots ESAT's
 * clauses and records the primary-output signals. Each round, generate_USAT_constraint scans that
 * snapshot against ESAT's model and hands the signals of each clause not held by an existential
 * signal to process_po_set. The base class marks them all, while the hitting-set variant marks
 * only a greedy hitting set of them. mark follows each gate output back to its critical inputs,
 * and generate_blocking_clause turns the marked universal variables into one USAT clause. marked
 * is cleared at the start of each round, so marks never carry over between rounds.
 */
#include "sat/qbf2_critical_signals.h"

#include "sat/boolean_circuit.h"

QBF2_solver_non_critical_signals::~QBF2_solver_non_critical_signals() {}
QBF2_solver_non_critical_signals_hitting_set::~QBF2_solver_non_critical_signals_hitting_set() {}
QBF2_solver_non_critical_signals_hitting_set_optpo::~QBF2_solver_non_critical_signals_hitting_set_optpo() {}

BooleanCircuit* QBF2_solver_non_critical_signals::circuit() const { return circuit_of(*esat); }

void QBF2_solver_non_critical_signals::prepare() { attach_esat_circuit(); }
void QBF2_solver_non_critical_signals::done() { detach_esat_circuit(); }

void QBF2_solver_non_critical_signals::reset() {
  QBF2_solver::reset();
  po_vars.clear();
}

void QBF2_solver_non_critical_signals::initialise() {
  QBF2_solver::initialise();
  snapshot_esat_clauses(esat_clauses);
  // One past ESAT's highest variable, so that any variable existing now indexes both arrays.
  // Variables created later are covered by the bound checks in is_po and is_marked and by the
  // resize in mark.
  unsigned n = unsigned(esat->backend->num_variables()) + 1;
  po_vars.resize(n);
  marked.resize(n);
  const BooleanCircuit* c = circuit();
  if (c)
    for (const BooleanCircuit::definition& d : c->definitions())
      if (d.output < n && c->is_primary_output(d.output)) po_vars.set(d.output);
  // With a circuit, a universal variable counts only when it is itself a primary output; with
  // none, every universal variable counts.
  for (unsigned v = 0; v < uvars.size() && v < n; ++v)
    if (is_universal(v) && (!c || c->is_primary_output(v))) po_vars.set(v);
}

bool QBF2_solver_non_critical_signals::considered(unsigned n, const literal* lits) const {
  return n > 0 && !round_unit(n, lits);
}

void QBF2_solver_non_critical_signals::generate_USAT_constraint(clause_group g) {
  marked.clear();
  dyn_arr<variable> working(120);
  for_each_record(esat_clauses, [&](unsigned n, const literal* lits) {
    if (!considered(n, lits)) return;
    working.clear();
    bool po = false;
    for (unsigned i = 0; i < n; ++i) {
      variable v = lits[i].var();
      int a = esat->get_lit_assignment(lits[i]);
      // A false literal adds nothing. True literals (1) and unassigned ones (-1) are both
      // collected.
      if (a == 0) continue;
      if (is_po(v)) {
        po = true;
        working.append(v);
      } else if (is_universal(v)) {
        working.append(v);
      } else if (a == 1) {
        return;  // an existential signal of the clause holds it
      }
    }
    // A clause that yields only universal signals and no primary output is dropped.
    if (po) process_po_set(working);
  });
  generate_blocking_clause(g);
}

void QBF2_solver_non_critical_signals_hitting_set_optpo::generate_USAT_constraint(clause_group g) {
  marked.clear();
  const BooleanCircuit* c = circuit();
  dyn_arr<variable> working(120);
  for_each_record(esat_clauses, [&](unsigned n, const literal* lits) {
    if (!considered(n, lits)) return;
    working.clear();
    for (unsigned i = 0; i < n; ++i) {
      variable v = lits[i].var();
      if (c && !c->is_primary_output(v)) return;  // part of the circuit's own definition
      int a = esat->get_lit_assignment(lits[i]);
      if (a == 0) continue;
      // Without a circuit only universal variables are collected. Unlike the base class, any
      // non-empty collection is passed on, whether or not it holds a primary output.
      if (is_universal(v) || (c && c->gate_of(v)))
        working.append(v);
      else if (a == 1)
        return;
    }
    if (!working.empty()) process_po_set(working);
  });
  generate_blocking_clause(g);
}

void QBF2_solver_non_critical_signals::process_po_set(const dyn_arr<variable>& vars) {
  for (variable v : vars) mark(v);
}

void QBF2_solver_non_critical_signals_hitting_set::process_po_set(const dyn_arr<variable>& vars) {
  // A one-signal collection is kept as a singleton that must be hit; larger ones become sets.
  if (vars.size() == 1)
    hs.singletons.append(vars[0]);
  else
    hs.sets.append(new hitting_set_solver<variable>::element_set(vars));
}

void QBF2_solver_non_critical_signals::generate_blocking_clause(clause_group g) {
  lit_set clause;
  for (unsigned v = 0; v < uvars.size(); ++v)
    if (is_universal(v) && is_marked(v)) clause.append(literal(uvars[v], esat->get_var_assignment(v) != 0));
  note_blocking_clause(clause);
  add_normalised_to_usat(clause, g);
}

void QBF2_solver_non_critical_signals_hitting_set::generate_blocking_clause(clause_group g) {
  dyn_arr<variable> chosen;
  hs.solve_greedy(chosen);
  // mark, rather than setting the bits directly, so that the critical inputs behind each chosen
  // gate output are marked too.
  for (variable v : chosen) mark(v);
  QBF2_solver_non_critical_signals::generate_blocking_clause(g);
}

void QBF2_solver_non_critical_signals::mark(variable v) {
  // Returning on an already-marked signal, and setting the bit before recursing, expands each gate
  // at most once and ends recursion through shared or cyclic inputs.
  if (is_marked(v)) return;
  if (v >= marked.size()) marked.resize(uint32_t(v) + 1);
  marked.set(v);
  const BooleanCircuit* c = circuit();
  const Gate* gate = c ? c->gate_of(v) : nullptr;
  if (!gate) return;
  lit_set critical;
  get_critical_inputs(*gate, critical);
  for (literal l : critical) mark(l.var());
}
