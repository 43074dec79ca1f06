/*
 * Turns covers and BDDs into solver clauses and gates. add_clauses reads each cube as a clause.
 * add_DNF builds one AND gate per cube and one OR gate over them. add_BDD emits one if-then-else
 * gate per node, from the deepest level up, and keys each gate by its node, so a shared node gets
 * a single literal.
 */
#include "sat/cover_sat.h"

#include <unordered_map>

#include "sat/cover_bdd.h"
#include "sat/gate.h"

namespace {

// The cube's literals over lits in variable order: value 1 gives lits[i], value 0 its complement.
void cube_literals(const BoolCube& cube, unsigned n, const lit_set& lits, lit_set& out) {
  out.clear();
  for (unsigned i = 0; i < n; ++i) {
    unsigned state = cube.get_var(i);
    if (state != BoolCube::CUBE_DONT_CARE) out.append(state == BoolCube::CUBE_VALUE_1 ? lits[i] : ~lits[i]);
  }
}

literal emit_gate(SAT_solver& solver, Gate::TGateType kind, const lit_set& inputs, clause_group g) {
  Gate gate;
  gate.set_inputs(kind, inputs.data(), inputs.size());
  return gate.emit(solver, g, Gate::PHASE_BOTH);
}

}  // namespace

void add_clauses(SAT_solver& solver, const Cover& cover, const lit_set& lits, clause_group g) {
  if (cover.num_cubes() == 0) return;
  // The clause length comes from the first cube; every cube of a cover has the cover's number of
  // variables.
  const unsigned n = cover[0].num_vars();
  lit_set clause(n);
  for (unsigned k = 0; k < cover.num_cubes(); ++k) {
    cube_literals(cover[k], n, lits, clause);
    solver.add_clause(clause, g);
  }
}

literal add_DNF(SAT_solver& solver, const Cover& cover, const lit_set& lits, clause_group g) {
  lit_set products(cover.num_cubes()), inputs;
  for (unsigned k = 0; k < cover.num_cubes(); ++k) {
    cube_literals(cover[k], cover[k].num_vars(), lits, inputs);
    products.append(emit_gate(solver, Gate::GATE_AND, inputs, g));
  }
  return emit_gate(solver, Gate::GATE_OR, products, g);
}

literal add_BDD(SAT_solver& solver, bdd_manager& m, BDD f, const lit_set& lits, clause_group g) {
  if (bdd_manager::is_const(f)) return f == bdd_manager::one() ? literal::LITERAL_TRUE : literal::LITERAL_FALSE;
  dyn_arr<BDD> nodes = collect_bdd_nodes(m, f);
  while (bdd_manager::is_const(nodes.last())) nodes.pop();
  std::unordered_map<BDD, literal> lit_of;
  auto child = [&](BDD c) {
    if (bdd_manager::is_const(c)) return c == bdd_manager::one() ? literal::LITERAL_TRUE : literal::LITERAL_FALSE;
    return lit_of.at(c);
  };
  // From the deepest level up, so that children come before their parents.
  for (unsigned k = nodes.size(); k-- > 0;) {
    BDD v = nodes[k];
    // The operands are the literal of the node's variable, then the else child's literal, then the
    // then child's literal.
    Gate ite(Gate::type_word(Gate::GATE_ITE, 3), lits[bdd_manager::index(v)],
             child(bdd_manager::else_child(v)), child(bdd_manager::then_child(v)));
    lit_of[v] = ite.emit(solver, g, Gate::PHASE_BOTH);
  }
  // f is the top node, so it was emitted last and is in the map.
  return lit_of.at(f);
}
