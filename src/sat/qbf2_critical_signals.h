// The 2QBF solvers whose blocking clause follows ESAT's gate circuit: the signals on which the
// clauses outside the circuit depend are traced back through the gates, keeping at each gate only
// the inputs that fix its output in ESAT's model (its critical inputs), and the universal
// variables reached keep their values in the excluded assignments. prepare attaches the circuit
// to ESAT (ESAT then owns it) before ESAT's formula is built; done deletes it. Each solver owns
// its bit arrays and hitting-set solver.
#pragma once

#include "core/bit_array.h"
#include "sat/gate.h"
#include "sat/hitting_set.h"
#include "sat/qbf2_solver.h"

class BooleanCircuit;

// Every signal collected from a clause is followed.
class QBF2_solver_non_critical_signals : public QBF2_solver {
 public:
  QBF2_solver_non_critical_signals(SAT_solver* esat, SAT_solver* usat) : QBF2_solver(esat, usat) {}
  ~QBF2_solver_non_critical_signals() override;

  // The base steps, ESAT's clauses as they stand before the first round, then the primary-output
  // signals: the gate outputs and universal variables that ESAT's circuit has among its primary
  // outputs. Without a circuit every universal variable counts as one.
  void initialise() override;
  // Collects, from each clause of ESAT not satisfied by an existential signal of its own, the
  // primary-output and universal signals that are true (or unassigned), and hands each collection
  // that holds a primary output to process_po_set; then generate_blocking_clause.
  void generate_USAT_constraint(clause_group g) override;
  void reset() override;
  void prepare() override;
  void done() override;

  // Marks each signal.
  virtual void process_po_set(const dyn_arr<variable>& vars);
  // The clause that makes some marked universal variable change its value, in group g of USAT.
  virtual void generate_blocking_clause(clause_group g);

  // Marks v and, when v is a gate output, its critical inputs, depth first.
  void mark(variable v);
  // out := the inputs of the gate that fix its output under ESAT's model, given what is marked.
  void get_critical_inputs(const Gate& gate, lit_set& out) const;
  // Appends the critical inputs of the two-input OR of x and y.
  void get_critical_inputs_or2(literal x, literal y, lit_set& out) const;

  BitArray po_vars;  // by ESAT variable: primary-output signals; cleared only by reset
  BitArray marked;   // by ESAT variable: found critical in this round

 protected:
  bool is_marked(variable v) const { return v < marked.size() && marked.test(v); }
  bool is_po(variable v) const { return v < po_vars.size() && po_vars.test(v); }
  BooleanCircuit* circuit() const;
  // Skips the one-literal clauses that are not ESAT's unit clauses, and empty clauses.
  bool considered(unsigned n, const literal* lits) const;

  lit_set esat_clauses;  // ESAT's clauses at initialise, as records
};

// From each clause only a greedy hitting set of the collected signals is followed.
class QBF2_solver_non_critical_signals_hitting_set : public QBF2_solver_non_critical_signals {
 public:
  using QBF2_solver_non_critical_signals::QBF2_solver_non_critical_signals;
  ~QBF2_solver_non_critical_signals_hitting_set() override;

  // Records the collection as one set to hit.
  void process_po_set(const dyn_arr<variable>& vars) override;
  // Marks the greedy hitting set of the recorded collections, then adds the blocking clause.
  void generate_blocking_clause(clause_group g) override;

  hitting_set_solver<variable> hs;
};

// As the hitting-set variant, looking only at clauses whose every variable is a primary output.
class QBF2_solver_non_critical_signals_hitting_set_optpo : public QBF2_solver_non_critical_signals_hitting_set {
 public:
  using QBF2_solver_non_critical_signals_hitting_set::QBF2_solver_non_critical_signals_hitting_set;
  ~QBF2_solver_non_critical_signals_hitting_set_optpo() override;

  void generate_USAT_constraint(clause_group g) override;
};
