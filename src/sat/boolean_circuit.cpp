/*
 * Keeps gate definitions in a vector in the order they were made, with a hash map from output
 * variable to vector position for lookup. Adding appends only for a variable not yet defined.
 * Deleting a group compacts the vector in place and then rebuilds the map, because positions
 * shift. The primary outputs are a separate set that only a full reset clears.
 */
#include "sat/boolean_circuit.h"

#include <utility>

#include "sat/sat_solver.h"

void BooleanCircuit::add_circuit_substructure_gate(variable v, clause_group g, Gate& gate, Gate::PHASE phase) {
  if (!gate.is_real()) return;
  if (!index.emplace(v, unsigned(gates.size())).second) return;  // the first definition wins
  gates.push_back(definition{v, std::move(gate), g, phase});
}

void BooleanCircuit::update_circuit_primary_outputs(variable v) { primary_outputs.insert(v); }

// Stable compaction: survivors keep their relative order, so definitions() still lists them in
// order of definition.
void BooleanCircuit::delete_clause_group(clause_group g) {
  size_t w = 0;
  for (size_t r = 0; r < gates.size(); ++r) {
    if (gates[r].group == g) continue;
    if (w != r) gates[w] = std::move(gates[r]);
    ++w;
  }
  // Nothing was dropped, so every stored position is still right and the map is left alone.
  if (w == gates.size()) return;
  gates.resize(w);  // the moved-from tail holds constants only; the dropped gates are freed
  index.clear();
  for (size_t i = 0; i < gates.size(); ++i) index.emplace(gates[i].output, unsigned(i));
}

void BooleanCircuit::clear_tables() {
  gates.clear();
  index.clear();
  primary_outputs.clear();
}

const BooleanCircuit::definition* BooleanCircuit::definition_of(variable v) const {
  auto it = index.find(v);
  return it == index.end() ? nullptr : &gates[it->second];
}

const Gate* BooleanCircuit::gate_of(variable v) const {
  const definition* d = definition_of(v);
  return d ? &d->gate : nullptr;
}

// The solver may hold a circuit of another kind; the dynamic_cast then yields null, as it does
// when no circuit is attached.
BooleanCircuit* circuit_of(SAT_solver& solver) {
  return solver.circuit ? dynamic_cast<BooleanCircuit*>(solver.circuit.get()) : nullptr;
}
