// Literal helpers of the gate code: constants, signs, and the in-place folding of the inputs of
// a disjunction and of a parity. Internal to the gate sources.
#pragma once

#include <algorithm>

#include "sat/sat_types.h"

inline bool is_true(literal l) { return l == literal::LITERAL_TRUE; }
inline bool is_false(literal l) { return l == literal::LITERAL_FALSE; }
// The literal with its sign bit cleared (TRUE gives FALSE).
inline literal positive_of(literal l) { return literal(uint32_t(l) & ~1u); }

// Ascending unsigned order for long input lists; kept out of line, so that the compiler does not
// weigh its code against the small arrays of the callers.
[[gnu::noinline]] void sort_long_literals(literal* x, unsigned n);

// Ascending unsigned order. Gates mostly sort two to four inputs: those by insertion.
inline void sort_literals(literal* x, unsigned n) {
  if (n > 16) return sort_long_literals(x, n);
  for (unsigned i = 1; i < n; ++i) {
    literal v = x[i];
    unsigned j = i;
    for (; j > 0 && v < x[j - 1]; --j) x[j] = x[j - 1];
    x[j] = v;
  }
}

// In a sorted array a literal and its complement stand next to each other.
inline bool has_complementary_neighbours(const literal* x, unsigned n) {
  for (unsigned i = 1; i < n; ++i)
    if (x[i] == ~x[i - 1]) return true;
  return false;
}

// The inputs of a disjunction, in place: true when it is TRUE (a TRUE input or a complementary
// pair); otherwise x[0..n) becomes the inputs ascending, without repeats and without FALSE.
inline bool fold_disjunction(literal* x, unsigned& n) {
  sort_literals(x, n);
  if (n && is_true(x[n - 1])) return true;
  n = unsigned(std::unique(x, x + n) - x);
  if (n && is_false(x[n - 1])) --n;
  return has_complementary_neighbours(x, n);
}

// The inputs of a parity, in place: signs and TRUE inputs go into the returned parity, constants
// are dropped, equal inputs cancel in pairs; x[0..n) becomes the rest, positive and ascending.
inline bool fold_parity(literal* x, unsigned& n) {
  bool parity = false;
  for (unsigned i = 0; i < n; ++i) {
    parity ^= x[i].sign();
    x[i] = positive_of(x[i]);  // TRUE becomes FALSE and has counted one
  }
  sort_literals(x, n);
  while (n && is_false(x[n - 1])) --n;
  unsigned w = 0;
  for (unsigned r = 0; r < n;) {
    unsigned e = r;
    while (e < n && x[e] == x[r]) ++e;
    if ((e - r) & 1) x[w++] = x[r];
    r = e;
  }
  n = w;
  return parity;
}
