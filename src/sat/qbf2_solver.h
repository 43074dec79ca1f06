// QBF2_solver: decides a forall-exists formula by counterexample-guided refinement over two
// solver facades that the caller builds and owns: ESAT holds the matrix, USAT the universal
// assignments to cover; add_uvars pairs ESAT's universal variables with their USAT counterparts.
// Variants supply the blocking clause that each round adds to USAT. Every group that solve
// allocates in either facade is gone again when it returns.
#pragma once

#include <atomic>
#include <string>
#include <unordered_set>

#include "core/dyn_arr.h"
#include "sat/sat_solver.h"
#include "sat/sat_types.h"
#include "sat/time_accumulator.h"

class QBF2_solver {
 public:
  // Process-wide totals over every 2QBF solver; never reset.
  static std::atomic<unsigned> calls;                      // solve calls
  static std::atomic<unsigned> slv_calls;                  // ESAT solves
  static std::atomic<unsigned> slv_aux_calls;              // USAT solves
  static std::atomic<unsigned> total_blocking_clause_len;  // added to by the variants
  static time_accumulator tot_QBF2_time;                   // wall-clock time in solve
  static time_accumulator tot_slv_time;                    // ESAT solves
  static time_accumulator tot_aux_time;                    // USAT solves

  // The two facades stay the caller's.
  QBF2_solver(SAT_solver* esat, SAT_solver* usat);
  QBF2_solver(const QBF2_solver&) = delete;
  QBF2_solver& operator=(const QBF2_solver&) = delete;

  // The steps of solve; public for the variants, called from solve only.
  // useful_clauses := ESAT's active clauses that mention a universal variable.
  virtual void extract_useful_clauses();
  // unit_vars from ESAT's unit clauses, then extract_useful_clauses.
  virtual void initialise();
  // "\nUSAT Assignment:" and each universal variable with its counterpart's value, to stderr.
  virtual void print_USAT_assignment() const;
  // Each universal variable fixed in group g of ESAT to its counterpart's value in USAT's model
  // (unassigned counts as false).
  virtual void transfer_USAT_assignment_to_ESAT(clause_group g);
  // Adds to group g of USAT a clause that excludes the universal assignments ESAT's current model
  // also satisfies.
  virtual void generate_USAT_constraint(clause_group g) = 0;
  virtual ~QBF2_solver();
  // Back to the freshly constructed state; both facades are reset too.
  virtual void reset();
  // Attach and detach what a variant needs in ESAT before and after the formulas are built.
  virtual void prepare() {}
  virtual void done() {}
  // True when every model of USAT extends to a model of ESAT ("\nQBF instance is SAT"). A failed
  // back-end solve (reported by the facade) counts as unsatisfiable.
  virtual bool solve();

  // uvars[variable of e[i]] := variable of u[i]; signs are ignored, calls accumulate. Entries
  // that are constants or uninitialised on either side stand for no variable and are passed over.
  void add_uvars(const lit_set& e, const lit_set& u);
  // The USAT counterpart of an ESAT variable; VARIABLE_UNINITIALIZED for an existential one.
  variable uvar(variable v) const { return v < uvars.size() ? uvars[v] : variable::VARIABLE_UNINITIALIZED; }
  bool is_universal(variable v) const { return uvar(v) != variable::VARIABLE_UNINITIALIZED; }

  // The three totals lines the merged-process manager prints after a 2QBF build.
  static std::string statistics_text();

  dyn_arr<variable> uvars;              // by ESAT variable; only grows until reset
  std::unordered_set<variable> unit_vars;  // variables of ESAT's unit clauses at initialise
  lit_set useful_clauses;               // records: literal count, then the literals
  SAT_solver* esat;
  SAT_solver* usat;

 protected:
  // uvars[v] := u, growing the array with uninitialised entries.
  void set_uvar(variable v, variable u);
  // The clauses of ESAT's back end as records (count, literals), in its iterator order. Taken
  // before the round's units exist: the clause-group back end lists its formula reduced by the
  // units it assumes, and the transferred universal values would hide every clause they satisfy.
  void snapshot_esat_clauses(lit_set& records) const;
  // A Boolean circuit for ESAT, which records every gate emitted into it from now on; and its
  // removal.
  void attach_esat_circuit();
  void detach_esat_circuit();
  // Adds a blocking clause to group g of USAT: normalised (a tautology adds nothing), its
  // variables entered in USAT's circuit when it has one. False when nothing was added.
  bool add_normalised_to_usat(lit_set& clause, clause_group g);
  // A one-literal clause whose variable is not among unit_vars: a unit added after initialise,
  // such as a universal value of the round, which no blocking clause may rely on.
  bool round_unit(unsigned n, const literal* lits) const { return n == 1 && !unit_vars.count(lits[0].var()); }
  // "\nBlocking clause: %s" when verbose; counts the clause into total_blocking_clause_len.
  static void note_blocking_clause(const lit_set& clause);
};

// Calls fn(n, lits) for each record (count n, then n literals) of a record array.
template <class F>
void for_each_record(const lit_set& records, F&& fn) {
  for (unsigned pos = 0; pos < records.size(); pos += 1 + uint32_t(records[pos]))
    fn(unsigned(uint32_t(records[pos])), records.data() + pos + 1);
}

// "UNINIT", "CONST" or the number.
std::string variable_text(variable v);
