// Boolean functions as SAT formulas of a solver facade: a cover as clauses or as a circuit of
// AND and OR gates, a BDD as a circuit of if-then-else gates. Cover variable i is lits[i]; a BDD
// variable is lits at its index. The gates are emitted and recorded as every circuit builder
// does (Gate::emit); the clauses and gates belong to group g.
#pragma once

#include "sat/bdd_intf.h"
#include "sat/cover.h"
#include "sat/sat_solver.h"

// One clause per cube, of its literals in variable order (value 1 the literal, value 0 its
// complement); the cover is read as a conjunction of clauses. A cube of don't cares only adds
// the empty clause.
void add_clauses(SAT_solver& solver, const Cover& cover, const lit_set& lits, clause_group g);
// A literal equivalent to the sum of the cover's products: FALSE for no cube, TRUE when a cube
// has no literal.
literal add_DNF(SAT_solver& solver, const Cover& cover, const lit_set& lits, clause_group g);
// A literal equivalent to f, one gate per node.
literal add_BDD(SAT_solver& solver, bdd_manager& m, BDD f, const lit_set& lits, clause_group g);
