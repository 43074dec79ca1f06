/*
 * Tests a zChaff-style SAT manager by driving it through clause groups, solves and resets, and
 * comparing each answer and clause listing with an independent model of the formula and a
 * brute-force search over all assignments. Literals are 2*var plus a negation bit, variables count
 * from 1, and an assignment word holds variable v at bit v-1. script_model mirrors what the
 * manager should hold: clauses in insertion order with a live flag, the allocated group ids and
 * the variable count. The directed tests then pin down group-id reuse, empty clauses, refused
 * input, how long assignments last, recorded tuning calls, time-outs and the store's renumbering
 * at a reset.
 */
#include "platform/zchaff/zchaff.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using clause = std::vector<int>;

// Releases the manager when the pointer goes out of scope, so a test that stops on an ASSERT still
// frees it.
struct manager_deleter {
  void operator()(zchaff_manager* mng) const { SAT_ReleaseManager(mng); }
};
using manager = std::unique_ptr<zchaff_manager, manager_deleter>;

manager new_manager() { return manager(SAT_InitManager()); }

// lit(3, true) is 7: the low bit is the negation.
int lit(int var, bool negated) { return 2 * var + (negated ? 1 : 0); }

// Yields the clause index, or -1 when the manager refuses the clause; an empty clause passes size
// 0.
int add(SAT_Manager mng, const clause& c, int gid) {
  return SAT_AddClause(mng, c.data(), static_cast<int>(c.size()), gid);
}

// The clauses the walk lists, in its order.
std::vector<clause> walk(SAT_Manager mng) {
  std::vector<clause> out;
  // Follows the manager's first/next chain until a negative index; every listed clause must be an
  // original one.
  for (int idx = SAT_GetFirstClause(mng); idx >= 0; idx = SAT_GetNextClause(mng, idx)) {
    EXPECT_EQ(SAT_GetClauseType(mng, idx), SAT_ORIGINAL_CLAUSE);
    // The buffer is sized from the reported literal count before SAT_GetClauseLits fills it.
    clause c(SAT_GetClauseNumLits(mng, idx));
    SAT_GetClauseLits(mng, idx, c.data());
    out.push_back(c);
  }
  return out;
}

bool satisfied(const clause& c, unsigned assignment) {
  for (int l : c)
    if ((((assignment >> ((l >> 1) - 1)) & 1) != 0) != ((l & 1) != 0)) return true;
  return false;
}

bool brute_force_sat(int num_vars, const std::vector<clause>& clauses) {
  // All 2^num_vars words are tried; the scripts keep num_vars at most 12, so at most 4096 points.
  // With no clauses, point 0 already succeeds.
  for (unsigned a = 0; a < (1u << num_vars); ++a) {
    bool all = true;
    for (const clause& c : clauses) all = all && satisfied(c, a);
    if (all) return true;
  }
  return false;
}

// The model of the last solve as an assignment word; every variable must have a value.
unsigned model_of(SAT_Manager mng) {
  unsigned a = 0;
  for (int v = 1; v <= SAT_NumVariables(mng); ++v) {
    int value = SAT_GetVarAsgnment(mng, v);
    // An unknown value fails the test instead of being read as false.
    EXPECT_TRUE(value == SAT_VALUE_FALSE || value == SAT_VALUE_TRUE) << "variable " << v;
    if (value == SAT_VALUE_TRUE) a |= 1u << (v - 1);
  }
  return a;
}

