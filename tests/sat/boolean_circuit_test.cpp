/*
 * Checks BooleanCircuit first on its own and then attached to a SAT_solver. On its own, a gate
 * added with add_circuit_substructure_gate is moved into the circuit only the first time its
 * output is defined, and constants and buffers are never recorded. Primary outputs are kept
 * without duplicates, and deleting a clause group drops only that group's definitions. Attached to
 * a solver, it records what emit and the arithmetic cells produce, and the variables of clauses
 * added through the solver. It also follows the solver's group deletion and reset, and keeps each
 * output's phase after normalisation.
 */
#include "sat/boolean_circuit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gate_oracle.h"
#include "sat/arith_cells.h"
#include "sat/sat_solver.h"

using namespace gate_oracle;
typedef Gate G;

namespace {

// Output variables in the order definitions() yields them, so the tests check both which outputs
// are defined and their insertion order.
std::vector<uint32_t> outputs_of(const BooleanCircuit& c) {
  std::vector<uint32_t> v;
  for (const auto& d : c.definitions()) v.push_back(uint32_t(d.output));
  return v;
}

}  // namespace

TEST(BooleanCircuit, TakesOverRealGatesOnceAndDropsThemByGroup) {
  BooleanCircuit c;
  const literal x[5] = {pos(0), pos(1), pos(2), pos(3), pos(4)};
  Gate list_gate;
  list_gate.set_inputs(G::GATE_OR, x, 5);
  const literal* block = list_gate.list;
  c.add_circuit_substructure_gate(10, 1, list_gate);
  EXPECT_EQ(list_gate.type, 0u);  // moved into the circuit
  ASSERT_NE(c.gate_of(10), nullptr);
  EXPECT_EQ(c.gate_of(10)->list, block);

  Gate second(G::type_word(G::GATE_XOR, 2), pos(0), pos(1));
  c.add_circuit_substructure_gate(10, 2, second);  // the first definition stays
  // A rejected second definition leaves the caller's gate untouched, so only an accepted gate is
  // moved from.
  EXPECT_EQ(second.type, G::type_word(G::GATE_XOR, 2));
  EXPECT_EQ(c.gate_of(10)->type, G::type_word(G::GATE_OR, G::ARITY_LIST));
  EXPECT_EQ(c.definition_of(10)->group, clause_group(1));

  Gate constant, buffer(G::type_word(G::GATE_BUFFER, 1), pos(3));
  c.add_circuit_substructure_gate(11, 1, constant);
  c.add_circuit_substructure_gate(12, 1, buffer);
  // The buffer keeps its type word, so it was not taken over either; with the two null lookups
  // below this shows neither a default gate nor a buffer is recorded.
  EXPECT_EQ(buffer.type, 9u);
  EXPECT_EQ(c.gate_of(11), nullptr);
  EXPECT_EQ(c.gate_of(12), nullptr);

  // Output 14 goes to group 1 and outputs 13 and 15 to group 2, so deleting group 1 later removes
  // 10 and 14 and leaves 13 and 15.
  for (uint32_t v : {13u, 14u, 15u}) {
    Gate g(G::type_word(G::GATE_MAJ, 3), pos(0), pos(1), pos(2));
    c.add_circuit_substructure_gate(v, v == 14 ? 1 : 2, g);
  }
  c.update_circuit_primary_outputs(10);
  c.update_circuit_primary_outputs(13);
  c.update_circuit_primary_outputs(13);
  EXPECT_EQ(outputs_of(c), (std::vector<uint32_t>{10, 13, 14, 15}));

  c.delete_clause_group(1);
  EXPECT_EQ(outputs_of(c), (std::vector<uint32_t>{13, 15}));
  EXPECT_EQ(c.gate_of(10), nullptr);
  EXPECT_EQ(c.definition_of(15)->output, variable(15));
  // Group deletion keeps primary outputs even when their definition is gone; only clear_tables
  // drops them.
  EXPECT_TRUE(c.is_primary_output(10));
  EXPECT_EQ(c.get_primary_outputs().size(), 2u);

  c.clear_tables();
  EXPECT_TRUE(c.definitions().empty());
  EXPECT_FALSE(c.is_primary_output(13));
  EXPECT_EQ(c.gate_of(13), nullptr);
}

