// QBF2_solver_hitting_set: the 2QBF solver whose blocking clause comes from a small set of
// universal literals, true in ESAT's model, that together with the model's existential part
// satisfies every clause of ESAT that mentions a universal variable. The set is a greedy hitting
// set of those clauses' true universal literals. Owns its hitting-set solver.
#pragma once

#include "sat/hitting_set.h"
#include "sat/qbf2_solver.h"

class QBF2_solver_hitting_set : public QBF2_solver {
 public:
  QBF2_solver_hitting_set(SAT_solver* esat, SAT_solver* usat) : QBF2_solver(esat, usat) {}
  ~QBF2_solver_hitting_set() override;

  // cover := the ESAT literals of the universal cover of ESAT's current model. Called after a
  // satisfiable ESAT solve.
  void compute_universal_cover(lit_set& cover);
  // The cover's USAT counterparts, negated, as one clause of group g of USAT: some universal
  // variable of the cover must take the other value. An empty cover gives the empty clause.
  void generate_USAT_constraint(clause_group g) override;

  hitting_set_solver<literal> hs;  // empty between calls
};