// Adds the pigeon-hole formula of holes + 1 pigeons in the given number of holes to the group:
// unsatisfiable, and far too hard to settle in no time.
void add_pigeon_hole(SAT_Manager mng, int holes, int gid) {
  // The new variables start after those already present, so the formula shares none of them.
  int first = SAT_NumVariables(mng) + 1;
  SAT_SetNumVariables(mng, first - 1 + (holes + 1) * holes);
  // Pigeon p in hole h is variable first + p*holes + h; with 10 holes that is 110 new variables.
  auto var = [&](int p, int h) { return first + p * holes + h; };
  // Each pigeon sits in some hole: one positive clause of holes literals per pigeon.
  for (int p = 0; p <= holes; ++p) {
    clause c;
    for (int h = 0; h < holes; ++h) c.push_back(lit(var(p, h), false));
    add(mng, c, gid);
  }
  // No two pigeons share a hole: a negative binary clause for each hole and each pair p < q.
  for (int h = 0; h < holes; ++h)
    for (int p = 0; p <= holes; ++p)
      for (int q = p + 1; q <= holes; ++q)
        add(mng, {lit(var(p, h), true), lit(var(q, h), true)}, gid);
}

// The formula a script has built so far, kept independently of the manager.
struct script_model {
  // A clause of a deleted group stays in the list, only marked not live, so the order of the rest
  // is kept.
  struct entry {
    int group;
    clause lits;
    bool live;
  };
  int num_vars = 0;
  std::set<int> groups;
  std::vector<entry> clauses;

  // The smallest positive id not allocated, the rule the manager is expected to follow: with
  // groups {1, 2, 4} it gives 3.
  int lowest_free_id() const {
    int id = 1;
    while (groups.count(id) != 0) ++id;
    return id;
  }
  std::vector<clause> live() const {
    std::vector<clause> out;
    for (const entry& e : clauses)
      if (e.live) out.push_back(e.lits);
    return out;
  }
  // With gid 0 this would mark permanent clauses dead, so callers pass only positive ids.
  void delete_group(int gid) {
    groups.erase(gid);
    for (entry& e : clauses)
      if (e.group == gid) e.live = false;
  }
};

// Literal counts include repetitions, so the expected total is the plain sum of live clause sizes.
void expect_same_formula(SAT_Manager mng, const script_model& m) {
  std::vector<clause> live = m.live();
  EXPECT_EQ(walk(mng), live);
  EXPECT_EQ(SAT_NumClauses(mng), static_cast<int>(live.size()));
  int literals = 0;
  for (const clause& c : live) literals += static_cast<int>(c.size());
  EXPECT_EQ(SAT_NumLiterals(mng), literals);
  EXPECT_EQ(SAT_NumVariables(mng), m.num_vars);
}

TEST(Zchaff, RandomGroupScriptsAgreeWithBruteForce) {
  // A fixed seed makes every script repeatable.
  std::mt19937 rng(18);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto pick_group = [&](const std::set<int>& groups) {
    return *std::next(groups.begin(), pick(static_cast<int>(groups.size())));
  };
  int answers[3] = {0, 0, 0};
  for (int script = 0; script < 250; ++script) {
    manager mng = new_manager();
    script_model m;
    // One script in ten may put an empty clause into group 0, after which that script's formula is
    // unsatisfiable for good.
    bool permanent_empty_allowed = script % 10 == 0;
      int start_vars = 1 + pick(8);
    SAT_SetNumVariables(mng.get(), start_vars);
    m.num_vars = start_vars;
    for (int step = 0; step < 60; ++step) {
      // 0 to 4 adds a variable while fewer than 12 exist (otherwise it falls to allocation), up to
      // 14 allocates, up to 21 deletes, up to 24 resets, up to 34 solves, the rest adds a clause.
      int op = pick(100);
      if (op < 5 && m.num_vars < 12) {
        EXPECT_EQ(SAT_AddVariable(mng.get()), ++m.num_vars);
      } else if (op < 15) {
        int expected = m.lowest_free_id();
        ASSERT_EQ(SAT_AllocClauseGroupID(mng.get()), expected);
        m.groups.insert(expected);
      } else if (op < 22) {
        // A live group, or now and then group 0, a freed id or one never given out: ignored.
        int gid = pick(4) == 0 ? pick(m.lowest_free_id() + 2) : -1;
        // When no group is live, gid stays -1 and the manager must ignore that id as well.
        if (gid < 0 && !m.groups.empty()) gid = pick_group(m.groups);
        if (gid > 0) m.delete_group(gid);
        SAT_DeleteClauseGroup(mng.get(), gid);
      } else if (op < 25) {
        // A reset changes no clause, so the model stays as it is.
        SAT_Reset(mng.get());
      } else if (op < 35) {
        int result = SAT_Solve(mng.get());
        bool sat = brute_force_sat(m.num_vars, m.live());
        ASSERT_EQ(result, sat ? SAT_SATISFIABLE : SAT_UNSATISFIABLE) << "script " << script;
        ++answers[sat ? 1 : 0];
        if (sat) {
          unsigned a = model_of(mng.get());
          for (const clause& c : m.live()) EXPECT_TRUE(satisfied(c, a)) << "script " << script;
        }
        expect_same_formula(mng.get(), m);
      } else {
        int gid = 0;
        // Two times in three a clause goes to a live group if there is one, otherwise to group 0.
        if (!m.groups.empty() && pick(3) != 0) gid = pick_group(m.groups);
        clause c;
        // Length 0 with chance 1/30, otherwise 1 to 4 literals over existing variables, each
        // negated with chance 1/2.
        int len = pick(30) == 0 ? 0 : 1 + pick(4);
        // An empty clause in group 0 can never be removed, so outside the allowed scripts it
        // becomes a unit clause.
        if (len == 0 && gid == 0 && !permanent_empty_allowed) len = 1;
        for (int k = 0; k < len; ++k) c.push_back(lit(1 + pick(m.num_vars), pick(2) == 0));
        int idx = add(mng.get(), c, gid);
        EXPECT_GE(idx, 0);
        m.clauses.push_back({gid, c, true});
      }
    }
    expect_same_formula(mng.get(), m);
  }
  // Both answers must have come up often for the comparison to mean anything.
  EXPECT_GT(answers[0], 200);
  EXPECT_GT(answers[1], 200);
}

