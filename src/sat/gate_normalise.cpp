// Gate::normalise: every listed type word into canonical form, with the folding identities of
// the fixed-shape kinds. Each folded result is built by a builder, so it is canonical again.
#include <utility>

#include "sat/gate.h"
#include "sat/gate_literals.h"

// The returned flag is true when the stored gate computes the complement of the function asked
// for; each ! or != below flips it. x lets the fixed-arity kinds reach the same builders as lists.
bool Gate::normalise() {
  literal x[4] = {in1, in2, in3, in4};
  switch (type) {
    // A zero type word, like any word not listed, is left unchanged with the flag false.
    case 0:
      return false;
    // No inputs: an empty XOR or OR is false and an empty AND true; SAME of at most one input is
    // true, as there is nothing to differ.
    case type_word(GATE_XOR, 0):
    case type_word(GATE_OR, 0):
      return set_const(false);
    case type_word(GATE_AND, 0):
    case type_word(GATE_SAME, 0):
    case type_word(GATE_SAME, 1):
      return set_const(true);
    case type_word(GATE_BUFFER, 1):
    case type_word(GATE_XOR, 1):
    case type_word(GATE_AND, 1):
    case type_word(GATE_OR, 1):
      return set_buffer(in1);
    case type_word(GATE_XOR, 2):
    case type_word(GATE_XOR, 3):
    case type_word(GATE_XOR, 4):
      return make_xor(x, arity_code());
    case type_word(GATE_AND, 2):
    case type_word(GATE_AND, 3):
    case type_word(GATE_AND, 4):
      return make_and(x, arity_code());
    case type_word(GATE_OR, 2):
    case type_word(GATE_OR, 3):
    case type_word(GATE_OR, 4):
      return make_or(x, arity_code());
    // SAME of two inputs is the complement of their XOR, hence the flipped flag.
    case type_word(GATE_SAME, 2):
      return !make_xor(x, 2);
    case type_word(GATE_SAME, 3):
    case type_word(GATE_SAME, 4):
      return make_same(x, arity_code());
    // Lists are folded in their own storage, which a result of five or more inputs keeps.
    case type_word(GATE_XOR, ARITY_LIST):
      return make_xor(list, in1);
    case type_word(GATE_AND, ARITY_LIST):
      return make_and(list, in1);
    case type_word(GATE_OR, ARITY_LIST):
      return make_or(list, in1);
    case type_word(GATE_SAME, ARITY_LIST):
      return make_same(list, in1);
    case type_word(GATE_MAJ, 3):
      return normalise_maj(in1, in2, in3);
    case type_word(GATE_OR_XOR, 3):
      return or_xor(in1, in2, in3);
    case type_word(GATE_ITE, 3):
      return normalise_ite(in1, in2, in3);
    case type_word(GATE_MAJ_NEG, 3):
      return normalise_maj_neg(in1, in2, in3);
    case type_word(GATE_AND_EQ, 3):
      return normalise_and_eq(in1, in2, in3);
    case type_word(GATE_IMP_XOR, 4):
      return normalise_imp_xor(in1, in2, in3, in4);
    default:
      return false;
  }
}

// Majority of a, b, c.
bool Gate::normalise_maj(literal a, literal b, literal c) {
  // A constant input turns the majority into the OR (TRUE) or the AND (FALSE) of the other two.
  if (is_true(a)) return or2(b, c);
  if (is_true(b)) return or2(a, c);
  if (is_true(c)) return or2(a, b);
  if (is_false(a)) return and2(b, c);
  if (is_false(b)) return and2(a, c);
  if (is_false(c)) return and2(a, b);
  // Two equal inputs decide the vote; a complementary pair cancels and leaves the third.
  if (a == b || a == c) return set_buffer(a);
  if (b == c) return set_buffer(b);
  if (b == ~a) return set_buffer(c);
  if (c == ~a) return set_buffer(b);
  if (c == ~b) return set_buffer(a);
  // Three compare-and-swaps order the inputs ascending: 5, 3, 4 becomes 3, 5, 4, then 3, 4, 5.
  if (b < a) std::swap(a, b);
  if (c < b) std::swap(b, c);
  if (b < a) std::swap(a, b);
  // With two or three inputs complemented, complement all three and the output.
  if (a.sign() + b.sign() + c.sign() >= 2) return !set_fixed(type_word(GATE_MAJ, 3), ~a, ~b, ~c);
  return set_fixed(type_word(GATE_MAJ, 3), a, b, c);
}

