#include "sat/qbf2_complete_constraint.h"

#include <algorithm>
#include <cstdio>

#include "sat/boolean_circuit.h"

QBF2_solver_universal_circuit::~QBF2_solver_universal_circuit() {}

void QBF2_solver_universal_circuit::prepare() { attach_esat_circuit(); }
void QBF2_solver_universal_circuit::done() { detach_esat_circuit(); }

bool QBF2_solver_universal_circuit::is_gate_output(variable v) const {
  const BooleanCircuit* c = circuit_of(*esat);
  return c && c->gate_of(v);
}

void QBF2_solver_universal_circuit::forget_gate_copies() {
  const BooleanCircuit* c = circuit_of(*esat);
  if (!c) return;
  for (const BooleanCircuit::definition& d : c->definitions())
    if (d.output < uvars.size()) uvars[d.output] = variable::VARIABLE_UNINITIALIZED;
}

void QBF2_solver_universal_circuit::initialise() {
  forget_gate_copies();
  gate_cache.clear();
  QBF2_solver_complete_constraint::initialise();
  initialise_universal_circuit();
}

void QBF2_solver_universal_circuit::reset() {
  QBF2_solver_complete_constraint::reset();
  gate_cache.clear();
  circuit_vars.clear();
}

void QBF2_solver_universal_circuit::generate_USAT_constraint(clause_group g) {
  instantiate_new_circuit(g);
  generate_universal_circuit_constraint(g);
  // A copy's value under the next universal assignment still holds this model's existential
  // values: it must not be transferred to ESAT as the gate's value.
  forget_gate_copies();
}

void QBF2_solver_universal_circuit::initialise_universal_circuit() {
  circuit_vars.clear();
  for (unsigned v = 0; v < uvars.size(); ++v)
    if (is_universal(v)) circuit_vars.append(variable(v));
  // A gate emitted one way only does not fix its output: ESAT's model may give it a value its
  // function does not, and a copy would disagree with the model. Such an output stays out of
  // the circuit, an existential variable whose gate clauses are clauses like any other.
  const BooleanCircuit* c = circuit_of(*esat);
  if (c)
    for (const BooleanCircuit::definition& d : c->definitions())
      if (d.phase == Gate::PHASE_BOTH) circuit_vars.append(d.output);
  unsigned m = 0;
  for (variable v : circuit_vars) m = std::max(m, uint32_t(v));
  in_circuit.resize(m + 1);
  in_circuit.clear();
  for (variable v : circuit_vars) in_circuit.set(v);
  negated.resize(m + 1);
  // The inputs of those gates are used from outside the circuit, as primary outputs are.
  feeds_one_way.resize(m + 1);
  feeds_one_way.clear();
  if (c)
    for (const BooleanCircuit::definition& d : c->definitions())
      if (d.phase != Gate::PHASE_BOTH)
        for (unsigned i = 0; i < d.gate.input_count(); ++i)
          if (circuit_signal(d.gate.input(i).var())) feeds_one_way.set(d.gate.input(i).var());
}

void QBF2_solver_universal_circuit::instantiate_new_circuit(clause_group g) {
  negated.clear();
  forget_gate_copies();
  const BooleanCircuit* c = circuit_of(*esat);
  if (!c) return;
  for (const BooleanCircuit::definition& d : c->definitions())
    if (circuit_signal(d.output) && uvar(d.output) == variable::VARIABLE_UNINITIALIZED)
      instantiate_new_gate(d.output, g);
}

void QBF2_solver_universal_circuit::instantiate_new_gate(variable v, clause_group g) {
  const Gate* gate = circuit_of(*esat)->gate_of(v);
  const unsigned n = gate->input_count();
  lit_set inputs(n);
  for (unsigned i = 0; i < n; ++i) {
    const literal e = gate->input(i);
    const variable w = e.var();
    if (circuit_signal(w) && (is_universal(w) || is_gate_output(w))) {
      if (uvar(w) == variable::VARIABLE_UNINITIALIZED) instantiate_new_gate(w, g);
      // A constant copy gives LITERAL_FALSE or LITERAL_TRUE here, by its negation bit.
      inputs.append(literal(uvar(w), e.sign() != negation_of(w)));
    } else {
      inputs.append(esat->get_lit_assignment(e) == 0 ? literal::LITERAL_FALSE : literal::LITERAL_TRUE);
    }
  }
  Gate copy;
  copy.set_inputs(gate->kind(), inputs.data(), n);
  const bool flag = copy.normalise();
  literal L;
  auto found = gate_cache.find(copy);
  if (found != gate_cache.end()) {
    L = found->second;
  } else {
    L = copy.generate_SAT_raw(*usat, g, Gate::PHASE_BOTH);
    gate_cache.emplace(std::move(copy), L);
  }
  set_uvar(v, L.var());
  if (v >= negated.size()) negated.resize(uint32_t(v) + 1);
  negated.assign(v, L.sign() != flag);
}

void QBF2_solver_universal_circuit::generate_universal_circuit_constraint(clause_group g) {
  const BooleanCircuit* c = circuit_of(*esat);
  blocking_clause.clear();
  scratch.reserve_bulk(uvars.size() + 1);
  bool oops = false;
  for_each_record(esat_clauses, [&](unsigned n, const literal* lits) {
    if (oops) return;
    scratch.clear();
    int status = 0;
    for (unsigned i = 0; i < n; ++i) {
      const literal l = lits[i];
      const variable v = l.var();
      const variable u = uvar(v);
      const bool circuit_literal = circuit_signal(v) && u != variable::VARIABLE_UNINITIALIZED;
      if (circuit_signal(v) && c && c->gate_of(v) && !c->is_primary_output(v) && !feeds_one_way.test(v))
        return;  // part of the circuit's own definition
      if (circuit_literal) {
        const bool sign = l.sign() != negation_of(v);
        if (u == variable::VARIABLE_CONST) {
          if (sign) return;  // a copy that is constantly true holds the clause
        } else {
          scratch.append(literal(u, sign));
        }
      }
      const int a = esat->get_lit_assignment(l);
      if (a == -1) {
        if (!circuit_literal)
          status = std::max(status, 2);
        else if (status == 0)
          status = 1;
      } else if (a == 1) {
        if (!circuit_literal) return;  // held by the existential part of the model
        status = 3;
      }
    }
    if (status != 3) return;
    if (scratch.empty()) {
      fputs("\n =========== Oops! ===============", stderr);
      blocking_clause.clear();
      oops = true;
      return;
    }
    if (round_unit(n, lits)) return;
    if (scratch.size() == 1) {
      blocking_clause.append(~scratch[0]);
      return;
    }
    if (scratch.normalize_clause()) return;
    blocking_clause.append(nor_literal(g, true));
  });
  add_blocking_clause(g);
}
