/*
 * Exercises sat_wrapper_zchaff and the SAT_solver facade over it, covering: the manager's
 * settings, the wrapper's states (fresh, solved, modified, group deleted, failed) and when a solve
 * resets zChaff first, the unit record kept beside zChaff's groups, the clause listing and clause
 * walk, variables numbered from one, and clauses that are refused. Reset and solve counts come
 * from zchaff_recorded on the wrapper's manager, so the tests see exactly what reached zChaff.
 * Tests that raise Errors run in a child process and check its exit status and stderr text.
 */
#include "sat/sat_wrapper_zchaff.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "sat/group_formula.h"
#include "sat/sat_solver.h"
#include "support/proc.h"
#include "support/written_text.h"
#include "wrapper_clauses.h"

namespace {

typedef sat_wrapper_zchaff zw;

// Pigeon-hole with `holes` + 1 pigeons in group g: unsatisfiable and hard enough that a time
// limit of zero stops the solver first.
void add_pigeon_hole(sat_wrapper& w, unsigned holes, clause_group g) {
  // Pigeon p in hole h is variable v[p * holes + h]; with 10 holes that is 110 variables.
  std::vector<variable> v = make_vars(w, (holes + 1) * holes);
  auto at = [&](unsigned p, unsigned h) { return v[p * holes + h]; };
  for (unsigned p = 0; p <= holes; ++p) {
    lit_set c;
    // One clause per pigeon: it sits in some hole (11 clauses of 10 literals for 10 holes).
    for (unsigned h = 0; h < holes; ++h) c.append(pos(at(p, h)));
    w.add_clause(c.size(), c.data(), g);
  }
  // For each hole, no two pigeons share it: 10 * 55 = 550 binary clauses for 10 holes.
  for (unsigned h = 0; h < holes; ++h)
    for (unsigned p = 0; p <= holes; ++p)
      for (unsigned q = p + 1; q <= holes; ++q) add(w, {neg(at(p, h)), neg(at(q, h))}, g);
}

// Both helpers read the counters recorded for the wrapper's current manager, so a new manager
// starts them again.
unsigned resets(const zw& w) { return zchaff_recorded(w.get_manager()).resets; }
unsigned solves(const zw& w) { return zchaff_recorded(w.get_manager()).solves; }

}  // namespace

TEST(ZchaffBackend, ManagerSettingsAndReset) {
  zw w;
  // A new manager has no variables, the two clause-length settings 10 and 50, and state FRESH, and
  // numbers groups and variables from 1; the check itself uses up groups 1 and 2 and variable 1,
  // which the lines after it rely on.
  auto expect_new_manager = [&] {
    const zchaff_record& r = zchaff_recorded(w.get_manager());
    EXPECT_EQ(r.num_variables, 0);
    EXPECT_EQ(r.min_cls_len_for_delete, 10);
    EXPECT_EQ(r.max_conf_cls_len_allowed, 50);
    EXPECT_EQ(w.get_state(), zw::STATE_FRESH);
    EXPECT_EQ(int(w.new_clause_group()), 1);
    EXPECT_EQ(int(w.new_clause_group()), 2);
    EXPECT_EQ(int(w.new_variable(false)), 1);
  };
  expect_new_manager();
  add(w, {pos(1)}, 1);
  add(w, {neg(1)}, P);
  // The unit x1 in group 1 and the persistent ~x1 conflict.
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_UNSAT);
  // reset brings a new manager and an empty unit record, so the next solve is SAT.
  w.reset();
  lit_set units;
  w.get_unit_clauses(units);
  EXPECT_TRUE(units.empty());
  EXPECT_EQ(w.num_variables(), 0);
  expect_new_manager();
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_SAT);

  // A new manager under the old state and unit record.
  add(w, {pos(1)}, 2);
  ASSERT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  // re_init_manager replaces only zChaff's manager: the wrapper's state and unit record outlive
  // zChaff's variables and clauses.
  w.re_init_manager();
  EXPECT_EQ(w.get_state(), zw::STATE_SOLVED);
  EXPECT_EQ(w.num_variables(), 0);
  EXPECT_EQ(w.num_clauses(), 0);
  w.get_unit_clauses(units);
  EXPECT_EQ(units.to_str(), "1");
}