// s ? t : e.
bool Gate::normalise_ite(literal s, literal e, literal t) {
  // Constant or repeated signals reduce s ? t : e to a smaller gate: e == s gives s ? t : s, which
  // is s & t; t == ~e gives s ^ e.
  if (is_false(s)) return set_buffer(e);
  if (is_true(s)) return set_buffer(t);
  if (is_false(e) || e == s) return and2(s, t);
  if (is_true(e) || e == ~s) return or2(~s, t);
  if (is_false(t) || t == ~s) return and2(~s, e);
  if (is_true(t) || t == s) return or2(s, e);
  if (e == t) return set_buffer(e);
  if (t == ~e) return xor2(s, e);
  // ~s ? t : e is s ? e : t, so the selector is stored positive.
  if (s.sign()) {
    s = ~s;
    std::swap(e, t);
  }
  // Complementing both branches complements the output, so the else branch is stored positive.
  if (e.sign()) return !set_fixed(type_word(GATE_ITE, 3), s, ~e, ~t);
  return set_fixed(type_word(GATE_ITE, 3), s, e, t);
}

// Majority of a, ~s, c.
bool Gate::normalise_maj_neg(literal a, literal s, literal c) {
  // Constants and repeats reduce the vote of a, ~s, c: s == a puts a and ~a in it, leaving c.
  if (is_false(s)) return or2(a, c);
  if (is_true(s)) return and2(a, c);
  if (is_false(c)) return and2(a, ~s);
  if (is_true(c)) return or2(a, ~s);
  if (is_false(a)) return and2(~s, c);
  if (is_true(a)) return or2(~s, c);
  if (s == a) return set_buffer(c);
  if (s == ~a) return set_buffer(a);
  if (c == a) return set_buffer(a);
  if (c == ~a) return set_buffer(~s);
  if (c == s) return set_buffer(a);
  if (c == ~s) return set_buffer(c);
  // Exchanging s and c and complementing both keeps the function.
  if (c < s) return set_fixed(type_word(GATE_MAJ_NEG, 3), a, ~c, ~s);
  return set_fixed(type_word(GATE_MAJ_NEG, 3), a, s, c);
}

// a & (b == c).
bool Gate::normalise_and_eq(literal a, literal b, literal c) {
  // c == ~b makes b == c false under every assignment.
  if (is_false(a) || c == ~b) return set_const(false);
  if (is_true(a)) return !xor2(b, c);
  if (b == c) return set_buffer(a);
  if (is_true(b)) return and2(a, c);
  if (is_false(b)) return and2(a, ~c);
  if (is_true(c)) return and2(a, b);
  if (is_false(c)) return and2(a, ~b);
  // a == b leaves a & (a == c), which holds only when a and c both hold.
  if (a == b || a == c) return and2(b, c);
  if (b == ~a || c == ~a) return and2(~b, ~c);
  // Complementing both b and c keeps b == c, so the pair is stored sorted with b positive.
  if (c < b) std::swap(b, c);
  if (b.sign()) return set_fixed(type_word(GATE_AND_EQ, 3), a, ~b, ~c);
  return set_fixed(type_word(GATE_AND_EQ, 3), a, b, c);
}

// (~a | b) ^ c ^ d. a and b keep their places: the function is not symmetric in them.
bool Gate::normalise_imp_xor(literal a, literal b, literal c, literal d) {
  // A constant or repeated a or b settles the implication: with a FALSE or b TRUE it holds, and
  // the gate is the complement of c ^ d.
  if (is_true(a)) return xor3(b, c, d);
  if (is_false(a) || is_true(b) || b == a) return !xor2(c, d);
  if (is_false(b) || b == ~a) return xor3(~a, c, d);
  if (is_true(c)) return !or_xor(~a, b, d);
  if (is_false(c)) return or_xor(~a, b, d);
  if (is_true(d)) return !or_xor(~a, b, c);
  if (is_false(d)) return or_xor(~a, b, c);
  // An XOR input equal to a or b folds into the implication: with c == b, (~a | b) ^ b is ~(a |
  // b).
  if (c == a) return or_xor(~a, ~b, d);
  if (c == ~a) return !or_xor(~a, ~b, d);
  if (d == a) return or_xor(~a, ~b, c);
  if (d == ~a) return !or_xor(~a, ~b, c);
  if (c == b) return !or_xor(a, b, d);
  if (c == ~b) return or_xor(a, b, d);
  if (d == b) return !or_xor(a, b, c);
  if (d == ~b) return or_xor(a, b, c);
  if (c == d) return or2(~a, b);
  if (c == ~d) return !or2(~a, b);
  // c ^ d is the XOR of their positive forms and of their signs; flag carries the signs, and the
  // positive inputs are stored ascending.
  bool flag = c.sign() != d.sign();
  c = positive_of(c);
  d = positive_of(d);
  if (d < c) std::swap(c, d);
  return set_fixed(type_word(GATE_IMP_XOR, 4), a, b, c, d) != flag;
}
