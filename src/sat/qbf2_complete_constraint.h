// The 2QBF solvers whose blocking clause asks the next universal assignment to falsify, under the
// existential part of ESAT's model, every universal literal of at least one clause that the model
// satisfies only through universal literals. Each such clause gives one literal: a USAT literal
// standing for the NOR of its universal literals, shared by clauses with the same list.
// QBF2_solver_universal_circuit first copies into USAT the part of ESAT's gate circuit that
// depends on universal variables, the existential signals replaced by their values, so that
// clauses over gate outputs can be expressed too; a gate emitted one way only is no part of that
// circuit (its output is existential, its clauses are clauses like any other). Its prepare
// attaches the circuit to ESAT (ESAT then owns it) and done deletes it. The NOR and gate literals
// are defined in the group the solve adds to USAT and are forgotten at the start of every solve.
// The caches own their keys.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/bit_array.h"
#include "sat/gate.h"
#include "sat/qbf2_solver.h"

// h := 12345, then for each literal from the last to the first
// h := h ^ (h * 64 + h / 4 + literal + 0x9E3779B9), in unsigned 32-bit arithmetic.
uint32_t literal_list_hash(const literal* lits, unsigned n);

struct literal_list_hasher {
  size_t operator()(const lit_set& s) const { return literal_list_hash(s.data(), s.size()); }
};
struct literal_list_equal {
  bool operator()(const lit_set& a, const lit_set& b) const;
};
// Gates by content: the list hash of the inputs with one more step for the kind.
struct gate_content_hasher {
  size_t operator()(const Gate& g) const;
};
struct gate_content_equal {
  bool operator()(const Gate& a, const Gate& b) const;
};

class QBF2_solver_complete_constraint : public QBF2_solver {
 public:
  QBF2_solver_complete_constraint(SAT_solver* esat, SAT_solver* usat) : QBF2_solver(esat, usat) {}
  ~QBF2_solver_complete_constraint() override;

  // The base steps and ESAT's clauses as they stand before the first round; the NOR literals of
  // an earlier solve are forgotten (their clauses went with that solve's group).
  void initialise() override;
  void generate_USAT_constraint(clause_group g) override { generate_complete_constraint(g); }
  void reset() override;

  // The blocking clause over the universal variables themselves, in group g of USAT.
  void generate_complete_constraint(clause_group g);

  std::unordered_map<lit_set, literal, literal_list_hasher, literal_list_equal> nor_cache;
  lit_set blocking_clause;  // being built
  lit_set scratch;          // the USAT literals collected from one clause

 protected:
  // The literal f standing for "no literal of scratch is true": found in nor_cache, or a fresh
  // USAT literal G with (G | ~l) for each l of scratch in group g, and with defined_both_ways
  // also (l1 | ... | lk | ~G); f is ~G.
  literal nor_literal(clause_group g, bool defined_both_ways);
  // Normalises blocking_clause and adds it to group g of USAT (a tautology adds nothing).
  void add_blocking_clause(clause_group g);

  lit_set esat_clauses;  // ESAT's clauses at initialise, as records
};

class QBF2_solver_universal_circuit : public QBF2_solver_complete_constraint {
 public:
  QBF2_solver_universal_circuit(SAT_solver* esat, SAT_solver* usat)
      : QBF2_solver_complete_constraint(esat, usat) {}
  ~QBF2_solver_universal_circuit() override;

  // The complete-constraint steps, the gate copies of an earlier solve forgotten, then
  // initialise_universal_circuit.
  void initialise() override;
  // Copies the circuit into group g of USAT, adds the blocking clause over it, and takes the
  // copies out of uvars again, so that only universal values are transferred to ESAT.
  void generate_USAT_constraint(clause_group g) override;
  void reset() override;
  void prepare() override;
  void done() override;

  // circuit_vars, in_circuit, feeds_one_way and the size of negated, from uvars and ESAT's
  // circuit.
  void initialise_universal_circuit();
  // A USAT copy of every gate output in circuit_vars, in group g.
  void instantiate_new_circuit(clause_group g);
  // The USAT copy of the gate of v (a gate output of ESAT's circuit), its inputs' copies first;
  // inputs outside the circuit are replaced by their values in ESAT's model.
  void instantiate_new_gate(variable v, clause_group g);
  // The blocking clause over universal variables and gate outputs, in group g of USAT.
  void generate_universal_circuit_constraint(clause_group g);

  // The universal variables ascending, then the output of every gate emitted both ways; the
  // output of a gate emitted one way only is existential.
  dyn_arr<variable> circuit_vars;
  BitArray in_circuit;     // by ESAT variable: in circuit_vars
  BitArray feeds_one_way;  // by ESAT variable in circuit_vars: an input of a gate emitted one way
  std::unordered_map<Gate, literal, gate_content_hasher, gate_content_equal> gate_cache;
  BitArray negated;  // by gate output: its copy is the negation of uvars[v] (of a constant: true)

 private:
  bool is_gate_output(variable v) const;
  bool circuit_signal(variable v) const { return v < in_circuit.size() && in_circuit.test(v); }
  bool negation_of(variable v) const { return v < negated.size() && negated.test(v); }
  // uvars entries of gate outputs back to uninitialised.
  void forget_gate_copies();
};