// Every edge of the state table, and whether the solve that follows resets zChaff first.
TEST(ZchaffBackend, StateTable) {
  struct row {
    const char* what;
    int before;  // the state the step starts from
    void (*step)(zw&);
    int after;
    bool reset_before_solve;
  };
  // var adds a variable, clause a persistent binary clause, unit a unit in group 1, and del
  // deletes group 1.
  auto var = [](zw& w) { w.new_variable(true); };
  auto clause = [](zw& w) { add(w, {pos(1), neg(2)}, P); };
  auto unit = [](zw& w) { add(w, {pos(2)}, 1); };
  auto del = [](zw& w) { w.delete_clause_group(1); };
  auto nothing = [](zw&) {};
  // Only a fresh instance takes additions without a later reset; any change after a solve, and any
  // deletion, makes the next solve reset zChaff first.
  const row rows[] = {
      {"fresh, variable", zw::STATE_FRESH, var, zw::STATE_FRESH, false},
      {"fresh, clause", zw::STATE_FRESH, clause, zw::STATE_FRESH, false},
      {"fresh, delete", zw::STATE_FRESH, del, zw::STATE_GROUP_DELETED, true},
      {"solved, nothing", zw::STATE_SOLVED, nothing, zw::STATE_SOLVED, false},
      {"solved, variable", zw::STATE_SOLVED, var, zw::STATE_MODIFIED, true},
      {"solved, clause", zw::STATE_SOLVED, clause, zw::STATE_MODIFIED, true},
      {"solved, unit", zw::STATE_SOLVED, unit, zw::STATE_MODIFIED, true},
      {"solved, delete", zw::STATE_SOLVED, del, zw::STATE_GROUP_DELETED, true},
      {"modified, variable", zw::STATE_MODIFIED, var, zw::STATE_MODIFIED, true},
      {"modified, clause", zw::STATE_MODIFIED, clause, zw::STATE_MODIFIED, true},
      {"modified, delete", zw::STATE_MODIFIED, del, zw::STATE_GROUP_DELETED, true},
      {"deleted, variable", zw::STATE_GROUP_DELETED, var, zw::STATE_GROUP_DELETED, true},
      {"deleted, clause", zw::STATE_GROUP_DELETED, clause, zw::STATE_GROUP_DELETED, true},
      {"deleted, delete", zw::STATE_GROUP_DELETED, del, zw::STATE_GROUP_DELETED, true},
  };
  for (const row& r : rows) {
    zw w;
    // Each row starts from two variables and group 1; rows past fresh solve once, then the
    // modified row adds a unit to group 1 and the deleted row deletes it.
    make_vars(w, 2);
    ASSERT_EQ(int(w.new_clause_group()), 1);
    if (r.before != zw::STATE_FRESH) {
      ASSERT_EQ(w.solve(true, true), SAT_RESULT_SAT);
    }
    if (r.before == zw::STATE_MODIFIED) add(w, {neg(1)}, 1);
    if (r.before == zw::STATE_GROUP_DELETED) del(w);
    ASSERT_EQ(w.get_state(), r.before) << r.what;
    r.step(w);
    EXPECT_EQ(w.get_state(), r.after) << r.what;
    unsigned before = resets(w);
    EXPECT_EQ(w.solve(true, true), SAT_RESULT_SAT) << r.what;
    // The solve must reset zChaff exactly once or not at all, as the row says.
    EXPECT_EQ(resets(w) - before, r.reset_before_solve ? 1u : 0u) << r.what;
    EXPECT_EQ(w.get_state(), zw::STATE_SOLVED) << r.what;
  }
}

TEST(ZchaffBackend, SolvingTheSameInstanceIsReportedWhenVerbose) {
  for (int verbosity : {0, 1}) {
    proc_result r = run_in_child([&] {
      verbosity_level(verbosity);
      zw w;
      variable x = w.new_variable(false);
      add(w, {neg(x)}, P);
      // Two solves of an unchanged instance: both reach zChaff, and neither resets it.
      if (w.solve(true, true) != SAT_RESULT_SAT || w.solve(true, true) != SAT_RESULT_SAT) return 99;
      if (resets(w) != 0 || solves(w) != 2 || w.get_var_assignment(x) != 0) return 98;
      add(w, {pos(x)}, P);  // changed: no report, reset first
      if (w.solve(true, true) != SAT_RESULT_UNSAT || resets(w) != 1) return 97;
      return w.solve(true, true) == SAT_RESULT_UNSAT ? 0 : 96;
    });
    EXPECT_EQ(r.status, 0) << verbosity;
    // At verbosity 1 the report comes once for the second solve and once for the fourth, both of
    // unchanged instances.
    EXPECT_EQ(r.err, verbosity ? "\nSolving the same SAT instance\nSolving the same SAT instance" : "");
  }
}

