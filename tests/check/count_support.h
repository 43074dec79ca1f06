// Shared pieces of the count-formula and minimum-cost tests: running a test under one arithmetic
// encoding, reading a number off the solver's assignment straight from the encoding's
// definition, and the small random prefixes the tests sweep over.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "check/check_fixtures.h"
#include "check/mc_problem_pref.h"
#include "sat/arithmetic_factory.h"
#include "support/random_prefix.h"

enum count_encoding { BINARY, UNARY };
inline const char* encoding_name(count_encoding e) { return e == BINARY ? "binary" : "unary"; }

// Selects an encoding for the scope and restores the one in use before.
struct encoding_scope {
  ArithmeticFactory* saved = ArithmeticFactory::current;
  explicit encoding_scope(count_encoding e) {
    if (e == UNARY)
      ArithmeticFactory::switch_to_unary();
    else
      ArithmeticFactory::switch_to_binary();
  }
  ~encoding_scope() { ArithmeticFactory::current = saved; }
  encoding_scope(const encoding_scope&) = delete;
  encoding_scope& operator=(const encoding_scope&) = delete;
};

// The value of a number under the last assignment: binary digits, least significant first, or a
// unary code of leading true entries (-1 when the unary code is not sorted or a bit is unset).
inline int64_t number_value(const SAT_solver& solver, const lit_set& x, count_encoding e) {
  int64_t v = 0;
  bool ended = false;
  for (unsigned i = 0; i < x.size(); ++i) {
    const int bit = solver.get_lit_assignment(x[i]);
    if (bit < 0) return -1;
    if (e == BINARY) {
      if (bit) v |= int64_t(1) << i;
    } else if (bit) {
      if (ended) return -1;
      ++v;
    } else {
      ended = true;
    }
  }
  return v;
}

typedef mc_problem_pref_templ<ll_prefix> ll_pref_problem;

// A random prefix of a small net, some of its events cut-offs; with the virtual initial event
// kept when asked (as the prefix looks while it is unfolded).
template <class P>
std::unique_ptr<outline_fixture<P>> random_prefix_of(const net_outline& net, unsigned seed, unsigned events,
                                                  bool keep_virtual = false) {
  auto f = std::make_unique<outline_fixture<P>>(net);
  std::mt19937 rng(seed);
  grow_random_prefix(f->b, rng, random_prefix_options{events, 20, 50});
  if (!keep_virtual) f->b.finish();
  return f;
}
