/*
 * Implements the interface of zchaff.h, each SAT_ call forwarding to a member of the
 * zchaff_manager behind the handle. A clause goes both to the store, which serves the walk and the
 * counts, and to the solver. Deleting a group marks its store entries dead; the walk skips them
 * until SAT_Reset compacts the store. Freed group identifiers are reused lowest first. The model
 * copied after a satisfiable solve is what SAT_GetVarAsgnment reads.
 */
#include "platform/zchaff/zchaff.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <new>
#include <queue>
#include <vector>

#include <cryptominisat5/cryptominisat.h>

// A manager keeps the clauses as they were given, per group, for the walk and the counts, and
// feeds one incremental CryptoMiniSat solver. Every group but 0 has a selector variable s of its
// own: its clauses reach the solver as (clause or s) and every solve assumes not s, so deleting
// the group is the unit clause s. An identifier given out again gets a new selector.
struct zchaff_manager {
  // After its group is deleted, live is false and lits is emptied; the entry stays in the store
  // until compaction.
  struct clause {
    int group;
    bool live;
    std::vector<int> lits;
  };
  struct group {
    bool live = false;
    unsigned selector = 0;          // solver variable; unused for group 0
    std::vector<unsigned> clauses;  // indices into the store
  };

  CMSat::SATSolver solver;
  // Selectors take solver variables too, so numbers differ: variable 1, then a group, then
  // variable 2 give solver variables 0, 1 (the selector) and 2.
  std::vector<unsigned> solver_var{0};  // solver variable of each of our variables; [0] unused
  std::vector<bool> branch_disabled{false};
  std::vector<clause> store;
  unsigned live_clauses = 0;
  unsigned live_literals = 0;
  std::vector<group> groups;
  // A min-heap, so the lowest freed identifier is handed out first.
  std::priority_queue<int, std::vector<int>, std::greater<int>> free_ids;
  std::vector<signed char> model;  // value of each of our variables after the last solve
  zchaff_record record;

  zchaff_manager() {
    solver.set_num_threads(1);
    solver.set_verbosity(0);
    groups.emplace_back();
    groups[0].live = true;
  }

  int num_variables() const { return static_cast<int>(solver_var.size()) - 1; }

  bool is_live(int gid) const {
    return gid >= 0 && static_cast<std::size_t>(gid) < groups.size() && groups[gid].live;
  }

  bool is_walk_index(int idx) const {
    return idx >= 0 && static_cast<std::size_t>(idx) < store.size() && store[idx].live;
  }

  unsigned new_solver_var() {
    solver.new_var();
    return solver.nVars() - 1;
  }

  // The clause as the solver gets it: sorted, without repeated literals, none for a tautology.
  bool solver_clause(const int* lits, int n, std::vector<CMSat::Lit>& out) const {
    out.clear();
    for (int k = 0; k < n; ++k)
      out.emplace_back(solver_var[lits[k] >> 1], (lits[k] & 1) != 0);
    // Sorting brings the literals of one variable together, so after unique a remaining pair of
    // neighbours on one variable has opposite signs; literals 4 and 5 (variable 2) make a
    // tautology.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    for (std::size_t k = 1; k < out.size(); ++k)
      if (out[k].var() == out[k - 1].var()) return false;
    return true;
  }

  int add_clause(const int* lits, int n, int gid) {
    // A literal below 2 would name variable 0, which does not exist.
    if (!is_live(gid) || n < 0 || (n > 0 && lits == nullptr)) return -1;
    for (int k = 0; k < n; ++k)
      if (lits[k] < 2 || (lits[k] >> 1) > num_variables()) return -1;
    // The index is returned as an int.
    if (store.size() >= static_cast<std::size_t>(INT_MAX)) return -1;
    std::vector<CMSat::Lit> c;
    // A tautology is kept in the store, so the walk shows it as given, but never reaches the
    // solver. An empty clause in group g becomes the unit (s), which fails only while not s is
    // assumed.
    if (solver_clause(lits, n, c)) {
      if (gid != SAT_PERMANENT_GROUP) c.emplace_back(groups[gid].selector, false);
      solver.add_clause(c);
    }
    unsigned idx = static_cast<unsigned>(store.size());
    store.push_back({gid, true, std::vector<int>(lits, lits + n)});
    groups[gid].clauses.push_back(idx);
    ++live_clauses;
    live_literals += static_cast<unsigned>(n);
    return static_cast<int>(idx);
  }

