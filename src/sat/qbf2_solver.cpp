/*
 * Runs the 2QBF refinement loop. Each round a USAT model proposes a universal assignment, which is
 * fixed as units in a round group of ESAT before ESAT is solved. Each satisfiable ESAT solve makes
 * the variant add a blocking clause to USAT. The loop ends SAT when USAT has no model left and
 * UNSAT when ESAT has none. The file also holds the shared helpers: the uvars map, clause
 * snapshots and filtering into count-then-literals records, circuit attachment, blocking-clause
 * accounting and the process-wide statistics.
 */
#include "sat/qbf2_solver.h"

#include <cstdio>
#include <memory>

#include "core/error.h"
#include "sat/boolean_circuit.h"

std::atomic<unsigned> QBF2_solver::calls{0};
std::atomic<unsigned> QBF2_solver::slv_calls{0};
std::atomic<unsigned> QBF2_solver::slv_aux_calls{0};
std::atomic<unsigned> QBF2_solver::total_blocking_clause_len{0};
constinit time_accumulator QBF2_solver::tot_QBF2_time;
constinit time_accumulator QBF2_solver::tot_slv_time;
constinit time_accumulator QBF2_solver::tot_aux_time;

std::string variable_text(variable v) {
  if (v == variable::VARIABLE_UNINITIALIZED) return "UNINIT";
  if (v == variable::VARIABLE_CONST) return "CONST";
  return std::to_string(uint32_t(v));
}

QBF2_solver::QBF2_solver(SAT_solver* esat, SAT_solver* usat) : esat(esat), usat(usat) {}

QBF2_solver::~QBF2_solver() {}

static bool stands_for_a_variable(literal l) { return !l.is_const() && !is_uninitialized(l); }

void QBF2_solver::set_uvar(variable v, variable u) {
  if (v >= uvars.size()) {
    unsigned old = uvars.size();
    // New slots are set to VARIABLE_UNINITIALIZED so that is_universal stays false for them until
    // they are assigned.
    uvars.extend(uint32_t(v) + 1 - old);
    for (unsigned i = old; i < uvars.size(); ++i) uvars[i] = variable::VARIABLE_UNINITIALIZED;
  }
  uvars[v] = u;
}

void QBF2_solver::add_uvars(const lit_set& e, const lit_set& u) {
  for (unsigned i = 0; i < e.size() && i < u.size(); ++i)
    if (stands_for_a_variable(e[i]) && stands_for_a_variable(u[i])) set_uvar(e[i].var(), u[i].var());
}

void QBF2_solver::reset() {
  uvars.clear();
  unit_vars.clear();
  useful_clauses.clear();
  esat->reset();
  usat->reset();
}

void QBF2_solver::initialise() {
  unit_vars.clear();
  lit_set units;
  esat->backend->get_unit_clauses(units);
  for (literal l : units) unit_vars.insert(l.var());
  extract_useful_clauses();
}

void QBF2_solver::extract_useful_clauses() {
  esat->backend->get_active_clauses(useful_clauses);
  if (useful_clauses.size() == 1) return;  // the lone empty clause: ESAT is unsatisfiable
  unsigned w = 0;
  // In-place compaction: w never passes pos, so a kept record is copied only over entries already
  // read. For example, with [2,a,b][1,c] where only the second is useful, it is copied to
  // positions 0..1 and the array is truncated to 2.
  for (unsigned pos = 0; pos < useful_clauses.size();) {
    unsigned n = uint32_t(useful_clauses[pos]);
    bool useful = false;
    // Index 0 of a record is its literal count, so the literals start at 1.
    for (unsigned i = 1; i <= n && !useful; ++i) useful = is_universal(useful_clauses[pos + i].var());
    if (useful) {
      for (unsigned i = 0; i <= n; ++i) useful_clauses[w + i] = useful_clauses[pos + i];
      w += n + 1;
    }
    pos += n + 1;
  }
  useful_clauses.truncate(w);
}

void QBF2_solver::transfer_USAT_assignment_to_ESAT(clause_group g) {
  for (unsigned v = 0; v < uvars.size(); ++v) {
    variable u = uvars[v];
    // A constant stands for no USAT variable whose value could be read.
    if (u == variable::VARIABLE_UNINITIALIZED || u == variable::VARIABLE_CONST) continue;
    int a = usat->get_var_assignment(u);
    if (a < -1 || a > 1) continue;
    // a == -1 gives a negative unit, so an unassigned counterpart fixes v to false.
    literal l(variable(v), a != 1);
    esat->backend->add_clause(1, &l, g);
  }
}

void QBF2_solver::print_USAT_assignment() const {
  std::string text = "\nUSAT Assignment:";
  for (unsigned v = 0; v < uvars.size(); ++v) {
    variable u = uvars[v];
    if (u == variable::VARIABLE_UNINITIALIZED) continue;
    text += " " + variable_text(variable(v)) + "(" + variable_text(u) + ")";
    if (u != variable::VARIABLE_CONST) text += "=" + std::to_string(usat->get_var_assignment(u));
  }
  print_message(stderr, "%s", text.c_str());
}

