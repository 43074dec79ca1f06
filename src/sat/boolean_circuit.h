// BooleanCircuit: the record, kept for one solver when asked for, of which gate defines which
// fresh output variable and in which clause group, and of the variables used from outside the
// circuit (its primary outputs). The circuit owns the gates it took over; the solver that it is
// attached to owns the circuit.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sat/gate.h"
#include "sat/sat_types.h"
#include "sat/solver_circuit.h"

class SAT_solver;

class BooleanCircuit : public solver_circuit {
 public:
  struct definition {
    variable output;
    Gate gate;
    clause_group group;
    // The clauses emitted for the output variable (its positive literal): both ways, or one.
    Gate::PHASE phase = Gate::PHASE_BOTH;
  };

  BooleanCircuit() = default;
  BooleanCircuit(const BooleanCircuit&) = delete;
  BooleanCircuit& operator=(const BooleanCircuit&) = delete;
  ~BooleanCircuit() override = default;

  // Takes over a real gate as the definition of v in group g, its clauses emitted in the phase
  // given: constants and buffers are ignored, and so is a second definition of v (the first one
  // stays and the caller keeps its gate).
  void add_circuit_substructure_gate(variable v, clause_group g, Gate& gate, Gate::PHASE phase = Gate::PHASE_BOTH);
  // Enters v among the primary outputs.
  void update_circuit_primary_outputs(variable v) override;
  // Drops every definition made in group g; the primary outputs stay.
  void delete_clause_group(clause_group g) override;
  // Empties both tables (the solver's reset).
  void clear_tables() override;

  // The gate defining v, or null.
  const Gate* gate_of(variable v) const;
  const definition* definition_of(variable v) const;
  bool is_primary_output(variable v) const { return primary_outputs.count(v) != 0; }
  // The definitions in the order they were made.
  const std::vector<definition>& definitions() const { return gates; }
  const std::unordered_set<variable>& get_primary_outputs() const { return primary_outputs; }

 private:
  std::vector<definition> gates;                // in order of definition
  std::unordered_map<variable, unsigned> index;  // output variable -> position in gates
  std::unordered_set<variable> primary_outputs;
};

// The Boolean circuit attached to the solver, or null.
BooleanCircuit* circuit_of(SAT_solver& solver);