  int alloc_group() {
    int gid;
    if (!free_ids.empty()) {
      gid = free_ids.top();
      free_ids.pop();
    } else {
      if (groups.size() > static_cast<std::size_t>(INT_MAX)) return -1;
      gid = static_cast<int>(groups.size());
      groups.emplace_back();
    }
    groups[gid].live = true;
    // A fresh selector even for a reused identifier, because the old one has been fixed true for
    // good.
    groups[gid].selector = new_solver_var();
    return gid;
  }

  void delete_group(int gid) {
    if (gid == SAT_PERMANENT_GROUP || !is_live(gid)) return;
    group& g = groups[gid];
    for (unsigned idx : g.clauses) {
      clause& c = store[idx];
      c.live = false;
      --live_clauses;
      live_literals -= static_cast<unsigned>(c.lits.size());
      std::vector<int>().swap(c.lits);
    }
    std::vector<unsigned>().swap(g.clauses);
    g.live = false;
    // The unit s satisfies every clause of the group in the solver for good; those clauses stay in
    // the solver.
    solver.add_clause({CMSat::Lit(g.selector, false)});
    free_ids.push(gid);
  }

  int solve() {
    ++record.solves;
    // Cleared first, so any result other than satisfiable leaves every variable SAT_VALUE_UNKNOWN.
    model.clear();
    std::vector<CMSat::Lit> assumptions;
    for (std::size_t gid = 1; gid < groups.size(); ++gid)
      if (groups[gid].live) assumptions.emplace_back(groups[gid].selector, true);
    solver.set_max_time(record.time_limit >= 0 ? record.time_limit
                                               : std::numeric_limits<double>::max());
    CMSat::lbool r;
    try {
      r = solver.solve(&assumptions);
    } catch (const std::bad_alloc&) {
      return SAT_MEM_OUT;
    }
    if (r == CMSat::l_False) return SAT_UNSATISFIABLE;
    // An undetermined result counts as a time-out only when a limit was set.
    if (r != CMSat::l_True) return record.time_limit >= 0 ? SAT_TIME_OUT : SAT_UNDETERMINED;
    // The solver leaves no variable undefined; one it did could take either value.
    const std::vector<CMSat::lbool>& m = solver.get_model();
    // Sized to the current variables; variables created later fall outside it and read as unknown.
    model.assign(solver_var.size(), SAT_VALUE_UNKNOWN);
    for (std::size_t v = 1; v < solver_var.size(); ++v)
      model[v] = m[solver_var[v]] == CMSat::l_True ? SAT_VALUE_TRUE : SAT_VALUE_FALSE;
    return SAT_SATISFIABLE;
  }

  // Drops the deleted clauses from the store once they outnumber the live ones.
  void compact_store() {
    // Compacts only when dead entries exceed both the live ones and 1024: 100 live among 1200
    // (1100 dead) compacts, 2000 live among 3500 (1500 dead) does not.
    if (store.size() - live_clauses <= std::max<std::size_t>(live_clauses, 1024)) return;
    std::vector<clause> kept;
    kept.reserve(live_clauses);
    // Each group's index list is rebuilt from the kept clauses' new positions, which keep their
    // order.
    for (group& g : groups) g.clauses.clear();
    for (clause& c : store) {
      if (!c.live) continue;
      groups[c.group].clauses.push_back(static_cast<unsigned>(kept.size()));
      kept.push_back(std::move(c));
    }
    store.swap(kept);
  }
};

SAT_Manager SAT_InitManager() { return new zchaff_manager; }

