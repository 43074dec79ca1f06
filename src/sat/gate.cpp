// Gate storage, the canonical OR, XOR and SAME of any number of inputs, and the builders.
#include <algorithm>
#include <cstring>
#include <malloc.h>

#include "sat/gate.h"
#include "sat/gate_literals.h"

// The source keeps its in1 to in4 words, but with type 0 its arity code is 0, so no input of it is
// read again.
Gate::Gate(Gate&& o) noexcept
    : type(o.type), in1(o.in1), in2(o.in2), in3(o.in3), in4(o.in4), list(o.list) {
  o.type = 0;
  o.list = nullptr;
}

Gate& Gate::operator=(Gate&& o) noexcept {
  if (this != &o) {
    // The self-move check above keeps this from freeing the list the gate is about to keep.
    release_list();
    type = o.type;
    in1 = o.in1;
    in2 = o.in2;
    in3 = o.in3;
    in4 = o.in4;
    list = o.list;
    o.type = 0;
    o.list = nullptr;
  }
  return *this;
}

Gate::~Gate() { release_list(); }

void Gate::release_list() {
  free(list);
  list = nullptr;
}

// With a list, in1 holds the count: type word GATE_OR * 8 + 7 = 39 with in1 = 6 has six inputs.
// Otherwise the arity code, 0 to 4, is the count itself.
unsigned Gate::input_count() const {
  unsigned code = arity_code();
  return code == ARITY_LIST ? unsigned(in1) : code;
}

literal Gate::input(unsigned i) const {
  if (arity_code() == ARITY_LIST) return list[i];
  switch (i) {
    case 0: return in1;
    case 1: return in2;
    case 2: return in3;
    default: return in4;
  }
}

void sort_long_literals(literal* x, unsigned n) { std::sort(x, x + n); }

// Allocates n + 1 literals but copies n, leaving the slot after the last entry free for clauses
// formed in place.
static literal* new_list(const literal* x, unsigned n) {
  literal* l = static_cast<literal*>(dyn_realloc(nullptr, sizeof(literal) * (size_t(n) + 1)));
  memcpy(static_cast<void*>(l), x, sizeof(literal) * n);
  return l;
}

// The new list is built, and inline inputs are copied into y, before release_list runs, so x may
// point into this gate's own list.
void Gate::set_inputs(TGateType kind, const literal* x, unsigned n) {
  if (n > 4) {
    literal* l = new_list(x, n);
    release_list();
    list = l;
    type = type_word(kind, ARITY_LIST);
    in1 = n;
    in2 = in3 = in4 = unused;
    return;
  }
  literal y[4] = {unused, unused, unused, unused};
  std::copy(x, x + n, y);
  release_list();
  type = type_word(kind, n);
  in1 = y[0];
  in2 = y[1];
  in3 = y[2];
  in4 = y[3];
}

void Gate::ensure_spare_slot() {
  unsigned n = in1;
  // Grows the block only when its usable size is under n + 1 literals; a list of 6 inputs needs
  // room for 7.
  if (malloc_usable_size(list) < sizeof(literal) * (size_t(n) + 1))
    list = static_cast<literal*>(dyn_realloc(list, sizeof(literal) * (size_t(n) + 1)));
}

// ---- canonical forms ----

bool Gate::set_const(bool value) {
  // Type 0 is FALSE; returning value as the flag makes set_const(true) mean FALSE complemented,
  // that is TRUE.
  release_list();
  type = 0;
  in1 = in2 = in3 = in4 = unused;
  return value;
}

bool Gate::set_buffer(literal l) {
  // The gate stores the positive literal and returns its sign, so a buffer of ~v is held as v with
  // the flag set.
  if (l.is_const()) return set_const(l == literal::LITERAL_TRUE);
  release_list();
  type = type_word(GATE_BUFFER, 1);
  in1 = positive_of(l);
  in2 = in3 = in4 = unused;
  return l.sign();
}

bool Gate::set_folded(TGateType kind, literal* x, unsigned n) {
  if (n == 0) return set_const(false);
  if (n == 1) return set_buffer(x[0]);
  if (n > 4) {
    // When x is the gate's own list, the block stays; otherwise x is copied first, then the old
    // block is freed.
    if (x != list) {
      literal* l = new_list(x, n);
      release_list();
      list = l;
    }
    type = type_word(kind, ARITY_LIST);
    in1 = n;
    in2 = in3 = in4 = unused;
    return false;
  }
  set_inputs(kind, x, n);  // copies x before a list holding it is freed
  return false;
}

