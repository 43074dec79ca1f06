/*
 * Implements the SAT facade over one back end, chosen at construction and replaced by the default
 * kind (with a Warning) when the requested kind yields none. Every clause is first copied into
 * scratch storage, because folding rewrites it in place. It is then folded by normalize_literals,
 * and whatever survives goes to the back end, with the attached circuit, if any, told about each
 * remaining variable. Groups are tracked by slot, and deleting one only marks its slot. solve
 * times each back-end call into the shared tot_SAT_time, and print_formula writes a private file
 * and renames it over the target.
 */
#include "sat/sat_solver.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "core/error.h"
#include "core/messages.h"
#include "sat/sat_messages.h"

constinit time_accumulator SAT_solver::tot_SAT_time;

SAT_solver::SAT_solver(unsigned kind, bool restrict_branching, bool store_cnf_formula)
    : scratch_set(16),
      restrict_branching(restrict_branching),
      store_cnf_formula(store_cnf_formula),
      solver_kind(kind),
      uses_zchaff(false) {
  for (literal& l : scratch_clause) l = literal::LITERAL_UNINITIALIZED;
  backend = make_sat_backend(kind);
  if (!backend) {
    Warning(no_solver(kind));
    solver_kind = SOLVER_KIND_DEFAULT;
    backend = make_sat_backend(solver_kind);
  }
  // Taken from the kind actually in use after any fallback; print_formula relies on it to number
  // variables.
  uses_zchaff = solver_kind == SOLVER_KIND_ZCHAFF;
  // groups is empty here, so the three standing groups land in slots 0, 1 and 2 in allocation
  // order.
  allocate_standing_groups();
}

SAT_solver::~SAT_solver() {
  circuit.reset();
  backend.reset();
}

void SAT_solver::allocate_standing_groups() {
  for (int i = 0; i < 3; ++i) allocate_clause_group();
}

void SAT_solver::reset() {
  if (circuit) circuit->clear_tables();
  // Cleared before the standing groups are made again, so after reset they are once more slots 0,
  // 1 and 2.
  groups.clear();
  backend->reset();
  allocate_standing_groups();
}

clause_group SAT_solver::allocate_clause_group() {
  clause_group g = backend->new_clause_group();
  groups.append(g);
  return g;
}

int SAT_solver::slot_of(clause_group g) const {
  // Deleted slots hold CLAUSE_GROUP_UNINITIALIZED, so searching for that value would find a dead
  // slot and treat it as live; it is refused up front instead.
  int slot = g == clause_group::CLAUSE_GROUP_UNINITIALIZED ? -1 : groups.linear_search(g);
  if (slot < 0) Error(unknown_clause_group(g));
  return slot;
}

void SAT_solver::delete_clause_group(clause_group g) {
  int slot = slot_of(g);
  if (slot < 0) return;
  if (circuit) circuit->delete_clause_group(g);
  backend->delete_clause_group(g);
  // The list never shrinks, so every other group keeps its slot number.
  groups[slot] = clause_group::CLAUSE_GROUP_UNINITIALIZED;
}

clause_group SAT_solver::reallocate_clause_group(clause_group g) {
  int slot = slot_of(g);
  if (slot < 0) return clause_group::CLAUSE_GROUP_UNINITIALIZED;
  if (circuit) circuit->delete_clause_group(g);
  backend->delete_clause_group(g);
  // If the back end cannot allocate, this stores CLAUSE_GROUP_UNINITIALIZED, and the slot then
  // reads as deleted.
  groups[slot] = backend->new_clause_group();
  return groups[slot];
}

literal SAT_solver::new_literal(bool no_branch) {
  variable v = backend->new_variable(no_branch);
  // Freezing keeps back-end preprocessing from eliminating the variable, so later clauses and
  // assignment queries can still name it.
  backend->set_frozen(v, true);
  return positive_literal(v);
}

void SAT_solver::add_new_literals(lit_set& s, unsigned n, bool no_branch) {
  s.reserve_bulk(n);
  for (unsigned i = 0; i < n; ++i) s.append(new_literal(no_branch));
}

lit_set* SAT_solver::new_literal_vector(unsigned n, bool no_branch) {
  lit_set* s = new lit_set(n);
  add_new_literals(*s, n, no_branch);
  return s;
}

void SAT_solver::fold_and_add(literal* lits, unsigned n, clause_group g) {
  // n shrinks in place: {a, FALSE, a} leaves {a} with n = 1, while {a, ~a, b} returns true and
  // nothing is added. An empty result (n = 0) is still passed on as the empty clause.
  if (normalize_literals(lits, n)) return;
  if (circuit)
    for (unsigned i = 0; i < n; ++i) circuit->update_circuit_primary_outputs(lits[i].var());
  backend->add_clause(n, lits, g);
}

void SAT_solver::add_clause(std::initializer_list<literal> lits, clause_group g) {
  add_clause(unsigned(lits.size()), lits.begin(), g);
}

void SAT_solver::add_clause(const lit_set& lits, clause_group g) { add_clause(lits.size(), lits.data(), g); }

void SAT_solver::add_clause(unsigned n, const literal* lits, clause_group g) {
  // The caller's literals are const, so they are copied before folding: up to eight go to
  // scratch_clause, and a nine-literal clause goes through scratch_set.
  if (n <= 8) {
    for (unsigned i = 0; i < n; ++i) scratch_clause[i] = lits[i];
    fold_and_add(scratch_clause, n, g);
    return;
  }
  scratch_set.clear();
  scratch_set.append(lits, n);
  fold_and_add(scratch_set.data(), n, g);
}

