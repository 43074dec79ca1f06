// The small gate patterns the order encodings share: two-input AND and OR, the OR over a literal
// list, the lexicographic combination of (not larger, smaller) pairs and the release of number
// sets. Gates are emitted as every circuit builder emits them (emit_gate: normalised, emitted in
// the phase, recorded in the solver's circuit when it has one); the literals returned stand for
// the function.
#pragma once

#include <utility>

#include "core/dyn_arr.h"
#include "sat/gate.h"
#include "sat/number_gates.h"
#include "sat/sat_solver.h"
#include "sat/sat_types.h"

namespace order_gates {

inline literal and2(SAT_solver& s, literal a, literal b, clause_group cg, Gate::PHASE phase) {
  return emit_gate(s, cg, Gate::GATE_AND, {a, b}, phase);
}

inline literal or2(SAT_solver& s, literal a, literal b, clause_group cg, Gate::PHASE phase) {
  return emit_gate(s, cg, Gate::GATE_OR, {a, b}, phase);
}

// The OR of the list (a fixed-arity gate up to four inputs, a list above); FALSE for none.
inline literal or_of(SAT_solver& s, const lit_set& x, clause_group cg, Gate::PHASE phase) {
  return emit_gate(s, cg, Gate::GATE_OR, x.data(), x.size(), phase);
}

// One comparison step of a lexicographic chain: (le, lt) describe the less significant elements
// combined so far, (le_x, lt_x) a more significant one, which decides first. Both results are
// OR(lt_x, AND(le_x, acc)), emitted AND then OR for le, then AND then OR for lt, all positive.
inline void lex_step(SAT_solver& s, literal& le, literal& lt, literal le_x, literal lt_x, clause_group cg) {
  le = or2(s, lt_x, and2(s, le_x, le, cg, Gate::PHASE_POSITIVE), cg, Gate::PHASE_POSITIVE);
  lt = or2(s, lt_x, and2(s, le_x, lt, cg, Gate::PHASE_POSITIVE), cg, Gate::PHASE_POSITIVE);
}

// Deletes the sets of the list and empties it.
inline void release(dyn_arr<lit_set*>& sets) {
  for (lit_set* x : sets) delete x;
  sets.clear();
}

}  // namespace order_gates
