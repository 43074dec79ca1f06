/*
 * Exercises sat_wrapper_mscg_unit: clause groups numbered from zero, and selector variables taken
 * from the variable numbering only for groups holding non-unit clauses. It also covers empty
 * clauses in groups and at the root, the clause listing with its unit records, a model kept across
 * changes, refusal of a clause with an unknown variable, and freezing around simplification. Each
 * test builds its own wrapper, and the clause helpers add, pos, neg, make_vars and listing_clauses
 * come from wrapper_clauses.h.
 */
#include "sat/sat_wrapper_mscg.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "sat/group_formula.h"
#include "support/proc.h"
#include "wrapper_clauses.h"

TEST(MscgBackend, UnitClausesOfTwoGroupsConflictUntilOneIsDeleted) {
  sat_wrapper_mscg_unit w;
  variable x = w.new_variable(false);
  clause_group a = w.new_clause_group(), b = w.new_clause_group();
  add(w, {pos(x)}, a);
  add(w, {neg(x)}, b);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_UNSAT);
  // After UNSAT the assignment reads -1; once b is gone, a's unit fixes x to 1.
  EXPECT_EQ(w.get_var_assignment(x), -1);
  w.delete_clause_group(b);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  EXPECT_EQ(w.get_var_assignment(x), 1);
  EXPECT_EQ(w.num_variables(), 1);  // groups of units only have no selector
}

TEST(MscgBackend, GroupsNumberFromZeroAndSelectorsTakeVariableNumbers) {
  sat_wrapper_mscg_unit w;
  std::vector<variable> v = make_vars(w, 3);
  clause_group a = w.new_clause_group(), b = w.new_clause_group();
  EXPECT_EQ(int(a), 0);
  EXPECT_EQ(int(b), 1);
  add(w, {pos(v[0]), pos(v[1])}, a);
  add(w, {pos(v[1]), pos(v[2])}, b);
  EXPECT_EQ(uint32_t(w.new_variable(false)), 5u);  // two selectors took 3 and 4
  EXPECT_EQ(w.num_variables(), 6);

  std::unique_ptr<variables_iterator_info> it(w.variables_begin());
  unsigned seen = 0;
  // Variables, selectors included, are enumerated from 0 upward with no gap, and the iterator ends
  // at VARIABLE_UNINITIALIZED.
  for (; it->current != variable::VARIABLE_UNINITIALIZED; it->next()) EXPECT_EQ(uint32_t(it->current), seen++);
  EXPECT_EQ(seen, 6u);

  // reset restarts group numbering at 0 and drops every variable.
  w.reset();
  EXPECT_EQ(int(w.new_clause_group()), 0);
  EXPECT_EQ(w.num_variables(), 0);
  std::unique_ptr<variables_iterator_info> none(w.variables_begin());
  EXPECT_EQ(none->current, variable::VARIABLE_UNINITIALIZED);
}

TEST(MscgBackend, EmptyClauseMarksItsGroupAndCountsAsOneClause) {
  sat_wrapper_mscg_unit w;
  std::vector<variable> v = make_vars(w, 2);
  clause_group a = w.new_clause_group(), b = w.new_clause_group();
  add(w, {pos(v[0]), pos(v[1])}, P);
  w.add_clause(0, nullptr, a);
  w.add_clause(0, nullptr, b);
  add(w, {neg(v[0]), neg(v[1])}, a);  // ignored: a holds the empty clause
  // Three clauses: the persistent one plus one empty clause for each of a and b; the clause added
  // to a after its empty clause is not counted.
  EXPECT_EQ(w.num_clauses(), 3);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_UNSAT);
  lit_set rec;
  w.get_active_clauses(rec);
  EXPECT_EQ(listing_clauses(rec), std::vector<cnf_clause>{cnf_clause{}});
  w.delete_clause_group(a);
  w.delete_clause_group(b);
  // With both groups deleted only the persistent two-literal clause is left: 1 clause, 2 literals.
  EXPECT_EQ(w.num_clauses(), 1);
  EXPECT_EQ(w.num_literals(), 2);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_SAT);

  // A root empty clause keeps the instance UNSAT: the addition to c is ignored, and deleting c
  // does not bring SAT back.
  w.add_clause(0, nullptr, P);
  clause_group c = w.new_clause_group();
  add(w, {pos(v[0])}, c);  // every addition is now a no-op
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_UNSAT);
  w.delete_clause_group(c);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_UNSAT);
}