TEST(Zchaff, GroupIdsReuseTheLowestFree) {
  manager mng = new_manager();
  SAT_Manager g = mng.get();
  struct step {
    int delete_id;  // 0: allocate instead
    int expected;   // the id allocated
  };
  // After 1, 2, 3, deleting 2 gives 2 again; deleting 3 and 1, then 1 again and the
  // never-allocated 99, leaves only 2, so 1, 3 and 4 follow; deleting 4 and 2 leaves 1 and 3, so
  // 2, 4 and 5 follow.
  const step script[] = {{0, 1}, {0, 2}, {0, 3}, {2, 0}, {0, 2}, {3, 0}, {1, 0}, {1, 0}, {99, 0},
                         {0, 1}, {0, 3}, {0, 4}, {4, 0}, {2, 0}, {0, 2}, {0, 4}, {0, 5}};
  for (const step& s : script) {
    if (s.delete_id != 0)
      SAT_DeleteClauseGroup(g, s.delete_id);
    else
      EXPECT_EQ(SAT_AllocClauseGroupID(g), s.expected);
  }
  SAT_DeleteClauseGroup(g, SAT_PERMANENT_GROUP);  // group 0 is never freed or handed out
  // Ids 1 to 5 are still held, so the next one is 6.
  EXPECT_EQ(SAT_AllocClauseGroupID(g), 6);
  // No bound on the number of groups.
  for (int id = 7; id <= 20000; ++id) ASSERT_EQ(SAT_AllocClauseGroupID(g), id);
  // Freeing 12345 opens a gap below 20000, which the next allocation fills.
  SAT_DeleteClauseGroup(g, 12345);
  EXPECT_EQ(SAT_AllocClauseGroupID(g), 12345);
}

TEST(Zchaff, ReusedIdStartsEmpty) {
  manager mng = new_manager();
  SAT_Manager g = mng.get();
  SAT_SetNumVariables(g, 1);
  int a = SAT_AllocClauseGroupID(g);
  add(g, {lit(1, false)}, a);
  SAT_DeleteClauseGroup(g, a);
  ASSERT_EQ(SAT_AllocClauseGroupID(g), a);
  add(g, {lit(1, true)}, a);  // contradicts the deleted clause only
  EXPECT_EQ(SAT_Solve(g), SAT_SATISFIABLE);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_FALSE);
  // Only the new clause is listed: the deleted unit did not come back with its id.
  EXPECT_EQ(walk(g), std::vector<clause>{{lit(1, true)}});
}

