/*
 * Default back end over a CGSolver. Groups get numbers from a counter, and group_mapping ties each
 * one lazily to a CGSolver group. Unit clauses are collected per group and gathered as assumptions
 * for each solve, simplification and clause query, and groups given the empty clause answer every
 * solve as unsatisfiable. reset swaps in a fresh CGSolver and restarts numbering at 0. The clause
 * iterator replays the length-prefixed records of get_active_clauses.
 */
#include "sat/sat_wrapper_mscg.h"

#include "core/error.h"
#include "sat/sat_messages.h"

namespace {

// The variables 0 .. n - 1.
class variables_iterator_info_mscg : public variables_iterator_info {
 public:
  explicit variables_iterator_info_mscg(unsigned n) : n(n) {
    current = n ? variable(0) : variable::VARIABLE_UNINITIALIZED;
  }
  void next() override {
    if (current == variable::VARIABLE_UNINITIALIZED) return;
    // With n = 3 this yields 0, 1, 2 and then VARIABLE_UNINITIALIZED.
    current = current + 1 < n ? variable(current + 1) : variable::VARIABLE_UNINITIALIZED;
  }

 private:
  unsigned n;
};

// Walks the records (length, literals) of the active formula, listed once at construction.
class clauses_iterator_info_mscg : public clauses_iterator_info {
 public:
  explicit clauses_iterator_info_mscg(sat_wrapper& w) {
    // The records are fetched once, so clauses added later are not seen by this iterator.
    w.get_active_clauses(records);
    show();
  }
  void next() override {
    if (!lits) return;
    // Skips the length word and its literals: records {2, a, b, 1, c} show length 2 at pos 0,
    // length 1 at pos 3, and end at pos 5.
    pos += 1 + length;
    show();
  }

 private:
  void show() {
    if (pos < records.size()) {
      length = records[pos];
      lits = records.data() + pos + 1;
    } else {
      length = 0;
      lits = nullptr;
    }
  }
  lit_set records;
  unsigned pos = 0;
};

}  // namespace

static const int PERSISTENT = clause_group::CLAUSE_GROUP_PERSISTENT;

sat_wrapper_mscg_unit::sat_wrapper_mscg_unit() : solver(new CGSolver) {}
sat_wrapper_mscg_unit::~sat_wrapper_mscg_unit() {}

void sat_wrapper_mscg_unit::reset() {
  solver.reset(new CGSolver);
  empty_clause_groups.clear();
  unit_clauses.clear();
  group_mapping.clear();
  group_counter = 0;
  simplification = true;
}

// CaDiCaL has no decision control: every variable may be branched on.
variable sat_wrapper_mscg_unit::new_variable(bool) { return solver->new_variable(); }

void sat_wrapper_mscg_unit::set_frozen(variable v, bool frozen) { solver->set_frozen(v, frozen); }

// Only simplify_instance freezes variables of its own, and it melts them again before it
// returns; selectors and variables frozen by set_frozen stay frozen.
void sat_wrapper_mscg_unit::thaw() {}

clause_group sat_wrapper_mscg_unit::new_clause_group() {
  clause_group g = clause_group(int32_t(group_counter++));
  // -1 means the group has no CGSolver group yet.
  group_mapping[g] = -1;
  return g;
}

void sat_wrapper_mscg_unit::delete_clause_group(clause_group g) {
  empty_clause_groups.erase(g);
  unit_clauses.erase(g);
  auto it = group_mapping.find(g);
  if (it == group_mapping.end()) return;
  if (it->second >= 0) solver->delete_clause_group(it->second);
  group_mapping.erase(it);
}

// A literal of a variable this back end never made (an uninitialised literal, a constant)
// would reach CaDiCaL as a variable of its own.
bool sat_wrapper_mscg_unit::valid_clause(unsigned n, const literal* lits) const {
  for (unsigned i = 0; i < n; ++i)
    if (lits[i].var() >= solver->num_vars()) {
      Error(unknown_variable_in_clause(lit_set(lits, n).to_str()));
      return false;
    }
  return true;
}

void sat_wrapper_mscg_unit::add_clause(unsigned n, const literal* lits, clause_group g) {
  // Once PERSISTENT or g holds the empty clause, later clauses for it are dropped before
  // validation.
  if (empty_clause_groups.count(PERSISTENT) || empty_clause_groups.count(g)) return;
  if (!valid_clause(n, lits)) return;
  if (n == 0) {
    empty_clause_groups.insert(g);
  } else if (n == 1 && g != PERSISTENT) {
    // Units of a group are never sent to the CGSolver; a persistent unit goes in directly as a
    // clause with no group.
    unit_clauses[g].append(lits[0]);
  } else if (g == PERSISTENT) {
    solver->add_clause(lits, n, -1);
  } else {
    // try_emplace also accepts a number that new_clause_group never handed out, giving it an entry
    // here.
    ClauseGroup& cg = group_mapping.try_emplace(g, -1).first->second;
    if (cg < 0) cg = solver->new_clause_group();
    solver->add_clause(lits, n, cg);
  }
}

void sat_wrapper_mscg_unit::gather_assumptions(lit_set& out) const {
  out.clear();
  for (const auto& [g, units] : unit_clauses) out.append(units);
}

// CaDiCaL's preprocessing cannot be switched off once configured; turning simplification off
// leaves later calls with root-level propagation only.
void sat_wrapper_mscg_unit::simplify_instance(bool turn_off) {
  // With an empty clause live, no preprocessing runs at all.
  if (!empty_clause_groups.empty()) return;
  if (!simplification) {
    solver->simplify(0);
    return;
  }
  gather_assumptions(assumptions);
  solver->add_clause_group_assumptions(assumptions);
  // The assumption literals are held frozen across simplify(3) and released right after.
  solver->hold_frozen(assumptions);
  solver->simplify(3);
  solver->release_held();
  if (turn_off) simplification = false;
}

int sat_wrapper_mscg_unit::solve(bool, bool turn_off_simplification) {
  if (!empty_clause_groups.empty()) {
    solver->forget_model();
    return SAT_RESULT_UNSAT;
  }
  gather_assumptions(assumptions);
  int r = solver->solve(assumptions);
  // Simplification is switched off only after this solve; the simplify argument is ignored.
  if (turn_off_simplification) simplification = false;
  return r;
}

int sat_wrapper_mscg_unit::get_var_assignment(variable v) const { return solver->value(v); }
int sat_wrapper_mscg_unit::num_variables() const { return int(solver->num_vars()); }
int sat_wrapper_mscg_unit::num_clauses() const {
  // Each group holding the empty clause counts as one clause.
  return int(empty_clause_groups.size() + solver->num_clauses());
}
int sat_wrapper_mscg_unit::num_literals() const { return int(solver->num_literals()); }

void sat_wrapper_mscg_unit::get_unit_clauses(lit_set& s) const {
  s.clear();
  if (!empty_clause_groups.empty()) return;
  lit_set units;
  gather_assumptions(units);
  solver->get_unit_literals(units, s);
}

void sat_wrapper_mscg_unit::get_active_clauses(lit_set& s) {
  if (!empty_clause_groups.empty()) {
    s.clear();
    // One record of length 0: the iterator yields a single empty clause and then ends.
    s.append(literal(0u));
    return;
  }
  gather_assumptions(assumptions);
  solver->get_active_clauses(assumptions, s);
}

variables_iterator_info* sat_wrapper_mscg_unit::variables_begin() {
  return new variables_iterator_info_mscg(solver->num_vars());
}

clauses_iterator_info* sat_wrapper_mscg_unit::clauses_begin() { return new clauses_iterator_info_mscg(*this); }
