// Cardinality constraints: at most one of a set of literals (card1 here; at most k is
// ArithmeticFactory::add_Counter_LEn). The clauses go to the caller's group; fresh ladder variables
// belong to the solver.
#pragma once

#include "sat/sat_types.h"

class SAT_solver;

// At most one literal of the set is true; constants, repeats and complementary pairs are folded
// first, up to six remaining literals are encoded pairwise, more by a ladder of fresh variables.
// The set is sorted in place and may be shortened; the caller does not use it afterwards.
void card1(SAT_solver& solver, lit_set& set, clause_group g);
