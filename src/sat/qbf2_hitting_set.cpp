/*
 * Builds QBF2_solver_hitting_set's blocking clause from useful_clauses. Each clause not held by a
 * true existential literal contributes its true universal literals as one set to hit, and the
 * greedy hitting set, negated in USAT's variables, becomes the clause.
 */
#include "sat/qbf2_hitting_set.h"

QBF2_solver_hitting_set::~QBF2_solver_hitting_set() {}

void QBF2_solver_hitting_set::compute_universal_cover(lit_set& cover) {
  cover.clear();
  lit_set working(120);
  for_each_record(useful_clauses, [&](unsigned n, const literal* lits) {
    working.clear();
    for (unsigned i = 0; i < n; ++i) {
      literal l = lits[i];
      int a = esat->get_var_assignment(l.var());
      // (a ^ sign) == 1 picks out true literals: a=1 with sign 0, or a=0 with sign 1.
      if (a == -1 || (a ^ int(l.sign())) != 1) continue;
      if (!is_universal(l.var())) return;  // satisfied by the existential part of the model
      working.append(l);
    }
    if (working.empty()) return;
    if (round_unit(n, lits)) return;
    if (working.size() == 1)
      hs.singletons.append(working[0]);
    else
      hs.sets.append(new hitting_set_solver<literal>::element_set(working));
  });
  hs.solve_greedy(cover);
}

void QBF2_solver_hitting_set::generate_USAT_constraint(clause_group g) {
  lit_set clause;
  compute_universal_cover(clause);
  for (literal& l : clause) l = literal(uvar(l.var()), !l.sign());
  note_blocking_clause(clause);
  usat->backend->add_clause(clause.size(), clause.data(), g);
}