// A circuit attached to a solver records the gates emitted into it, their groups and the
// variables of clauses added through the solver, and follows the solver's group deletion and
// reset.
TEST(BooleanCircuit, FollowsTheSolver) {
  SAT_solver solver(1, false, false);
  solver.circuit = std::make_unique<BooleanCircuit>();
  BooleanCircuit& c = *circuit_of(solver);
  const clause_group g1 = solver.groups[1], g2 = solver.groups[2];
  literal a = solver.new_literal(false), b = solver.new_literal(false), d = solver.new_literal(false);

  // An AND is normalised to an OR of the complemented inputs, recorded under that OR, and the
  // output literal is returned negated.
  literal and_ab = Gate(G::type_word(G::GATE_AND, 2), a, b).emit(solver, g1, G::PHASE_BOTH);
  EXPECT_TRUE(and_ab.sign());  // an OR of complements, negated
  const Gate* rec = c.gate_of(and_ab.var());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->type, G::type_word(G::GATE_OR, 2));
  EXPECT_EQ(inputs_of(*rec), (std::vector<literal>{~a, ~b}));
  EXPECT_EQ(Gate(G::type_word(G::GATE_OR, 2), a, F).emit(solver, g1, G::PHASE_BOTH), a);  // a buffer
  literal sum, carry;
  add_HalfAdderCell(solver, a, d, sum, carry, g2);
  ASSERT_NE(c.gate_of(sum.var()), nullptr);
  EXPECT_EQ(c.gate_of(carry.var())->type, G::type_word(G::GATE_AND, 2));
  // The OR with F folded to a and added nothing, so the three definitions are and_ab and the half
  // adder's sum and carry.
  EXPECT_EQ(c.definitions().size(), 3u);

  solver.add_clause(and_ab, ~d, g1);
  solver.add_clause(a, literal::LITERAL_TRUE, g1);  // dropped: enters nothing
  EXPECT_TRUE(c.is_primary_output(and_ab.var()));
  EXPECT_TRUE(c.is_primary_output(d.var()));
  EXPECT_FALSE(c.is_primary_output(a.var()));

  // Deleting g2 removes the half adder's two definitions but keeps d as a primary output, which a
  // g1 clause made.
  solver.delete_clause_group(g2);
  EXPECT_EQ(c.definitions().size(), 1u);
  EXPECT_NE(c.gate_of(and_ab.var()), nullptr);
  EXPECT_TRUE(c.is_primary_output(d.var()));

  solver.reset();
  EXPECT_EQ(circuit_of(solver), &c);
  EXPECT_TRUE(c.definitions().empty());
  EXPECT_TRUE(c.get_primary_outputs().empty());
}

// The circuit keeps the phase the clauses of each output variable were emitted in: the caller's,
// complemented when normalising negated the gate.
TEST(BooleanCircuit, RecordsThePhaseOfTheOutputVariable) {
  SAT_solver solver(1, false, false);
  solver.circuit = std::make_unique<BooleanCircuit>();
  BooleanCircuit& c = *circuit_of(solver);
  const clause_group g = solver.groups[1];
  literal a = solver.new_literal(false), b = solver.new_literal(false);
  struct emission {
    G::TGateType kind;
    G::PHASE asked, recorded;
  };
  const emission cases[] = {
      {G::GATE_OR, G::PHASE_POSITIVE, G::PHASE_POSITIVE},  {G::GATE_OR, G::PHASE_NEGATIVE, G::PHASE_NEGATIVE},
      {G::GATE_AND, G::PHASE_POSITIVE, G::PHASE_NEGATIVE}, {G::GATE_AND, G::PHASE_NEGATIVE, G::PHASE_POSITIVE},
      {G::GATE_XOR, G::PHASE_BOTH, G::PHASE_BOTH},
  };
  for (const emission& e : cases) {
    // AND cases record the opposite of the asked phase because normalising negated the gate; OR
    // and XOR record the phase as asked.
    literal o = Gate(G::type_word(e.kind, 2), a, b).emit(solver, g, e.asked);
    ASSERT_NE(c.definition_of(o.var()), nullptr);
    EXPECT_EQ(c.definition_of(o.var())->phase, e.recorded) << "kind " << e.kind << ", phase " << e.asked;
  }
}
