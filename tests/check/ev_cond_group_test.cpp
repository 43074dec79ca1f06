// Configuration literal groups: lazy layout, literals made on demand, backup and rollback, checked
// indices, and forgetting the definitions of a deleted clause group.
#include "check/ev_cond_group.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "sat/sat_solver.h"
#include "support/proc.h"
#include "support/sat_names.h"

namespace {

struct group_fixture {
  SAT_solver solver{1, false, false};
  // 3 events, 4 conditions, 2 places, 5 transitions, no signals.
  ev_cond_group g{"ecg0", solver, 3, 4, 2, 5, 0, false};
  // Reads the backend's variable count so that tests can check no variable was made.
  int vars() const { return solver.backend->num_variables(); }
};

TEST(EvCondGroup, ArraysAreLaidOutOnFirstAccessWithoutVariables) {
  group_fixture f;
  int before = f.vars();
  for (unsigned k = 0; k < ev_cond_group::NUM_ARRAYS; ++k) EXPECT_TRUE(f.g.array(k).empty()) << k;
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(f.g.peek_lit(ev_cond_group::EV_LITS, i), U);
  // Peeking lays out only the array it touches: ev_lits now has one entry per event, while
  // ev_enabled_lits stays empty.
  EXPECT_EQ(f.g.ev_lits.size(), 3u);
  EXPECT_TRUE(f.g.ev_enabled_lits.empty());
  // Arrays 0 and 1 are sized by the 3 events, 2 and 3 by the 4 conditions, 4 by the 2 places and 5
  // by the 5 transitions.
  const unsigned lengths[] = {3, 3, 4, 4, 2, 5};
  for (unsigned k = 0; k < 6; ++k) {
    f.g.peek_lit(k, 0);
    EXPECT_EQ(f.g.array(k).size(), lengths[k]) << k;
  }
  // Laying out arrays makes no solver variables.
  EXPECT_EQ(f.vars(), before);
  // The signal arrays have length 0 and stay empty, whatever else is touched.
  for (unsigned k = 6; k < 9; ++k) EXPECT_TRUE(f.g.array(k).empty()) << k;
}

TEST(EvCondGroup, GetLitMakesOneFrozenPositiveLiteralPerEntry) {
  // The same behaviour is expected under both settings of the last constructor flag.
  for (bool no_branch : {false, true}) {
    SAT_solver s(1, false, false);
    ev_cond_group g("x", s, 2, 0, 0, 0, 0, no_branch);
    int before = s.backend->num_variables();
    // The first get_lit on an entry makes exactly one new variable and returns it unnegated. Later
    // calls return the same literal.
    literal a = g.get_lit(ev_cond_group::EV_LITS, 1);
    EXPECT_EQ(g.get_lit(ev_cond_group::EV_LITS, 1), a);
    EXPECT_FALSE(a.sign());
    EXPECT_EQ(s.backend->num_variables(), before + 1);
    EXPECT_EQ(g.peek_lit(ev_cond_group::EV_LITS, 0), U);
    // A preset entry is kept as it is.
    g.set_lit(ev_cond_group::EV_LITS, 0, literal::LITERAL_TRUE);
    // An entry already set to a constant is returned as it stands, with no new variable.
    EXPECT_EQ(g.get_lit(ev_cond_group::EV_LITS, 0), literal::LITERAL_TRUE);
    EXPECT_EQ(s.backend->num_variables(), before + 1);
  }
}

TEST(EvCondGroup, RollbackForgetsWhatCameAfterTheBackup) {
  group_fixture f;
  literal a = f.g.get_lit(ev_cond_group::EV_LITS, 0);
  f.g.backup();
  literal b = f.g.get_lit(ev_cond_group::EV_LITS, 1);
  // COND_LITS had no layout at backup time, so rollback has to empty it again rather than restore
  // entries.
  f.g.peek_lit(ev_cond_group::COND_LITS, 0);  // empty at backup time
  f.g.set_lit(ev_cond_group::PLACE_LITS, 1, literal::LITERAL_FALSE);
  f.g.rollback();
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::EV_LITS, 0), a);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::EV_LITS, 1), U);
  EXPECT_TRUE(f.g.cond_lits.empty());
  EXPECT_TRUE(f.g.place_lits.empty());
  literal c = f.g.get_lit(ev_cond_group::EV_LITS, 1);
  // After rollback get_lit makes a fresh variable instead of handing back the one made before.
  EXPECT_NE(c, b);
  // The backup stays: a second rollback returns to it again.
  f.g.rollback();
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::EV_LITS, 1), U);
}