bool Gate::make_or(literal* x, unsigned n) {
  // A true result from fold_disjunction makes the gate constant TRUE.
  if (fold_disjunction(x, n)) return set_const(true);
  return set_folded(GATE_OR, x, n);
}

bool Gate::make_and(literal* x, unsigned n) {
  // AND(x) = ~OR(~x): the inputs are complemented in place and the flag is inverted.
  for (unsigned i = 0; i < n; ++i) x[i] = ~x[i];
  return !make_or(x, n);
}

bool Gate::make_xor(literal* x, unsigned n) {
  // The parity that fold_parity reports is combined into the flag with !=.
  bool parity = fold_parity(x, n);
  return set_folded(GATE_XOR, x, n) != parity;
}

bool Gate::make_same(literal* x, unsigned n) {
  bool has_true = false, has_false = false;
  unsigned m = 0;
  for (unsigned i = 0; i < n; ++i) {
    if (x[i] == literal::LITERAL_TRUE)
      has_true = true;
    else if (x[i] == literal::LITERAL_FALSE)
      has_false = true;
    else
      x[m++] = x[i];
  }
  // TRUE and FALSE cannot be equal, so SAME is FALSE.
  if (has_true && has_false) return set_const(false);
  // With a constant among them, all inputs equal that constant: AND, or NOR.
  if (has_true) return make_and(x, m);
  // Every input FALSE is NOR, the complement of OR.
  if (has_false) return !make_or(x, m);
  sort_literals(x, m);
  m = unsigned(std::unique(x, x + m) - x);
  // After sorting and deduplication, v next to ~v can never be equal.
  if (has_complementary_neighbours(x, m)) return set_const(false);
  if (m <= 1) return set_const(true);
  // SAME of two inputs is XNOR.
  if (m == 2) return !make_xor(x, 2);
  // SAME does not change when every input is complemented; the order stays as it was.
  if (x[0].sign())
    for (unsigned i = 0; i < m; ++i) x[i] = ~x[i];
  return set_folded(GATE_SAME, x, m);
}

// ---- builders ----

bool Gate::or2(literal a, literal b) {
  literal x[2] = {a, b};
  return make_or(x, 2);
}

bool Gate::or3(literal a, literal b, literal c) {
  literal x[3] = {a, b, c};
  return make_or(x, 3);
}

bool Gate::or4(literal a, literal b, literal c, literal d) {
  literal x[4] = {a, b, c, d};
  return make_or(x, 4);
}

bool Gate::and2(literal a, literal b) { return !or2(~a, ~b); }

bool Gate::xor2(literal a, literal b) {
  literal x[2] = {a, b};
  return make_xor(x, 2);
}

bool Gate::xor3(literal a, literal b, literal c) {
  literal x[3] = {a, b, c};
  return make_xor(x, 3);
}

bool Gate::xor4(literal a, literal b, literal c, literal d) {
  literal x[4] = {a, b, c, d};
  return make_xor(x, 4);
}

bool Gate::same3(literal a, literal b, literal c) {
  literal x[3] = {a, b, c};
  return make_same(x, 3);
}

bool Gate::same4(literal a, literal b, literal c, literal d) {
  literal x[4] = {a, b, c, d};
  return make_same(x, 4);
}

bool Gate::or_xor(literal a, literal b, literal c) {
  // (TRUE | b) ^ c and (a | ~a) ^ c are both ~c.
  if (is_true(a) || is_true(b) || b == ~a) return set_buffer(~c);
  if (is_false(a) || a == b) return xor2(b, c);
  if (is_false(b)) return xor2(a, c);
  if (is_true(c)) return !or2(a, b);
  if (is_false(c)) return or2(a, b);
  // (a | b) ^ a = ~a & b = ~(a | ~b); the next three lines follow the same rule.
  if (c == a) return !or2(a, ~b);
  if (c == ~a) return or2(a, ~b);
  if (c == b) return !or2(~a, b);
  if (c == ~b) return or2(~a, b);
  // Orders a and b; c is stored positive and its sign moves into the flag.
  if (b < a) std::swap(a, b);
  return set_fixed(type_word(GATE_OR_XOR, 3), a, b, positive_of(c)) != c.sign();
}

// Returns false so that callers can combine it with a sign into their flag.
bool Gate::set_fixed(unsigned word, literal a, literal b, literal c, literal d) {
  release_list();
  type = word;
  in1 = a;
  in2 = b;
  in3 = c;
  in4 = d;
  return false;
}
