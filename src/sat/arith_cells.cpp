#include "sat/arith_cells.h"

#include <algorithm>

#include "sat/gate.h"
#include "sat/gate_literals.h"
#include "sat/sat_solver.h"

namespace {

typedef Gate G;

// A gate of the type word over inline inputs, emitted as a full equivalence by the usual pattern.
literal emit(SAT_solver& solver, clause_group g, unsigned type, literal a, literal b = literal::LITERAL_FALSE,
             literal c = literal::LITERAL_FALSE, literal d = literal::LITERAL_FALSE) {
  return Gate(type, a, b, c, d).emit(solver, g, G::PHASE_BOTH);
}

// n inputs of a symmetric kind (a list above four), emitted the same way.
literal emit_wide(SAT_solver& solver, clause_group g, G::TGateType kind, const literal* x, unsigned n) {
  Gate gate;
  gate.set_inputs(kind, x, n);
  return gate.emit(solver, g, G::PHASE_BOTH);
}

// The adder cells' gates are free of constants and of equal inputs: emitted as they stand.
literal emit_raw(SAT_solver& solver, clause_group g, unsigned type, literal a, literal b, literal c = literal::LITERAL_FALSE) {
  Gate gate(type, a, b, c);
  literal o = gate.generate_SAT_raw(solver, g, G::PHASE_BOTH);
  gate.record_in_circuit(solver, o, g);
  return o;
}

// A short clause straight to the back end, through the facade's scratch clause.
void backend_clause(SAT_solver& solver, clause_group g, std::initializer_list<literal> lits) {
  std::copy(lits.begin(), lits.end(), solver.scratch_clause);
  solver.backend->add_clause(unsigned(lits.size()), solver.scratch_clause, g);
}

}  // namespace

void add_incr(SAT_solver& solver, literal r, const lit_set& A, const lit_set& B, clause_group g) {
  for (unsigned i = 0; i < A.size(); ++i) {
    const literal ai = A[i], bi = B[i];
    if (i == 0) {
      solver.add_clause(~r, ~bi, g);
      solver.add_clause(~ai, ~bi, g);
      solver.add_clause(r, ai, bi, g);
      continue;
    }
    // The carry into bit i is aj & ~bj: bit j was 1 and became 0.
    const literal aj = A[i - 1], bj = B[i - 1];
    solver.add_clause({r, ~aj, ai, bj, bi}, g);
    solver.add_clause({r, ~bj, ~ai, bi}, g);
    solver.add_clause({r, aj, ~ai, bi}, g);
    solver.add_clause({~aj, bj, ~ai, ~bi}, g);
    solver.add_clause({~bj, ai, ~bi}, g);
    solver.add_clause({aj, ai, ~bi}, g);
    solver.add_clause(~r, ~bi, g);
  }
}

literal add_incr_check(SAT_solver& solver, const lit_set& A, const lit_set& B, clause_group g) {
  const unsigned n = A.size();
  lit_set t(n);
  for (unsigned i = 0; i < n; ++i) {
    if (i == 0)
      t.append(emit(solver, g, G::type_word(G::GATE_XOR, 2), A[0], B[0]));  // b0 = ~a0
    else  // bi = ai ^ (aj & ~bj)
      t.append(emit(solver, g, G::type_word(G::GATE_IMP_XOR, 4), A[i - 1], B[i - 1], A[i], B[i]));
  }
  return emit_wide(solver, g, G::GATE_AND, t.data(), n);
}

lit_set add_monoms(SAT_solver& solver, const literal* x, unsigned n, unsigned a, clause_group g) {
  if (a == 0 || n == 0) {
    lit_set m(1);
    m.append(~emit_wide(solver, g, G::GATE_OR, x, n));
    return m;
  }
  if (n == 1) {
    lit_set m(2);
    m.append(~x[0]);
    m.append(x[0]);
    return m;
  }
  // Two decoders of half the width; each indicator is one AND of a low and a high indicator.
  const unsigned h = n / 2, mask = (1u << h) - 1;
  lit_set low = add_monoms(solver, x, h, std::min(a, mask), g);
  lit_set high = add_monoms(solver, x + h, n - h, a >> h, g);
  lit_set m(a + 1);
  for (unsigned e = 0; e <= a; ++e)
    m.append(emit(solver, g, G::type_word(G::GATE_AND, 2), low[e & mask], high[e >> h]));
  return m;
}

