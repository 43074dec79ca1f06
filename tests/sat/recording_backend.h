// A SAT back end for tests that records what reaches it (every clause in order with its group,
// every variable with its branching flag) and hands everything on to the back end it wraps, so
// that the solver still solves. record() puts one into a solver's back-end slot.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "projection.h"
#include "sat/sat_solver.h"
#include "sat/sat_wrapper.h"
#include "support/forwarding_backend.h"

class recording_backend : public forwarding_backend {
 public:
  struct clause_record {
    std::vector<literal> lits;
    clause_group group;
  };
  std::vector<clause_record> clauses;
  std::map<variable, bool> no_branch;  // every variable created, with its flag
  std::vector<variable> created;       // in order of creation

  explicit recording_backend(std::unique_ptr<sat_wrapper> wrapped) : forwarding_backend(std::move(wrapped)) {}

  // Forgets what was recorded so far (the formula stays).
  void forget() {
    clauses.clear();
    created.clear();
  }

  variable new_variable(bool nb) override {
    variable v = inner->new_variable(nb);
    no_branch[v] = nb;
    created.push_back(v);
    return v;
  }
  void add_clause(unsigned n, const literal* lits, clause_group g) override {
    clauses.push_back({std::vector<literal>(lits, lits + n), g});
    inner->add_clause(n, lits, g);
  }
  void reset() override {
    inner->reset();
    forget();
  }

  cnf formula() const { return cnf_of(clause_lits()); }
  // The recorded clauses' literals.
  std::vector<std::vector<literal>> clause_lits() const {
    std::vector<std::vector<literal>> out;
    for (const clause_record& c : clauses) out.push_back(c.lits);
    return out;
  }
};

// A USAT back end that gives up (answers unsatisfiable) after a number of solves, so that a solve
// which would go round forever ends.
class capped_backend : public recording_backend {
 public:
  capped_backend(std::unique_ptr<sat_wrapper> w, unsigned cap) : recording_backend(std::move(w)), left(cap) {}
  int solve(bool simplify, bool turn_off) override {
    if (left == 0) return 0;
    --left;
    return recording_backend::solve(simplify, turn_off);
  }
  unsigned left;
};

// Wraps the solver's back end in a recorder, which the solver then owns.
inline recording_backend& record(SAT_solver& solver) {
  auto rec = std::make_unique<recording_backend>(std::move(solver.backend));
  recording_backend& r = *rec;
  solver.backend = std::move(rec);
  return r;
}