void SAT_ReleaseManager(SAT_Manager mng) { delete mng; }

void SAT_SetNumVariables(SAT_Manager mng, int n) {
  mng->record.num_variables = n;
  // Stops early if SAT_AddVariable refuses with -1.
  while (mng->num_variables() < n && SAT_AddVariable(mng) > 0) {
  }
}

int SAT_AddVariable(SAT_Manager mng) {
  // At INT_MAX / 2 variables, literal 2 * v + 1 is INT_MAX; one more variable would overflow.
  if (mng->num_variables() == INT_MAX / 2) return -1;  // no literal could name another one
  mng->solver_var.push_back(mng->new_solver_var());
  mng->branch_disabled.push_back(false);
  return mng->num_variables();
}

void SAT_DisableVarBranch(SAT_Manager mng, int var) {
  if (var >= 1 && var <= mng->num_variables()) mng->branch_disabled[var] = true;
}

int SAT_AllocClauseGroupID(SAT_Manager mng) { return mng->alloc_group(); }

void SAT_DeleteClauseGroup(SAT_Manager mng, int gid) { mng->delete_group(gid); }

int SAT_AddClause(SAT_Manager mng, const int* lits, int n, int gid) {
  return mng->add_clause(lits, n, gid);
}

int SAT_Solve(SAT_Manager mng) { return mng->solve(); }

void SAT_SetTimeLimit(SAT_Manager mng, double seconds) {
  mng->record.time_limit = seconds < 0 ? -1 : seconds;
}

int SAT_GetVarAsgnment(SAT_Manager mng, int var) {
  if (var < 1 || static_cast<std::size_t>(var) >= mng->model.size()) return SAT_VALUE_UNKNOWN;
  return mng->model[var];
}

void SAT_Reset(SAT_Manager mng) {
  ++mng->record.resets;
  mng->model.clear();
  // Compaction happens only here, so walk indices stay stable between resets.
  mng->compact_store();
}

void SAT_SetMinClsLenForDelete(SAT_Manager mng, int n) { mng->record.min_cls_len_for_delete = n; }

void SAT_SetMaxConfClsLenAllowed(SAT_Manager mng, int n) {
  mng->record.max_conf_cls_len_allowed = n;
}

int SAT_NumVariables(SAT_Manager mng) { return mng->num_variables(); }
int SAT_NumClauses(SAT_Manager mng) { return static_cast<int>(mng->live_clauses); }
int SAT_NumLiterals(SAT_Manager mng) { return static_cast<int>(mng->live_literals); }

int SAT_GetFirstClause(SAT_Manager mng) { return SAT_GetNextClause(mng, -1); }

int SAT_GetNextClause(SAT_Manager mng, int idx) {
  if (idx < -1) return -1;
  // A linear scan that skips dead entries; idx -1 starts it at index 0.
  for (std::size_t k = static_cast<std::size_t>(idx + 1); k < mng->store.size(); ++k)
    if (mng->store[k].live) return static_cast<int>(k);
  return -1;
}

int SAT_GetClauseType(SAT_Manager mng, int idx) {
  return mng->is_walk_index(idx) ? SAT_ORIGINAL_CLAUSE : -1;
}

int SAT_GetClauseNumLits(SAT_Manager mng, int idx) {
  return mng->is_walk_index(idx) ? static_cast<int>(mng->store[idx].lits.size()) : -1;
}

// lits must have room for SAT_GetClauseNumLits entries.
void SAT_GetClauseLits(SAT_Manager mng, int idx, int* lits) {
  if (!mng->is_walk_index(idx)) return;
  const std::vector<int>& c = mng->store[idx].lits;
  std::copy(c.begin(), c.end(), lits);
}

const zchaff_record& zchaff_recorded(SAT_Manager mng) { return mng->record; }

bool zchaff_branch_disabled(SAT_Manager mng, int var) {
  return var >= 1 && var <= mng->num_variables() && mng->branch_disabled[var];
}