// A time-out leaves the back end failed: nothing but reset brings it back, and failed solves
// never reach zChaff.
TEST(ZchaffBackend, TimeOutFailsUntilReset) {
  zw w;
  clause_group hard = w.new_clause_group();
  add_pigeon_hole(w, 10, hard);
  // A limit of zero stops the pigeon-hole search, which leaves the wrapper FAILED with nothing
  // assigned.
  SAT_SetTimeLimit(w.get_manager(), 0);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_TIMEOUT);
  EXPECT_EQ(w.get_state(), zw::STATE_FAILED);
  EXPECT_EQ(w.get_var_assignment(1), -1);
  // Restoring an unbounded limit does not revive it: adding a clause, a variable or a group
  // deletion all leave state FAILED.
  SAT_SetTimeLimit(w.get_manager(), -1);
  unsigned tried = solves(w);
  add(w, {pos(1)}, P);
  EXPECT_EQ(w.get_state(), zw::STATE_FAILED);
  w.new_variable(false);
  w.delete_clause_group(hard);
  EXPECT_EQ(w.get_state(), zw::STATE_FAILED);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_ERROR);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_ERROR);
  // Neither failed solve reached zChaff.
  EXPECT_EQ(solves(w), tried);
  // Only reset brings the back end back; the new instance solves normally.
  w.reset();
  variable x = w.new_variable(false);
  add(w, {pos(x)}, P);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  EXPECT_EQ(w.get_var_assignment(x), 1);
}