TEST(Zchaff, EmptyClauseHoldsWhileItsGroupLives) {
  manager mng = new_manager();
  SAT_Manager g = mng.get();
  SAT_SetNumVariables(g, 2);
  add(g, {lit(1, false), lit(2, false)}, SAT_PERMANENT_GROUP);
  int a = SAT_AllocClauseGroupID(g);
  int b = SAT_AllocClauseGroupID(g);
  add(g, {lit(2, true)}, b);
  EXPECT_EQ(SAT_Solve(g), SAT_SATISFIABLE);
  // It is the third clause added, after indices 0 and 1, so it gets index 2.
  EXPECT_EQ(add(g, {}, a), 2);
  EXPECT_EQ(SAT_Solve(g), SAT_UNSATISFIABLE);
  // After an unsatisfiable solve no variable has a value.
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_UNKNOWN);
  EXPECT_EQ(walk(g), (std::vector<clause>{{lit(1, false), lit(2, false)}, {lit(2, true)}, {}}));
  // Two plus one literals; the empty clause adds none.
  EXPECT_EQ(SAT_NumLiterals(g), 3);
  SAT_DeleteClauseGroup(g, a);
  EXPECT_EQ(SAT_Solve(g), SAT_SATISFIABLE);
  EXPECT_EQ(model_of(g), 1u);  // x1 true, x2 false
  // An empty clause of group 0 stays for good.
  add(g, {}, SAT_PERMANENT_GROUP);
  EXPECT_EQ(SAT_Solve(g), SAT_UNSATISFIABLE);
  // Deleting b leaves the permanent empty clause, so the answer stays unsatisfiable.
  SAT_DeleteClauseGroup(g, b);
  EXPECT_EQ(SAT_Solve(g), SAT_UNSATISFIABLE);
  EXPECT_EQ(walk(g), (std::vector<clause>{{lit(1, false), lit(2, false)}, {}}));
}

TEST(Zchaff, ClausesAreListedAsGiven) {
  manager mng = new_manager();
  SAT_Manager g = mng.get();
  SAT_SetNumVariables(g, 3);
  int a = SAT_AllocClauseGroupID(g);
  // Repeated literals and a tautology reach the walk unchanged and count as given.
  const std::vector<clause> given = {{lit(3, true), lit(1, false), lit(3, true)},
                                     {lit(2, false), lit(2, true)}};
  for (const clause& c : given) add(g, c, a);
  EXPECT_EQ(walk(g), given);
  // Three plus two literals, repeats included.
  EXPECT_EQ(SAT_NumLiterals(g), 5);
  EXPECT_EQ(SAT_Solve(g), SAT_SATISFIABLE);
  unsigned m = model_of(g);
  EXPECT_TRUE(satisfied(given[0], m));
  // Indices outside the walk give nothing.
  for (int idx : {-5, 2, 1000}) {
    // Index 2 lies past the two clauses, so every query on it fails like one on a negative index.
    EXPECT_EQ(SAT_GetClauseType(g, idx), -1);
    EXPECT_EQ(SAT_GetClauseNumLits(g, idx), -1);
    EXPECT_EQ(SAT_GetNextClause(g, idx), -1);
  }
  SAT_DeleteClauseGroup(g, a);
  // With the only group deleted the walk is empty, and index 0 no longer names a clause.
  EXPECT_EQ(SAT_GetFirstClause(g), -1);
  EXPECT_EQ(SAT_GetClauseNumLits(g, 0), -1);
}