void SAT_solver::add_unit_clauses(unsigned n, const literal* lits, clause_group g, bool negate) {
  for (unsigned i = 0; i < n; ++i) {
    // Negation flips the sign bit, so a negated TRUE becomes FALSE and folds into the empty
    // clause.
    scratch_clause[0] = negate ? ~lits[i] : lits[i];
    fold_and_add(scratch_clause, 1, g);
  }
}

bool SAT_solver::solve(bool simplify, bool turn_off_simplification) {
  // Dumped before solving, so the file holds exactly the formula being solved.
  if (store_cnf_formula) print_formula("formula.cnf");
  timeval start = wall_clock();
  int r = backend->solve(simplify, turn_off_simplification);
  // Time is added for every outcome, failures included.
  tot_SAT_time.add(start, wall_clock());
  switch (r) {
    case SAT_RESULT_SAT:
      return true;
    case SAT_RESULT_TIMEOUT:
      Error(sat_solver_timeout());
      return false;
    case SAT_RESULT_MEMORY_OUT:
      Error(sat_memory_overflow());
      return false;
    case SAT_RESULT_ERROR:
      Error(sat_solving_error());
      return false;
    // Covers SAT_RESULT_UNSAT and any unlisted code: false with no Error.
    default:
      return false;
  }
}

int SAT_solver::get_lit_assignment(literal l) const {
  if (l == literal::LITERAL_TRUE) return 1;
  if (l == literal::LITERAL_FALSE) return 0;
  int a = backend->get_var_assignment(l.var());
  // XOR with the sign bit: a = 1 on a negative literal gives 0. An unassigned -1 is returned
  // unchanged.
  return a == -1 ? -1 : a ^ int(l.sign());
}

void SAT_solver::verify_solution() {
  std::unique_ptr<clauses_iterator_info> it(backend->clauses_begin());
  // A clause fails only when no literal is true and every literal's variable is assigned;
  // unassigned variables make it undecided, not failed. Only the first failing clause is reported.
  for (; it->lits; it->next()) {
    bool satisfied = false, unknown = false;
    for (unsigned i = 0; i < it->length && !satisfied; ++i) {
      literal l = it->lits[i];
      if (l == literal::LITERAL_TRUE) {
        satisfied = true;
      } else if (l != literal::LITERAL_FALSE) {
        int a = backend->get_var_assignment(l.var());
        if (a == -1)
          unknown = true;
        else if ((a ^ int(l.sign())) == 1)
          satisfied = true;
      }
    }
    if (!satisfied && !unknown) {
      Error(sat_verification_failed());
      return;
    }
  }
}

void SAT_solver::print_SAT_assignment(FILE* f) {
  std::string text = "\nSolution found:";
  std::unique_ptr<variables_iterator_info> it(backend->variables_begin());
  char item[32];
  for (; it->current != variable::VARIABLE_UNINITIALIZED; it->next()) {
    int a = backend->get_var_assignment(it->current);
    if (a < -1 || a > 1) continue;
    // a + 1 indexes the text: -1 gives '?', 0 gives '0', 1 gives '1'. The check above keeps the
    // index inside it.
    snprintf(item, sizeof item, " %u=%c", uint32_t(it->current), "?01"[a + 1]);
    text += item;
  }
  text += '\n';
  fputs(text.c_str(), f);
  fflush(f);
}

void SAT_solver::print_formula_statistics(FILE* f) {
  print_message(f, "Original Num Var/Cl/Lit\t\t\t%d/%d/%d", backend->num_variables(), backend->num_clauses(),
                backend->num_literals());
}

// Solvers on several threads may dump at once, and the file may be read meanwhile: each dump is
// written to a file of its own beside the target and renamed into place, so the path always
// names one whole file.
static std::atomic<unsigned> dump_serial{0};

// O_EXCL only ever creates a new file, and the pid plus the shared counter keep names apart across
// processes and threads. Only a name clash (EEXIST) is retried, up to 100 times, and any other
// open error gives up.
static FILE* open_dump_beside(const std::string& path, std::string& tmp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tmp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(dump_serial.fetch_add(1));
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      FILE* f = fdopen(fd, "w");
      if (!f) {
        close(fd);
        unlink(tmp.c_str());
      }
      // Null when fdopen failed; the descriptor and the file are already gone by then.
      return f;
    }
    if (errno != EEXIST) break;
  }
  return nullptr;
}

void SAT_solver::print_formula(const std::string& path) {
  // DIMACS numbers variables from 1. The default back end counts from 0, so variable 4 negative is
  // written as -5; zChaff already counts from 1.
  const int offset = uses_zchaff ? 0 : 1;
  std::string body;
  unsigned lines = 0;
  {
    std::unique_ptr<clauses_iterator_info> it(backend->clauses_begin());
    char num[16];
    // The body is built in memory first because the header line needs the clause count.
    for (; it->lits; it->next(), ++lines) {
      for (unsigned i = 0; i < it->length; ++i) {
        literal l = it->lits[i];
        int d = int(l.var()) + offset;
        snprintf(num, sizeof num, "%d", l.sign() ? -d : d);
        if (i) body += ' ';
        body += num;
      }
      body += " 0\n";
    }
  }
  std::string tmp;
  FILE* f = open_dump_beside(path, tmp);
  if (!f) {
    Warning(cannot_open_file_outp(path));
    return;
  }
  bool ok = fprintf(f, "p cnf %d %u\n", backend->num_variables(), lines) > 0 &&
            fwrite(body.data(), 1, body.size(), f) == body.size() && fflush(f) == 0 && !ferror(f);
  // fclose runs even after a failed write, and its failure also counts.
  if (fclose(f) != 0) ok = false;
  if (!ok) {
    unlink(tmp.c_str());
    Error(write_error());
  } else if (rename(tmp.c_str(), path.c_str()) != 0) {
    unlink(tmp.c_str());
    Warning(cannot_open_file_outp(path));
  }
}