// The group units are listed as one-literal records and reported as unit clauses, so that a
// variable they fix (directly or by propagation) is seen by users of the listing.
TEST(MscgBackend, ListingHoldsAssumedImpliedAndFixedLiterals) {
  sat_wrapper_mscg_unit w;
  std::vector<variable> v = make_vars(w, 4);  // e, u, a, b
  clause_group g = w.new_clause_group();
  add(w, {pos(v[0])}, g);
  add(w, {neg(v[0]), pos(v[1])}, P);
  add(w, {pos(v[2]), pos(v[3])}, g);
  lit_set rec, units;
  w.get_active_clauses(rec);
  w.get_unit_clauses(units);
  std::vector<cnf_clause> expect = {{pos(v[0])}, {pos(v[1])}, {pos(v[2]), pos(v[3])}};
  EXPECT_EQ(listing_clauses(rec), expect);
  // The units are e, given to g, and u, implied from e through the persistent clause.
  EXPECT_EQ(cnf_clause(units.begin(), units.end()), (cnf_clause{pos(v[0]), pos(v[1])}));

  w.delete_clause_group(g);
  w.get_active_clauses(rec);
  EXPECT_EQ(listing_clauses(rec), (std::vector<cnf_clause>{{neg(v[0]), pos(v[1])}}));
  add(w, {neg(v[1])}, P);  // a persistent unit, fixed at the root after solving
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  w.get_unit_clauses(units);
  // After g is gone, the root-fixed ~u propagates back through ~e or u to ~e.
  EXPECT_EQ(cnf_clause(units.begin(), units.end()), (cnf_clause{neg(v[0]), neg(v[1])}));
}

TEST(MscgBackend, ModelIsKeptAcrossChangesAndNewVariablesReadUnassigned) {
  sat_wrapper_mscg_unit w;
  variable x = w.new_variable(false);
  add(w, {pos(x)}, P);
  ASSERT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  variable y = w.new_variable(false);
  add(w, {neg(y), pos(x)}, P);
  // The last model stays readable after the changes: x is still 1, while y (created after the
  // solve) and the constant variable read -1.
  EXPECT_EQ(w.get_var_assignment(x), 1);
  EXPECT_EQ(w.get_var_assignment(y), -1);
  EXPECT_EQ(w.get_var_assignment(variable::VARIABLE_CONST), -1);
  ASSERT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  EXPECT_EQ(w.get_var_assignment(y), 0);  // the initial phase is false
}

TEST(MscgBackend, ClauseWithAnUnknownVariableIsRefused) {
  proc_result r = run_in_child([] {
    sat_wrapper_mscg_unit w;
    variable x = w.new_variable(false);
    literal bad[] = {pos(x), literal::LITERAL_UNINITIALIZED};
    w.add_clause(2, bad, P);
    literal t[] = {literal::LITERAL_TRUE};
    w.add_clause(1, t, w.new_clause_group());
    // Neither the clause holding an uninitialised literal nor the always-true clause is counted,
    // and the instance stays SAT; the exit status comes from error_level(0).
    if (w.num_clauses() != 0 || w.solve(true, true) != SAT_RESULT_SAT) return 99;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\nError: the clause 0 UNINIT uses a variable the SAT solver never created"),
            std::string::npos)
      << r.err;
}

TEST(MscgBackend, FreezingAndSimplificationKeepAnswers) {
  sat_wrapper_mscg_unit w;
  std::vector<variable> v = make_vars(w, 6);
  // A chain of persistent implications v0 -> v1 -> ... -> v5.
  for (unsigned i = 0; i + 1 < v.size(); ++i) add(w, {neg(v[i]), pos(v[i + 1])}, P);
  // v0 is frozen twice and v5 once before simplify_instance; the unit v0 in g then propagates
  // along the chain to v5 = 1.
  w.set_frozen(v[0], true);
  w.set_frozen(v[0], true);
  w.set_frozen(v[5], true);
  clause_group g = w.new_clause_group();
  add(w, {pos(v[0])}, g);
  w.simplify_instance(true);
  w.thaw();
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  EXPECT_EQ(w.get_var_assignment(v[5]), 1);
  add(w, {neg(v[5])}, g);
  w.simplify_instance(false);
  // ~v5 in the same group as v0 contradicts the chain, so even the solve with both flags false is
  // UNSAT.
  EXPECT_EQ(w.solve(false, false), SAT_RESULT_UNSAT);
  w.set_frozen(v[0], false);
  w.delete_clause_group(g);
  add(w, {neg(v[3])}, P);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  // With g deleted, the persistent ~v3 propagates back along v0 -> ... -> v3 and forces v0 to 0.
  EXPECT_EQ(w.get_var_assignment(v[0]), 0);
}
