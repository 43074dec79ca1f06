#include "sat/sat_wrapper_zchaff.h"

#include "core/error.h"
#include "sat/sat_messages.h"

namespace {

// The variables 1 .. n.
class variables_iterator_info_zchaff : public variables_iterator_info {
 public:
  explicit variables_iterator_info_zchaff(unsigned n) : n(n) {
    current = n ? variable(1) : variable::VARIABLE_UNINITIALIZED;
  }
  void next() override {
    if (current == variable::VARIABLE_UNINITIALIZED) return;
    current = current < n ? variable(current + 1) : variable::VARIABLE_UNINITIALIZED;
  }

 private:
  unsigned n;
};

// Walks the clauses zChaff was given (clause type 0), in its index order; learned clauses are
// passed over. The literals are copied out of the manager into a buffer of our own.
class clauses_iterator_info_zchaff : public clauses_iterator_info {
 public:
  explicit clauses_iterator_info_zchaff(SAT_Manager manager)
      : manager(manager), index(SAT_GetFirstClause(manager)), buffer(16) {
    show();
  }
  void next() override {
    if (!lits) return;
    index = SAT_GetNextClause(manager, index);
    show();
  }

 private:
  void show() {
    while (index >= 0 && SAT_GetClauseType(manager, index) != SAT_ORIGINAL_CLAUSE)
      index = SAT_GetNextClause(manager, index);
    if (index < 0) {
      length = 0;
      lits = nullptr;
      return;
    }
    int n = SAT_GetClauseNumLits(manager, index);
    length = n > 0 ? unsigned(n) : 0;
    raw.clear();
    raw.extend(length);
    SAT_GetClauseLits(manager, index, raw.data());
    buffer.clear();
    buffer.reserve_bulk(length);
    for (int l : raw) buffer.append(literal(uint32_t(l)));
    lits = buffer.data();  // never null: the buffer always has a block, also for the empty clause
  }

  SAT_Manager manager;
  int index;
  dyn_arr<int> raw;
  lit_set buffer;
};

}  // namespace

sat_wrapper_zchaff::sat_wrapper_zchaff() : state(STATE_FRESH) { init_manager(); }

sat_wrapper_zchaff::~sat_wrapper_zchaff() { SAT_ReleaseManager(manager); }

void sat_wrapper_zchaff::init_manager() {
  manager = SAT_InitManager();
  SAT_SetNumVariables(manager, 0);
  SAT_SetMinClsLenForDelete(manager, 10);
  SAT_SetMaxConfClsLenAllowed(manager, 50);
}

void sat_wrapper_zchaff::reset() {
  re_init_manager();
  state = STATE_FRESH;
  unit_record.clear();
}

void sat_wrapper_zchaff::re_init_manager() {
  SAT_ReleaseManager(manager);
  init_manager();
}

variable sat_wrapper_zchaff::new_variable(bool no_branch) {
  if (state == STATE_SOLVED) state = STATE_MODIFIED;
  int v = SAT_AddVariable(manager);
  if (no_branch) SAT_DisableVarBranch(manager, v);
  return variable(uint32_t(v));
}

clause_group sat_wrapper_zchaff::new_clause_group() {
  int r = SAT_AllocClauseGroupID(manager);
  return r < 0 ? clause_group::CLAUSE_GROUP_UNINITIALIZED : clause_group(r);
}

// Only groups that zChaff handed out can go: the persistent clauses (zChaff's group 0) and
// "no group" have nothing to delete, and their unit clauses stay recorded.
void sat_wrapper_zchaff::delete_clause_group(clause_group g) {
  if (g <= SAT_PERMANENT_GROUP) return;
  if (state != STATE_FAILED) state = STATE_GROUP_DELETED;
  unsigned kept = 0;
  for (const unit_entry& e : unit_record)
    if (e.group != g) unit_record[kept++] = e;
  unit_record.truncate(kept);
  SAT_DeleteClauseGroup(manager, g);
}

