// Helpers shared by the arithmetic encodings: entries of numbers with missing ones FALSE, gates
// over literal arrays emitted in a phase, and the empty clause. Internal to the number sources.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "sat/gate.h"
#include "sat/sat_solver.h"

// Entry i of a number; FALSE beyond its end.
inline literal entry(const lit_set& x, unsigned i) { return i < x.size() ? x[i] : literal::LITERAL_FALSE; }

// The number of significant bits of k (0 for 0).
inline unsigned significant_bits(uint64_t k) { return k ? 64 - unsigned(__builtin_clzll(k)) : 0; }

// The gate of kind over x[0..n) (a list above four), emitted by the circuit builders' pattern.
inline literal emit_gate(SAT_solver& solver, clause_group g, Gate::TGateType kind, const literal* x, unsigned n,
                         Gate::PHASE phase) {
  Gate gate;
  gate.set_inputs(kind, x, n);
  return gate.emit(solver, g, phase);
}
inline literal emit_gate(SAT_solver& solver, clause_group g, Gate::TGateType kind, std::initializer_list<literal> x,
                         Gate::PHASE phase) {
  return emit_gate(solver, g, kind, x.begin(), unsigned(x.size()), phase);
}

// The constraint that cannot hold: the empty clause of the group.
inline void add_empty_clause(SAT_solver& solver, clause_group g) { solver.add_clause(0, nullptr, g); }

// The literal asserted: TRUE adds nothing, FALSE the empty clause.
inline void assert_literal(SAT_solver& solver, literal l, clause_group g) { solver.add_unit_clauses(1, &l, g, false); }