// USAT's clauses, one line each, as the verbose trace shows them.
static void print_USAT_clauses(SAT_solver& usat) {
  std::string text = "\nUSAT Clauses:";
  std::unique_ptr<clauses_iterator_info> it(usat.backend->clauses_begin());
  for (; it->lits; it->next()) {
    text += "\n";
    for (unsigned i = 0; i < it->length; ++i) text += " " + lit_set(it->lits + i, 1).to_str();
  }
  print_message(stderr, "%s", text.c_str());
}

// A group of one solve: allocated at the end of the facade's group list and, once deleted, its
// slot taken off again, so that the facade's list is as the caller left it.
namespace {
class round_group {
 public:
  // slot is the index the new group takes, since allocate_clause_group appends to groups.
  explicit round_group(SAT_solver& s) : solver(s), slot(s.groups.size()) { s.allocate_clause_group(); }
  clause_group get() const { return solver.groups[slot]; }
  void renew() { solver.reallocate_clause_group(get()); }
  void release() {
    solver.delete_clause_group(get());
    // The slot is taken off only if it is still the last, so groups added after it stay in place.
    if (solver.groups.size() == slot + 1) solver.groups.truncate(slot);
  }

 private:
  SAT_solver& solver;
  unsigned slot;
};

// Solves with the 2QBF solver's flags and adds the wall-clock time of the call to total.
bool timed_solve(SAT_solver& s, time_accumulator& total) {
  timeval start = wall_clock();
  bool r = s.solve(false, false);
  total.add(start, wall_clock());
  return r;
}
}  // namespace

bool QBF2_solver::solve() {
  ++calls;
  timeval start = wall_clock();
  initialise();
  // gE is renewed each round, dropping the previous assignment's units, while gU lives through the
  // whole solve, so blocking clauses accumulate.
  round_group gE(*esat), gU(*usat);
  const bool verbose = verbosity_level(-1) != 0;
  bool result;
  for (;;) {
    ++slv_aux_calls;
    // No USAT model is left, so every universal assignment has been blocked and the formula holds.
    if (!timed_solve(*usat, tot_aux_time)) {
      result = true;
      break;
    }
    if (verbose) print_USAT_assignment();
    gE.renew();
    transfer_USAT_assignment_to_ESAT(gE.get());
    ++slv_calls;
    // ESAT has no model under this universal assignment, so the assignment is a counterexample.
    if (!timed_solve(*esat, tot_slv_time)) {
      result = false;
      break;
    }
    generate_USAT_constraint(gU.get());
    if (verbosity_level(-1) > 1) print_USAT_clauses(*usat);
  }
  if (verbose) verbose_aux(result ? "\nQBF instance is SAT" : "\nQBF instance is UNSAT");
  gE.release();
  gU.release();
  tot_QBF2_time.add(start, wall_clock());
  return result;
}

void QBF2_solver::snapshot_esat_clauses(lit_set& records) const {
  records.clear();
  std::unique_ptr<clauses_iterator_info> it(esat->backend->clauses_begin());
  for (; it->lits; it->next()) {
    // The count is stored as a literal and read back through uint32_t by for_each_record.
    records.append(literal(it->length));
    records.append(it->lits, it->length);
  }
}

void QBF2_solver::attach_esat_circuit() { esat->circuit = std::make_unique<BooleanCircuit>(); }

void QBF2_solver::detach_esat_circuit() { esat->circuit.reset(); }

void QBF2_solver::note_blocking_clause(const lit_set& clause) {
  total_blocking_clause_len += clause.size();
  if (verbosity_level(-1) != 0) verbose_aux("\nBlocking clause: %s", clause.to_str().c_str());
}

bool QBF2_solver::add_normalised_to_usat(lit_set& clause, clause_group g) {
  // normalize_clause returning true marks a tautology, which is not added.
  if (clause.normalize_clause()) return false;
  if (usat->circuit)
    for (literal l : clause) usat->circuit->update_circuit_primary_outputs(l.var());
  usat->backend->add_clause(clause.size(), clause.data(), g);
  return true;
}

std::string QBF2_solver::statistics_text() {
  unsigned aux = slv_aux_calls;
  // With fewer than two USAT solves the average is 0; otherwise the total length is divided by one
  // less than the USAT solve count.
  double average = aux < 2 ? 0.0 : double(total_blocking_clause_len) / double(aux - 1);
  char text[256];
  snprintf(text, sizeof text,
           "\n 2QBF main/aux/total time: %.2f/%.2f/%.2f\n 2QBF qbf/main/aux calls: %u/%u/%u"
           "\n Average blocking clause length: %.2f",
           tot_slv_time.total_seconds(), tot_aux_time.total_seconds(), tot_QBF2_time.total_seconds(),
           unsigned(calls), unsigned(slv_calls), aux, average);
  return text;
}