TEST(Zchaff, RefusedClausesChangeNothing) {
  manager mng = new_manager();
  SAT_Manager g = mng.get();
  SAT_SetNumVariables(g, 2);
  int a = SAT_AllocClauseGroupID(g);
  int freed = SAT_AllocClauseGroupID(g);
  SAT_DeleteClauseGroup(g, freed);
  add(g, {lit(1, false)}, a);
  struct refused {
    clause lits;
    int gid;
  };
  // Variable 0, a variable not yet created, a negative literal; then an uninitialised group, a
  // freed one and one never given out.
  const refused cases[] = {{{lit(0, false)}, a},  {{lit(0, true)}, 0},    {{lit(3, false)}, a},
                           {{-2, lit(1, true)}, 0}, {{lit(1, true)}, -1},  {{lit(1, true)}, freed},
                           {{lit(1, true)}, 7},   {{}, -1}};
  for (const refused& r : cases) EXPECT_EQ(add(g, r.lits, r.gid), -1);
  // A null literal array is refused for a positive and for a negative count.
  EXPECT_EQ(SAT_AddClause(g, nullptr, 1, 0), -1);
  EXPECT_EQ(SAT_AddClause(g, nullptr, -1, 0), -1);
  // Only the unit clause on x1 remains, so the solve must set x1 true.
  EXPECT_EQ(SAT_NumClauses(g), 1);
  EXPECT_EQ(SAT_NumLiterals(g), 1);
  EXPECT_EQ(SAT_Solve(g), SAT_SATISFIABLE);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_TRUE);
}

TEST(Zchaff, AssignmentsLastUntilTheNextSolveOrReset) {
  manager mng = new_manager();
  SAT_Manager g = mng.get();
  EXPECT_EQ(SAT_AddVariable(g), 1);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_UNKNOWN);
  add(g, {lit(1, true)}, 0);
  EXPECT_EQ(SAT_Solve(g), SAT_SATISFIABLE);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_FALSE);
  EXPECT_EQ(SAT_AddVariable(g), 2);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 2), SAT_VALUE_UNKNOWN);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_FALSE);
  // Variable 0, a negative one and one past the count read unknown.
  for (int v : {-1, 0, 3}) EXPECT_EQ(SAT_GetVarAsgnment(g, v), SAT_VALUE_UNKNOWN);
  SAT_Reset(g);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_UNKNOWN);
  add(g, {lit(2, false), lit(1, false)}, 0);  // a solve after changes needs no reset
  EXPECT_EQ(SAT_Solve(g), SAT_SATISFIABLE);
  // The permanent clause on negated x1 still forces x1 false, so x2 is true: word 2.
  EXPECT_EQ(model_of(g), 2u);
  add(g, {lit(2, true)}, 0);
  EXPECT_EQ(SAT_Solve(g), SAT_UNSATISFIABLE);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_UNKNOWN);
  // Three solves and one reset were made on this manager.
  EXPECT_EQ(zchaff_recorded(g).solves, 3u);
  EXPECT_EQ(zchaff_recorded(g).resets, 1u);
}

TEST(Zchaff, TuningCallsAreRecorded) {
  manager mng = new_manager();
  SAT_Manager g = mng.get();
  const zchaff_record& r = zchaff_recorded(g);
  // Before any tuning call each recorded value is -1 and the time limit is negative.
  EXPECT_EQ(r.num_variables, -1);
  EXPECT_EQ(r.min_cls_len_for_delete, -1);
  EXPECT_EQ(r.max_conf_cls_len_allowed, -1);
  EXPECT_LT(r.time_limit, 0);
  SAT_SetNumVariables(g, 0);
  SAT_SetMinClsLenForDelete(g, 10);
  SAT_SetMaxConfClsLenAllowed(g, 50);
  EXPECT_EQ(r.num_variables, 0);
  EXPECT_EQ(r.min_cls_len_for_delete, 10);
  EXPECT_EQ(r.max_conf_cls_len_allowed, 50);
  EXPECT_EQ(SAT_NumVariables(g), 0);
  SAT_SetNumVariables(g, 3);
  EXPECT_EQ(SAT_NumVariables(g), 3);
  EXPECT_EQ(SAT_AddVariable(g), 4);
  SAT_SetNumVariables(g, 2);  // never removes variables
  EXPECT_EQ(r.num_variables, 2);
  EXPECT_EQ(SAT_NumVariables(g), 4);
  // Branching is only recorded: disabled variables still get values.
  SAT_DisableVarBranch(g, 2);
  SAT_DisableVarBranch(g, 4);
  SAT_DisableVarBranch(g, 9);
  // Variable 9 lies past the count and is not recorded.
  for (int v = 0; v <= 5; ++v) EXPECT_EQ(zchaff_branch_disabled(g, v), v == 2 || v == 4) << v;
  add(g, {lit(2, false)}, 0);
  EXPECT_EQ(SAT_Solve(g), SAT_SATISFIABLE);
  // Bit 1 is x2, forced true by the unit clause although its branching is disabled.
  EXPECT_EQ(model_of(g) & 2u, 2u);
}