lit_set negate(SAT_solver& solver, const lit_set& X, clause_group g) {
  // Bits up to the lowest 1 are kept, those above it inverted; c says whether a 1 came below.
  lit_set r(X.size());
  literal c = literal::LITERAL_FALSE;
  for (unsigned i = 0; i < X.size(); ++i) {
    r.append(emit(solver, g, G::type_word(G::GATE_XOR, 2), X[i], c));
    c = emit(solver, g, G::type_word(G::GATE_OR, 2), X[i], c);
  }
  return r;
}

lit_set add_multiplexor(SAT_solver& solver, literal s, const lit_set& A, const lit_set& B, clause_group g) {
  lit_set r(A.size());
  for (unsigned i = 0; i < A.size(); ++i) r.append(emit(solver, g, G::type_word(G::GATE_ITE, 3), s, A[i], B[i]));
  return r;
}

lit_set abs(SAT_solver& solver, const lit_set& X, clause_group g) {
  lit_set minus = negate(solver, X, g);
  return add_multiplexor(solver, X.last(), X, minus, g);
}

void add_HalfAdderCell(SAT_solver& solver, literal a, literal b, literal& sum, literal& carry, clause_group g) {
  const literal F = literal::LITERAL_FALSE, T = literal::LITERAL_TRUE;
  if (is_true(a)) {
    sum = ~b;
    carry = b;
  } else if (is_false(a)) {
    sum = b;
    carry = F;
  } else if (is_true(b)) {
    sum = ~a;
    carry = a;
  } else if (is_false(b)) {
    sum = a;
    carry = F;
  } else if (a == b) {
    sum = F;
    carry = a;
  } else if (b == ~a) {
    sum = T;
    carry = F;
  } else {
    sum = emit_raw(solver, g, G::type_word(G::GATE_XOR, 2), a, b);
    carry = emit_raw(solver, g, G::type_word(G::GATE_AND, 2), a, b);
    // Not both: redundant, but it helps propagation where the back end learns little.
    if (!solver.uses_zchaff) backend_clause(solver, g, {~sum, ~carry});
  }
}

void add_AdderCell(SAT_solver& solver, literal x, literal y, literal z, literal& sum, literal& carry,
                   clause_group g) {
  if (is_false(x)) return add_HalfAdderCell(solver, y, z, sum, carry, g);
  if (is_false(y)) return add_HalfAdderCell(solver, x, z, sum, carry, g);
  if (is_false(z)) return add_HalfAdderCell(solver, x, y, sum, carry, g);
  // 1 + u + v: the half adder of the complements, both outputs complemented.
  if (is_true(x) || is_true(y) || is_true(z)) {
    literal u = is_true(x) ? y : x, v = is_true(x) || is_true(y) ? z : y;
    add_HalfAdderCell(solver, ~u, ~v, sum, carry, g);
    sum = ~sum;
    carry = ~carry;
    return;
  }
  if (x == y || x == z) {
    carry = x;
    sum = x == y ? z : y;
    return;
  }
  if (y == z) {
    carry = y;
    sum = x;
    return;
  }
  // A complementary pair adds exactly one; the third input decides the rest.
  if (y == ~x || z == ~x || z == ~y) {
    carry = y == ~x ? z : z == ~x ? y : x;
    sum = ~carry;
    return;
  }
  sum = emit_raw(solver, g, G::type_word(G::GATE_XOR, 3), z, x, y);
  carry = emit_raw(solver, g, G::type_word(G::GATE_MAJ, 3), z, x, y);
  if (!solver.uses_zchaff) {
    backend_clause(solver, g, {z, ~sum, ~carry});
    backend_clause(solver, g, {x, ~sum, ~carry});
    backend_clause(solver, g, {y, ~sum, ~carry});
    backend_clause(solver, g, {~z, sum, carry});
    backend_clause(solver, g, {~x, sum, carry});
    backend_clause(solver, g, {~y, sum, carry});
  }
}
