// Brute-force reference for small CNF formulas (up to about 20 variables): satisfiability,
// models, entailed literals and naive unit propagation. Literals are 2 * variable + sign, the
// encoding of the SAT layer, as plain numbers.
#pragma once

#include <cstdint>
#include <vector>

typedef std::vector<uint32_t> cnf_clause;

struct cnf {
  unsigned vars = 0;
  std::vector<cnf_clause> clauses;
};

// values[v] is 0 or 1.
bool cnf_satisfied_by(const cnf& f, const std::vector<int>& values);
bool cnf_satisfiable(const cnf& f);
// Per variable: 1 when every model sets it true, 0 when every model sets it false, -1 otherwise.
// An unsatisfiable formula entails everything: every entry is then 2.
std::vector<int> cnf_entailed(const cnf& f);
// Unit propagation to a fixpoint by repeated sweeps over the clauses, starting from val
// (per variable 1, 0 or -1 unassigned), which it extends. False on a conflict.
bool cnf_unit_propagate(const cnf& f, std::vector<int>& val);
// The clause with the literals that val makes false left out; satisfied tells whether some
// literal is true.
cnf_clause cnf_reduce(const cnf_clause& c, const std::vector<int>& val, bool& satisfied);