// A clause that zChaff refuses (a variable it never made, a group it does not hold) is reported
// and neither recorded nor counted as a change.
void sat_wrapper_zchaff::add_clause(unsigned n, const literal* lits, clause_group g) {
  if (g == clause_group::CLAUSE_GROUP_UNINITIALIZED) {
    Error(clause_without_group(lit_set(lits, n).to_str()));
    return;
  }
  int gid = g == clause_group::CLAUSE_GROUP_PERSISTENT ? SAT_PERMANENT_GROUP : int(g);
  scratch.clear();
  scratch.reserve_bulk(n);
  for (unsigned i = 0; i < n; ++i) scratch.append(int(uint32_t(lits[i])));
  if (SAT_AddClause(manager, scratch.data(), int(n), gid) < 0) {
    for (unsigned i = 0; i < n; ++i)
      if (lits[i].var() == 0 || lits[i].var() > uint32_t(SAT_NumVariables(manager))) {
        Error(unknown_variable_in_clause(lit_set(lits, n).to_str()));
        return;
      }
    Error(clause_for_unknown_group(g, lit_set(lits, n).to_str()));
    return;
  }
  if (state == STATE_SOLVED) state = STATE_MODIFIED;
  if (n == 1) unit_record.append({g, lits[0]});
}

int sat_wrapper_zchaff::solve(bool, bool) {
  if (state == STATE_FAILED) return SAT_RESULT_ERROR;
  if (state == STATE_SOLVED) {
    if (verbosity_level(-1) != 0) verbose_aux("\nSolving the same SAT instance");
  } else if (state == STATE_MODIFIED || state == STATE_GROUP_DELETED) {
    SAT_Reset(manager);
  }
  switch (SAT_Solve(manager)) {
    case SAT_UNSATISFIABLE:
      state = STATE_SOLVED;
      return SAT_RESULT_UNSAT;
    case SAT_SATISFIABLE:
      state = STATE_SOLVED;
      return SAT_RESULT_SAT;
    case SAT_TIME_OUT:
      state = STATE_FAILED;
      return SAT_RESULT_TIMEOUT;
    case SAT_MEM_OUT:
      state = STATE_FAILED;
      return SAT_RESULT_MEMORY_OUT;
    default:
      state = STATE_FAILED;
      return SAT_RESULT_ERROR;
  }
}

int sat_wrapper_zchaff::get_var_assignment(variable v) const {
  int a = SAT_GetVarAsgnment(manager, int(uint32_t(v)));
  return a == SAT_VALUE_UNKNOWN ? -1 : a;
}

int sat_wrapper_zchaff::num_variables() const { return SAT_NumVariables(manager); }
int sat_wrapper_zchaff::num_clauses() const { return SAT_NumClauses(manager); }
int sat_wrapper_zchaff::num_literals() const { return SAT_NumLiterals(manager); }

void sat_wrapper_zchaff::get_unit_clauses(lit_set& s) const {
  s.clear();
  s.reserve_bulk(unit_record.size());
  for (const unit_entry& e : unit_record) s.append(e.lit);
  s.sort();
  s.remove_duplicates();
}

// The recorded units first, then every clause zChaff was given: a unit clause shows up twice.
void sat_wrapper_zchaff::get_active_clauses(lit_set& s) {
  lit_set units;
  get_unit_clauses(units);
  s.clear();
  s.reserve_bulk(100000);
  for (literal l : units) {
    s.append(literal(1u));
    s.append(l);
  }
  clauses_iterator_info_zchaff it(manager);
  for (; it.lits; it.next()) {
    s.append(literal(it.length));
    s.append(it.lits, it.length);
  }
}

variables_iterator_info* sat_wrapper_zchaff::variables_begin() {
  return new variables_iterator_info_zchaff(unsigned(SAT_NumVariables(manager)));
}

clauses_iterator_info* sat_wrapper_zchaff::clauses_begin() { return new clauses_iterator_info_zchaff(manager); }