// Through the facade the time-out is an Error, and every later solve the solving error.
TEST(ZchaffBackend, FacadeReportsTheTimeOutAndTheFailedState) {
  proc_result r = run_in_child([] {
    // Solver kind 0 gives the zChaff back end.
    SAT_solver s(0, false, false);
    auto& w = dynamic_cast<zw&>(*s.backend);
    add_pigeon_hole(w, 10, s.groups[1]);
    SAT_SetTimeLimit(w.get_manager(), 0);
    bool first = s.solve(true, true);
    SAT_SetTimeLimit(w.get_manager(), -1);
    s.delete_clause_group(s.groups[1]);
    bool second = s.solve(true, true);
    s.reset();
    bool after_reset = s.solve(true, true);
    // The first solve times out and the second fails in state FAILED, each with one Error; the
    // solve after reset succeeds and adds nothing to stderr.
    return !first && !second && after_reset ? int(error_level(0)) : 99;
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: SAT solver timeout\n\nError: error while solving a SAT instance\n");
}

TEST(ZchaffBackend, UnitRecordFollowsItsGroups) {
  zw w;
  std::vector<variable> v = make_vars(w, 4);
  clause_group a = w.new_clause_group(), b = w.new_clause_group();
  add(w, {pos(v[2])}, a);
  add(w, {pos(v[2])}, b);
  // The persistent ~x1 is recorded beside the group units.
  add(w, {neg(v[0])}, P);
  add(w, {pos(v[3])}, a);
  add(w, {pos(v[1]), pos(v[3])}, a);  // not a unit clause
  lit_set units;
  w.get_unit_clauses(units);
  EXPECT_EQ(units.to_str(), "1' 3 4");  // sorted as numbers, x3 once
  w.delete_clause_group(a);
  w.get_unit_clauses(units);
  EXPECT_EQ(units.to_str(), "1' 3");  // x3 stays with b
  w.delete_clause_group(b);
  w.delete_clause_group(P);  // nothing to delete: the persistent unit stays
  // Deleting the persistent group or the uninitialised group leaves the record as it is.
  w.delete_clause_group(clause_group::CLAUSE_GROUP_UNINITIALIZED);
  w.get_unit_clauses(units);
  EXPECT_EQ(units.to_str(), "1'");
  // The only clause left in zChaff is the persistent unit ~x1.
  EXPECT_EQ(w.num_clauses(), 1);
}

// The listing: the recorded units as one-literal records, then every clause zChaff was given, in
// order and as given (a unit clause twice, the empty clause as a record of length 0).
TEST(ZchaffBackend, ActiveClausesAndClauseWalk) {
  zw w;
  std::vector<variable> v = make_vars(w, 3);
  clause_group a = w.new_clause_group(), b = w.new_clause_group();
  add(w, {pos(v[0]), neg(v[1]), pos(v[0])}, a);
  add(w, {neg(v[2])}, b);
  add(w, {}, a);
  add(w, {pos(v[1]), pos(v[2])}, P);
  add(w, {pos(v[0])}, P);
  auto expect_listing = [&](const std::vector<cnf_clause>& expect) {
    lit_set records;
    w.get_active_clauses(records);
    EXPECT_EQ(listing_clauses(records), expect);
    // get_active_clauses leaves the record buffer with room for at least 100000 literals.
    EXPECT_GE(records.capacity(), 100000u);
    std::vector<cnf_clause> walked;
    std::unique_ptr<clauses_iterator_info> it(w.clauses_begin());
    for (; it->lits; it->next()) walked.push_back(cnf_clause(it->lits, it->lits + it->length));
    it->next();  // stays exhausted
    EXPECT_EQ(it->lits, nullptr);
    // The walk sees only what zChaff was given, the tail of the listing after the unit records;
    // for the first listing that is the 5 clauses after the units x0 and ~x2.
    std::vector<cnf_clause> given(expect.begin() + (expect.size() - walked.size()), expect.end());
    EXPECT_EQ(walked, given);
    EXPECT_EQ(w.num_clauses(), int(walked.size()));
  };
  literal x0 = pos(v[0]), x1 = pos(v[1]), x2 = pos(v[2]);
  expect_listing({{x0}, {~x2}, {x0, ~x1, x0}, {~x2}, {}, {x1, x2}, {x0}});
  // 3 + 1 + 0 + 2 + 1 = 7 literals, counting the repeated x0 twice and the empty clause as none.
  EXPECT_EQ(w.num_literals(), 3 + 1 + 0 + 2 + 1);
  // The empty clause in a makes the instance UNSAT until a is deleted.
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_UNSAT);
  w.delete_clause_group(a);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  expect_listing({{x0}, {~x2}, {~x2}, {x1, x2}, {x0}});
  w.delete_clause_group(b);
  // Deleting b removes ~x2 from the unit record and from zChaff's clauses.
  expect_listing({{x0}, {x1, x2}, {x0}});
}

TEST(ZchaffBackend, VariablesFromOneAndTheirValues) {
  zw w;
  // Before any variable exists, the iterator starts exhausted.
  std::unique_ptr<variables_iterator_info> none(w.variables_begin());
  EXPECT_EQ(none->current, variable::VARIABLE_UNINITIALIZED);
  EXPECT_EQ(int(w.new_variable(false)), 1);
  EXPECT_EQ(int(w.new_variable(true)), 2);
  EXPECT_EQ(int(w.new_variable(false)), 3);
  // new_variable(true) disables branching on its variable in zChaff, here variable 2.
  EXPECT_FALSE(zchaff_branch_disabled(w.get_manager(), 1));
  EXPECT_TRUE(zchaff_branch_disabled(w.get_manager(), 2));
  std::vector<uint32_t> seen;
  std::unique_ptr<variables_iterator_info> it(w.variables_begin());
  for (; it->current != variable::VARIABLE_UNINITIALIZED; it->next()) seen.push_back(it->current);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3}));

  EXPECT_EQ(w.get_var_assignment(1), -1);  // before any solve
  add(w, {pos(1)}, P);
  add(w, {neg(1), neg(2)}, P);
  add(w, {pos(2), pos(3)}, P);
  ASSERT_EQ(w.solve(true, true), SAT_RESULT_SAT);
  EXPECT_EQ(w.get_var_assignment(1), 1);
  EXPECT_EQ(w.get_var_assignment(2), 0);  // branching is not restricted by the flag
  EXPECT_EQ(w.get_var_assignment(3), 1);
  variable late = w.new_variable(false);
  // A variable made after the solve reads -1, and after the UNSAT solve every variable does.
  EXPECT_EQ(w.get_var_assignment(late), -1);
  add(w, {neg(3)}, P);
  EXPECT_EQ(w.solve(true, true), SAT_RESULT_UNSAT);
  EXPECT_EQ(w.get_var_assignment(1), -1);
}

