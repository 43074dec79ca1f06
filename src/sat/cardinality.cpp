#include "sat/cardinality.h"

#include "sat/arithmetic_factory.h"
#include "sat/number_gates.h"

void card1(SAT_solver& solver, lit_set& set, clause_group g) {
  // Sorted, constants come last and a literal's complement right after its occurrences.
  set.sort();
  unsigned n = set.size(), certain = 0;
  while (n && set[n - 1] == literal::LITERAL_TRUE) --n, ++certain;
  while (n && set[n - 1] == literal::LITERAL_FALSE) --n;
  if (certain >= 2) return add_empty_clause(solver, g);

  // Candidates are compacted to the front of the set, literals that must be false collected
  // apart. Of a literal and its complement exactly one is true in every assignment.
  lit_set must_be_false;
  unsigned candidates = 0;
  for (unsigned i = 0; i < n;) {
    const literal e = set[i];
    unsigned m = 0, c = 0;
    while (i < n && set[i] == e) ++i, ++m;
    while (i < n && set[i] == ~e) ++i, ++c;
    if (m >= 2 && c >= 2) return add_empty_clause(solver, g);
    if (c == 0) {
      if (m == 1)
        set[candidates++] = e;
      else
        must_be_false.append(e);
      continue;
    }
    ++certain;
    if (m >= 2) must_be_false.append(e);
    if (c >= 2) must_be_false.append(~e);
  }
  if (certain >= 2) return add_empty_clause(solver, g);
  solver.add_unit_clauses(must_be_false.size(), must_be_false.data(), g, true);
  set.truncate(candidates);
  const literal* x = set.data();
  if (certain == 1) return solver.add_unit_clauses(candidates, x, g, true);
  if (candidates < 2) return;
  if (candidates <= 6) {
    for (unsigned i = 0; i < candidates; ++i)
      for (unsigned j = i + 1; j < candidates; ++j) solver.add_clause(~x[i], ~x[j], g);
    return;
  }
  // The ladder: s_i holds when one of x_1 .. x_i is true; a second true literal breaks it.
  lit_set s(candidates - 1);
  solver.add_new_literals(s, candidates - 1, true);
  solver.add_clause(~x[0], s[0], g);
  for (unsigned i = 1; i + 1 < candidates; ++i) {
    solver.add_clause(~x[i], s[i], g);
    solver.add_clause(~s[i - 1], s[i], g);
    solver.add_clause(~s[i - 1], ~x[i], g);
  }
  solver.add_clause(~s[candidates - 2], ~x[candidates - 1], g);
}

void ArithmeticFactory::add_Counter_LEn(SAT_solver& solver, lit_set& set, unsigned k, clause_group g) const {
  const unsigned n = set.size();
  if (k >= n) return;
  if (k == 0) return solver.add_unit_clauses(n, set.data(), g, true);
  if (k == 1) return card1(solver, set, g);
  if (k == n - 1) {  // not all of them
    for (literal& l : set) l = ~l;
    return solver.add_clause(set, g);
  }
  // A counter bounded from above needs only inputs implying outputs; the unary counter stays a
  // bound in that phase, the binary one is fully encoded whatever the phase.
  add_Counter(solver, set, g, Gate::PHASE_NEGATIVE);
  add_LEn(solver, set, k, g);
}