TEST(EvCondGroup, RollbackWithoutBackupEmptiesEveryArray) {
  group_fixture f;
  // Touches arrays 0 to 5. With no backup taken, rollback leaves all arrays empty, signal arrays
  // included.
  for (unsigned k = 0; k < 6; ++k) f.g.get_lit(k, 0);
  f.g.rollback();
  for (unsigned k = 0; k < ev_cond_group::NUM_ARRAYS; ++k) EXPECT_TRUE(f.g.array(k).empty()) << k;
}

// Every way of reaching past an array is an Error naming the group, the array and the index, and
// changes nothing.
TEST(EvCondGroup, IndicesOutsideTheArraysAreReported) {
  struct row {
    const char* what;
    unsigned k, i, length;
  } rows[] = {
      {"peek", ev_cond_group::EV_LITS, 3, 3},
      {"get", ev_cond_group::COND_PLUS_LITS, 4, 4},
      {"set", ev_cond_group::TR_ENABLED_LITS, 7, 5},
      {"get", ev_cond_group::SIG_CODE_LITS, 0, 0},
      {"peek", 9, 0, 0},
  };
  for (const row& r : rows) {
    // Each case runs in a child process, whose exit status and error output are compared below.
    proc_result res = run_in_child([&] {
      group_fixture f;
      int before = f.vars();
      literal got = U;
      std::string op = r.what;
      if (op == "peek") got = f.g.peek_lit(r.k, r.i);
      if (op == "get") got = f.g.get_lit(r.k, r.i);
      if (op == "set") f.g.set_lit(r.k, r.i, literal::LITERAL_TRUE);
      bool unchanged = got == U && f.vars() == before;
      // Index 9 names no array, so array contents are checked only for valid array numbers.
      if (r.k < ev_cond_group::NUM_ARRAYS)
        for (literal l : f.g.array(r.k)) unchanged = unchanged && l == U;
      return unchanged ? int(error_level(0)) : 99;
    });
    EXPECT_EQ(res.status, 2) << r.what << " " << r.k;
    // For the first row the message reads literal array 0 of group ecg0 has no entry 3 (its length
    // is 3).
    EXPECT_EQ(res.err, "\nError: literal array " + std::to_string(r.k) + " of group ecg0 has no entry " +
                           std::to_string(r.i) + " (its length is " + std::to_string(r.length) + ")\n");
  }
}

TEST(EvCondGroup, ForgettingAClauseGroupClearsTheEntriesThatRestOnIt) {
  group_fixture f;
  clause_group t1 = f.solver.allocate_clause_group(), t2 = f.solver.allocate_clause_group();
  literal a = f.g.get_lit(ev_cond_group::EV_LITS, 0), b = f.g.get_lit(ev_cond_group::EV_LITS, 1);
  // Without a definition argument the entry is persistent, so forgetting a clause group never
  // clears it.
  f.g.set_lit(ev_cond_group::COND_PLUS_LITS, 0, a);  // persistent
  ecg_definition on_t1(t1);
  f.g.set_lit(ev_cond_group::COND_LITS, 0, b, on_t1);
  ecg_definition on_both(P);
  on_both.add(t2);
  on_both.add(on_t1.groups());
  on_both.add(t2);
  // groups() drops the second t2 and keeps the order in which each group was first added.
  EXPECT_EQ(on_both.groups(), (std::vector<clause_group>{t2, t1}));
  f.g.set_lit(ev_cond_group::PLACE_LITS, 1, b, on_both);
  // This entry rests on t2 alone, so forgetting t1 leaves it in place.
  f.g.set_lit(ev_cond_group::COND_LITS, 2, a, ecg_definition(t2));
  f.g.backup();
  f.g.set_lit(ev_cond_group::COND_LITS, 3, a, on_t1);  // after the backup
  // Clears every entry whose definition lists t1, whether it was set before or after the backup:
  // COND_LITS 0 and 3 and PLACE_LITS 1.
  f.g.forget_clause_group(t1);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::EV_LITS, 0), a);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::COND_PLUS_LITS, 0), a);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::COND_LITS, 0), U);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::COND_LITS, 3), U);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::PLACE_LITS, 1), U);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::COND_LITS, 2), a);
  // A cleared entry has no definition groups left.
  EXPECT_TRUE(f.g.definition_groups(ev_cond_group::COND_LITS, 0).empty());
  // The backup has forgotten them too.
  f.g.rollback();
  // The backup was cleared in the same way, so rollback does not bring back the entries that
  // rested on t1.
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::COND_LITS, 0), U);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::PLACE_LITS, 1), U);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::COND_LITS, 2), a);
  EXPECT_EQ(f.g.definition_groups(ev_cond_group::COND_LITS, 2), std::vector<clause_group>{t2});
  // A persistent redefinition rests on nothing.
  f.g.set_lit(ev_cond_group::COND_LITS, 2, b);
  f.g.forget_clause_group(t2);
  EXPECT_EQ(f.g.peek_lit(ev_cond_group::COND_LITS, 2), b);
}

}  // namespace
