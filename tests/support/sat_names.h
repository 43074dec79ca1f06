// Short names for the tests that write clauses and literals by hand: the constant literals, the
// persistent clause group, the two literals of a variable, a literal set as a vector; and the
// solver kinds a test runs on.
#pragma once

#include <vector>

#include "sat/sat_types.h"

inline constexpr literal T = literal::LITERAL_TRUE, F = literal::LITERAL_FALSE, U = literal::LITERAL_UNINITIALIZED;
inline constexpr clause_group P = clause_group::CLAUSE_GROUP_PERSISTENT;

inline constexpr literal pos(variable v) { return positive_literal(v); }
inline constexpr literal neg(variable v) { return negative_literal(v); }

inline std::vector<literal> as_vector(const lit_set& s) { return std::vector<literal>(s.begin(), s.end()); }

inline constexpr unsigned kinds[] = {0, 1};  // zChaff and the default back end