TEST(Zchaff, TimeLimitGivesTimeOut) {
  manager mng = new_manager();
  SAT_Manager g = mng.get();
  SAT_SetNumVariables(g, 1);
  add(g, {lit(1, false)}, 0);
  int hard = SAT_AllocClauseGroupID(g);
  add_pigeon_hole(g, 10, hard);
  // A limit of 0 makes the solve give up on the pigeon-hole group.
  SAT_SetTimeLimit(g, 0);
  EXPECT_EQ(zchaff_recorded(g).time_limit, 0);
  EXPECT_EQ(SAT_Solve(g), SAT_TIME_OUT);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_UNKNOWN);
  SAT_DeleteClauseGroup(g, hard);
  // -1 removes the limit; with the hard group gone, the unit clause alone decides x1.
  SAT_SetTimeLimit(g, -1);
  EXPECT_LT(zchaff_recorded(g).time_limit, 0);
  EXPECT_EQ(SAT_Solve(g), SAT_SATISFIABLE);
  EXPECT_EQ(SAT_GetVarAsgnment(g, 1), SAT_VALUE_TRUE);
}

TEST(Zchaff, ResetDropsDeletedClausesFromTheWalkInOrder) {
  manager mng = new_manager();
  SAT_Manager g = mng.get();
  SAT_SetNumVariables(g, 6);
  std::mt19937 rng(5);
  script_model m;
  m.num_vars = 6;
  auto random_lit = [&] { return lit(1 + static_cast<int>(rng() % 6), rng() % 2 != 0); };
  int keep = SAT_AllocClauseGroupID(g);
  m.groups.insert(keep);
  // Enough deleted clauses that the store sheds them at the reset.
  for (int round = 0; round < 60; ++round) {
    int gid = SAT_AllocClauseGroupID(g);
    m.groups.insert(gid);
    for (int k = 0; k < 40; ++k) {
      // Clause k goes to group 0 when k is a multiple of 13, otherwise to keep when a multiple of
      // 7, otherwise to the round's group, which is deleted after the round: of the 2400 clauses
      // most are dead.
      int target = k % 13 == 0 ? 0 : k % 7 == 0 ? keep : gid;
      clause c = {random_lit(), random_lit()};
      add(g, c, target);
      m.clauses.push_back({target, c, true});
    }
    SAT_DeleteClauseGroup(g, gid);
    m.delete_group(gid);
  }
  SAT_Reset(g);
  // After the reset the walk starts at 0, and the loop below checks that indices then run 0, 1, 2
  // with no gap.
  EXPECT_EQ(SAT_GetFirstClause(g), 0);
  expect_same_formula(g, m);
  int idx = 0;
  for (int k = SAT_GetFirstClause(g); k >= 0; k = SAT_GetNextClause(g, k)) EXPECT_EQ(k, idx++);
  // Six variables: the brute force tries 64 points.
  EXPECT_EQ(SAT_Solve(g), brute_force_sat(6, m.live()) ? SAT_SATISFIABLE : SAT_UNSATISFIABLE);
  // Groups still delete exactly their own clauses after the store was renumbered.
  SAT_DeleteClauseGroup(g, keep);
  m.delete_group(keep);
  expect_same_formula(g, m);
}

}  // namespace
