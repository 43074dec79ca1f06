// Our zChaff-style SAT interface: a manager holds variables and clause groups that can be deleted
// again, and solves the clauses of group 0 and of every live group incrementally. The caller owns
// each manager from SAT_InitManager to SAT_ReleaseManager; nothing else it hands out is owned.
#pragma once

struct zchaff_manager;
using SAT_Manager = zchaff_manager*;

// Results of SAT_Solve.
constexpr int SAT_UNSATISFIABLE = 1;
constexpr int SAT_SATISFIABLE = 2;
constexpr int SAT_TIME_OUT = 3;
constexpr int SAT_MEM_OUT = 4;
constexpr int SAT_UNDETERMINED = 5;

// Values of SAT_GetVarAsgnment.
constexpr int SAT_VALUE_FALSE = 0;
constexpr int SAT_VALUE_TRUE = 1;
constexpr int SAT_VALUE_UNKNOWN = 2;

// The group whose clauses are never deleted, and the type of every clause the caller gave.
constexpr int SAT_PERMANENT_GROUP = 0;
constexpr int SAT_ORIGINAL_CLAUSE = 0;

// A new, empty manager; the caller releases it with SAT_ReleaseManager (null is accepted there).
SAT_Manager SAT_InitManager();
void SAT_ReleaseManager(SAT_Manager mng);

// Variables are numbered 1, 2, ... in order of creation. SAT_SetNumVariables creates variables
// until there are n of them (it never removes any); SAT_AddVariable creates one and returns it.
void SAT_SetNumVariables(SAT_Manager mng, int n);
int SAT_AddVariable(SAT_Manager mng);
// Asks not to branch on the variable. Recorded only: every variable gets a value in a model.
void SAT_DisableVarBranch(SAT_Manager mng, int var);

// Clause groups: the lowest free identifier from 1 up, -1 when none is left. Deleting a group
// removes its clauses for good and frees its identifier; group 0 and unknown ids are ignored.
int SAT_AllocClauseGroupID(SAT_Manager mng);
void SAT_DeleteClauseGroup(SAT_Manager mng, int gid);

// Adds the clause of the n literals (2 * variable + 1 for a negated one; n = 0 is the empty
// clause) to group gid, 0 or a live group. Returns the clause's index, or -1 when the group is not
// live or a literal names no existing variable: such a clause is not added.
int SAT_AddClause(SAT_Manager mng, const int* lits, int n, int gid);

// Solves the clauses of group 0 and of every live group: SAT_SATISFIABLE, SAT_UNSATISFIABLE,
// SAT_TIME_OUT when the time limit ran out, SAT_MEM_OUT, or SAT_UNDETERMINED when the solver
// stopped without an answer for another reason. Changes since the last solve need no SAT_Reset.
int SAT_Solve(SAT_Manager mng);
// Limits the processor time of each following SAT_Solve to the given seconds; negative: no limit.
void SAT_SetTimeLimit(SAT_Manager mng, double seconds);
// After a satisfiable solve: the variable's value in the model, SAT_VALUE_UNKNOWN for variables
// created since and for every variable after any other result, before any solve or after SAT_Reset.
int SAT_GetVarAsgnment(SAT_Manager mng, int var);
// Prepares a changed formula for the next solve: forgets the last model and may renumber the
// clause indices of the walk below, keeping their order. The formula itself stays as it is.
void SAT_Reset(SAT_Manager mng);

// Tuning of clause deletion and learning. Recorded only.
void SAT_SetMinClsLenForDelete(SAT_Manager mng, int n);
void SAT_SetMaxConfClsLenAllowed(SAT_Manager mng, int n);

// Sizes of the current formula: variables, and the clauses and literal occurrences of group 0 and
// of the live groups, as they were given.
int SAT_NumVariables(SAT_Manager mng);
int SAT_NumClauses(SAT_Manager mng);
int SAT_NumLiterals(SAT_Manager mng);

// Walk over the current clauses in order of addition: the first index, then the one after idx; -1
// ends the walk. Indices stay valid until the next SAT_Reset. For an index of the walk, the type is
// SAT_ORIGINAL_CLAUSE and SAT_GetClauseLits writes the clause's SAT_GetClauseNumLits literals as
// they were given; other indices give -1 and write nothing.
int SAT_GetFirstClause(SAT_Manager mng);
int SAT_GetNextClause(SAT_Manager mng, int idx);
int SAT_GetClauseType(SAT_Manager mng, int idx);
int SAT_GetClauseNumLits(SAT_Manager mng, int idx);
void SAT_GetClauseLits(SAT_Manager mng, int idx, int* lits);

// What the tuning calls were told and how often the manager solved and was reset, for tests; -1
// where a call never came.
struct zchaff_record {
  int num_variables = -1;  // the last SAT_SetNumVariables
  int min_cls_len_for_delete = -1;
  int max_conf_cls_len_allowed = -1;
  double time_limit = -1;  // the last SAT_SetTimeLimit; negative: none
  unsigned solves = 0;     // calls of SAT_Solve
  unsigned resets = 0;     // calls of SAT_Reset
};
const zchaff_record& zchaff_recorded(SAT_Manager mng);
bool zchaff_branch_disabled(SAT_Manager mng, int var);
