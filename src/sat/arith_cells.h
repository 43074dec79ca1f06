// Small arithmetic circuits over binary numbers (lit_set, least significant bit first; TRUE and
// FALSE stand for fixed bits): the resettable incrementer, the check B = A + 1, the decoder of a
// number into one indicator per value, two's-complement negation and absolute value, the bitwise
// multiplexer, and the half and full adder cells. Every clause goes to group g of the solver;
// every gate is a full equivalence. Numbers returned are the caller's.
#pragma once

#include "sat/sat_types.h"

class SAT_solver;

// B = 0 when reset is true, else B = A + 1 modulo 2^n, n the width of A; B has at least n bits,
// of which the first n are constrained. Clauses only, folded as add_clause folds them.
void add_incr(SAT_solver& solver, literal reset, const lit_set& A, const lit_set& B, clause_group g);
// A literal equivalent to B = A + 1 modulo 2^n over the first n bits of B (n the width of A).
literal add_incr_check(SAT_solver& solver, const lit_set& A, const lit_set& B, clause_group g);
// The indicators M[0..a] of the number X of the n bits x[0..n): M[e] is equivalent to X = e,
// a at most 2^n - 1. For n = 1 and a > 0 the result is (~x[0], x[0]).
lit_set add_monoms(SAT_solver& solver, const literal* x, unsigned n, unsigned a, clause_group g);
// The two's complement of X, of the same width.
lit_set negate(SAT_solver& solver, const lit_set& X, clause_group g);
// Bit i is B[i] when s is true and A[i] otherwise, for i below the width of A (B as wide).
lit_set add_multiplexor(SAT_solver& solver, literal s, const lit_set& A, const lit_set& B, clause_group g);
// The absolute value of X as a two's-complement number (sign bit last); X not empty.
lit_set abs(SAT_solver& solver, const lit_set& X, clause_group g);
// sum = a ^ b, carry = a & b; constants and equal or complementary inputs cost nothing.
void add_HalfAdderCell(SAT_solver& solver, literal a, literal b, literal& sum, literal& carry, clause_group g);
// sum = x ^ y ^ z, carry = majority of x, y, z; folds like the half adder.
void add_AdderCell(SAT_solver& solver, literal x, literal y, literal z, literal& sum, literal& carry,
                   clause_group g);
