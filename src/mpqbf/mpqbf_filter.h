// MPQBFbuilder: the cut-off check of a slice. Candidates that mark a place for the first time are
// accepted at once; every other one is checked with one 2QBF whose universal side (aux_solver)
// describes a configuration enabling it and whose existential side (the main solver) asks for a
// smaller correspondent with the same marking. Both formulas are built once per slice; the
// candidate under test is selected by unit clauses of the candidate clause groups.
#pragma once

#include <algorithm>
#include <utility>

#include "core/error.h"
#include "mpqbf/mpqbf_builder.h"
#include "sat/arithmetic_factory.h"
#include "sat/cardinality.h"

namespace mpqbf_detail {

// Orders 0 and 1 compare configurations of mp-events only: no slice candidate extends the
// correspondent.
inline bool events_only_order(unsigned order) { return order == 0 || order == 1; }

// The literal (negated when asked) as a unit clause of g: TRUE adds nothing, FALSE the empty clause.
inline void assert_lit(SAT_solver& s, literal l, clause_group g, bool negate) { s.add_unit_clauses(1, &l, g, negate); }

}  // namespace mpqbf_detail

template <class MP>
void MPQBFbuilder<MP>::filter_noncutoffs(dyn_arr<E*>& slice) {
  using namespace mpqbf_detail;
  const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
  const unsigned order = unsigned(this->options.get("order"));
  const unsigned n = slice.size();
  if (n == 0) return;

  // Accepted at once: a candidate with an output mp-condition that is the only one of its place
  // and has no producer yet (for orders that extend correspondents, one no other entry makes).
  unsigned m = 0;
  for (unsigned p = 0; p < n; ++p) {
    E* e = slice[p];
    bool passes = false;
    for (C* c : e->postset) {
      if (this->conditions_of(c->label).size() > 1 || !c->preset.empty()) continue;
      bool shared = !events_only_order(order) && std::any_of(slice.begin(), slice.end(), [&](E* f) {
        return f != e && std::find(f->postset.begin(), f->postset.end(), c) != f->postset.end();
      });
      if (shared) continue;
      passes = true;
      break;
    }
    if (passes) std::swap(slice[m++], slice[p]);
  }
  if (m == n) return;

  qbf_solver->reset();
  qbf_solver->prepare();
  SAT_solver& main = *this->solver;
  SAT_solver& aux = *aux_solver;
  lit_set A, U, X, main_projection, aux_projection;
  for (unsigned i = 0; i < m; ++i) {
    A.append(literal::LITERAL_FALSE);
    U.append(literal::LITERAL_FALSE);
  }
  main.add_new_literals(A, n - m, true);
  aux.add_new_literals(U, n - m, true);
  if (events_only_order(order)) {
    for (unsigned i = 0; i < n; ++i) X.append(literal::LITERAL_FALSE);
  } else {
    main.add_new_literals(X, n, false);
    lit_set copy(X);
    card1(main, copy, persistent);
  }
  // No preprocessing of the two formulas: the back end's (probing, elimination, subsumption, in
  // rounds) took nine tenths of the build on every formula of a slice, while each formula serves
  // only a few incremental solves. The answers of the 2QBF, and so the cut-offs, are the same.
  generate_persistent_cutoff_constraints_usat(slice, U, aux_projection);
  generate_persistent_cutoff_constraints_esat(slice, A, X, main_projection);
  qbf_solver->add_uvars(main_projection, aux_projection);

  for (unsigned i = m; i < n; ++i) {
    for (unsigned j = 0; j < n; ++j) {
      assert_lit(main, A[j], main.groups[1], j != i);
      assert_lit(aux, U[j], aux.groups[1], j != i);
    }
    assert_lit(main, X[i], main.groups[1], true);
    const bool cutoff = qbf_solver->solve();
    main.reallocate_clause_group(main.groups[1]);
    aux.reallocate_clause_group(aux.groups[1]);
    // A failed solve answers as if unsatisfiable, which on the universal side would look like a
    // cut-off: nothing is decided after one, and the build stops on the error level.
    if (error_level(0) >= 2) break;
    if (cutoff) {
      slice[i] = nullptr;
      assert_lit(main, X[i], persistent, true);
    }
    assert_lit(main, A[i], persistent, true);
    A[i] = literal::LITERAL_FALSE;
    assert_lit(aux, U[i], persistent, true);
    U[i] = literal::LITERAL_FALSE;
  }

  qbf_solver->done();
  qbf_solver->reset();
  unsigned kept = 0;
  for (E* e : slice)
    if (e) slice[kept++] = e;
  slice.truncate(kept);
  if (verbosity_level(-1) > 3) verbose_aux("\nFinished CutOff check: |slice|=%u", kept);
}

template <class MP>
void MPQBFbuilder<MP>::generate_persistent_cutoff_constraints_usat(const dyn_arr<E*>& slice, const lit_set& U,
                                                                   lit_set& P) {
  const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
  std::swap(this->solver, aux_solver);
  {
    SAT_solver& s = *this->solver;
    std::unique_ptr<ev_cond_group> g = new_group("ec_group_aux", false);
    this->add_event_group(*g, persistent);
    for (unsigned j = 0; j < slice.size(); ++j)
      if (U[j] != literal::LITERAL_FALSE) generate_external_event_enabledness_constraint(*g, slice[j], persistent, U[j]);
    generate_lconf_constraint_external_selected_e(slice, U, *g, persistent);
    lit_set* count = this->generate_count_formula1(*g, persistent, Gate::PHASE_BOTH);
    ArithmeticFactory::current->add_EQn(s, *count, conf_size - 1, persistent);
    delete count;
    this->compute_evset_lits(*g, this->prefix->transitions, P);
    s.backend->thaw();
    for (literal l : P)
      if (!is_uninitialized(l) && l != literal::LITERAL_TRUE && l != literal::LITERAL_FALSE)
        s.backend->set_frozen(l.var(), true);
  }
  std::swap(this->solver, aux_solver);
}