// A clause zChaff cannot take is an Error and changes nothing: no group (where zChaff would have
// received the identifier -1), a group it does not hold, or a variable it never made.
TEST(ZchaffBackend, RefusedClausesAreErrors) {
  proc_result r = run_in_child([] {
    zw w;
    make_vars(w, 2);
    clause_group g = w.new_clause_group();
    add(w, {pos(1)}, g);
    if (w.solve(true, true) != SAT_RESULT_SAT) return 99;
    // In turn: no group, then group 7, which was never made.
    add(w, {neg(1)}, clause_group::CLAUSE_GROUP_UNINITIALIZED);
    add(w, {neg(1), pos(2)}, clause_group(7));
    w.delete_clause_group(g);
    if (w.solve(true, true) != SAT_RESULT_SAT) return 98;
    // Group g, number 1, was deleted above; variable 3 was never made (only 1 and 2 exist), and
    // literal 1 is the negative of variable 0, which zChaff never numbers.
    add(w, {neg(1)}, g);  // deleted
    add(w, {neg(3)}, P);
    add(w, {literal(1u)}, P);  // variable 0
    lit_set units;
    w.get_unit_clauses(units);
    // None of the five refused clauses changed the state, the clause count or the unit record.
    bool unchanged = w.get_state() == zw::STATE_SOLVED && w.num_clauses() == 0 && units.empty();
    return unchanged ? int(error_level(0)) : 97;
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "\nError: the clause 1' belongs to no clause group; the clause is not added\n"
            "\nError: the clause 1' 2 is for clause group 7, which the SAT solver does not hold; the clause is "
            "not added\n"
            "\nError: the clause 1' is for clause group 1, which the SAT solver does not hold; the clause is not "
            "added\n"
            "\nError: the clause 3' uses a variable the SAT solver never created; the clause is not added\n"
            "\nError: the clause 0' uses a variable the SAT solver never created; the clause is not added\n");
}

// The facade over zChaff: kind 0, zChaff's first three groups, its variables in the dump and
// the assignment as they are numbered.
TEST(ZchaffBackend, FacadeOfKindZero) {
  SAT_solver s(0, true, false);
  EXPECT_TRUE(s.uses_zchaff);
  EXPECT_EQ(s.solver_kind, 0u);
  ASSERT_NE(dynamic_cast<zw*>(s.backend.get()), nullptr);
  auto expect_standing = [&] {
    ASSERT_EQ(s.groups.size(), 3u);
    // The facade's three standing groups are zChaff's groups 1, 2 and 3.
    for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(int(s.groups[i]), int(i + 1));
  };
  expect_standing();
  // new_literal(true) makes variable 1 with branching disabled, as checked below.
  literal a = s.new_literal(true), b = s.new_literal(false);
  EXPECT_EQ(int(a.var()), 1);
  EXPECT_TRUE(zchaff_branch_disabled(dynamic_cast<zw&>(*s.backend).get_manager(), 1));
  s.add_clause(a, ~b, P);
  s.add_clause(b, s.groups[0]);
  ASSERT_TRUE(s.solve(true, true));
  EXPECT_EQ(written_text([&](FILE* f) { s.print_SAT_assignment(f); }), "\nSolution found: 1=1 2=1\n");
  temp_dir d;
  s.print_formula(d.file("f.cnf"));
  // The dump is DIMACS in zChaff's numbering: a or ~b as "1 -2 0", and b as "2 0".
  EXPECT_EQ(d.read("f.cnf"), "p cnf 2 2\n1 -2 0\n2 0\n");
  EXPECT_EQ(s.reallocate_clause_group(s.groups[0]), clause_group(1));  // the lowest free identifier
  s.add_clause(~a, s.groups[0]);
  ASSERT_TRUE(s.solve(true, true));
  // Reallocating the group drops the unit b with it; ~a then forces b to 0 through a or ~b.
  EXPECT_EQ(s.get_lit_assignment(b), 0);
  s.reset();
  // reset restores the three standing groups over an empty manager.
  expect_standing();
  EXPECT_EQ(s.backend->num_variables(), 0);
}
