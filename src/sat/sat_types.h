// The vocabulary of every SAT formula: variables, literals (twice the variable plus a sign bit),
// clause groups and literal sets. All are plain 32-bit values; a lit_set owns its storage block.
// The constants are constant-initialised, so static initialisers elsewhere may use them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/dyn_arr.h"

class literal;

// A back-end variable number (the clause-group back end counts from 0, zChaff from 1).
class variable {
 public:
  static const variable VARIABLE_UNINITIALIZED;  // no variable; end of a variable iterator
  static const variable VARIABLE_CONST;          // the variable of the two constant literals

  variable() = default;
  constexpr variable(uint32_t n) : v(n) {}
  variable(literal) = delete;  // a literal's variable is literal::var()
  constexpr operator uint32_t() const { return v; }

 private:
  uint32_t v;
};

inline constexpr variable variable::VARIABLE_UNINITIALIZED{0x7FFFFFFFu};
inline constexpr variable variable::VARIABLE_CONST{0x7FFFFFFEu};

// 2 * variable + sign, sign 1 for the negative literal. Literals compare as unsigned numbers, so
// FALSE < TRUE < UNINITIALIZED and the three sort after every real literal.
class literal {
 public:
  static const literal LITERAL_UNINITIALIZED;  // no literal yet
  static const literal LITERAL_TRUE;           // negative literal of VARIABLE_CONST
  static const literal LITERAL_FALSE;          // positive literal of VARIABLE_CONST

  literal() = default;
  constexpr literal(uint32_t n) : l(n) {}
  literal(variable) = delete;  // say positive_literal(v) or literal(v, sign)
  constexpr literal(variable v, bool negative) : l(2 * uint32_t(v) + (negative ? 1u : 0u)) {}
  constexpr operator uint32_t() const { return l; }

  constexpr literal operator~() const { return literal(l ^ 1u); }
  constexpr variable var() const { return variable(l >> 1); }
  constexpr bool sign() const { return l & 1u; }
  // TRUE or FALSE.
  constexpr bool is_const() const { return l + 4u < 2u; }

 private:
  uint32_t l;
};

inline constexpr literal literal::LITERAL_UNINITIALIZED{0xFFFFFFFEu};
inline constexpr literal literal::LITERAL_TRUE{0xFFFFFFFDu};
inline constexpr literal literal::LITERAL_FALSE{0xFFFFFFFCu};

inline constexpr literal positive_literal(variable v) { return literal(v, false); }
inline constexpr literal negative_literal(variable v) { return literal(v, true); }

// The identifier of a set of clauses that are removed together, handed out by a back end.
class clause_group {
 public:
  static const clause_group CLAUSE_GROUP_UNINITIALIZED;  // no group; a deleted slot
  static const clause_group CLAUSE_GROUP_PERSISTENT;     // clauses that are never removed

  clause_group() = default;
  constexpr clause_group(int32_t n) : g(n) {}
  constexpr operator int32_t() const { return g; }

 private:
  int32_t g;
};

inline constexpr clause_group clause_group::CLAUSE_GROUP_UNINITIALIZED{-1};
inline constexpr clause_group clause_group::CLAUSE_GROUP_PERSISTENT{-2};

template <>
struct std::hash<variable> {
  size_t operator()(variable v) const { return std::hash<uint32_t>()(v); }
};
template <>
struct std::hash<literal> {
  size_t operator()(literal l) const { return std::hash<uint32_t>()(l); }
};
template <>
struct std::hash<clause_group> {
  size_t operator()(clause_group g) const { return std::hash<int32_t>()(g); }
};

// A clause, a set of literals, the digits of a binary number (least significant first) or a
// vector of fresh literals.
class lit_set : public dyn_arr<literal> {
 public:
  lit_set() = default;
  // Room for n literals; no block when n is 0.
  explicit lit_set(unsigned n) : dyn_arr<literal>(n) {}
  lit_set(const literal* src, unsigned n) : dyn_arr<literal>(src, n) {}
  lit_set(const lit_set&) = default;
  lit_set(lit_set&&) = default;
  lit_set& operator=(const lit_set&) = default;
  lit_set& operator=(lit_set&&) = default;

  // Rewrites the set as a clause: sorted, duplicates and FALSE removed. True when the clause is
  // a tautology (TRUE or a complementary pair) and must be dropped; the set is then empty. False
  // with an empty set is the empty clause. A set holding an uninitialised literal is refused
  // with an Error and dropped like a tautology, so that it never reaches a back end.
  bool normalize_clause();
  // The literals separated by blanks: variable numbers, "'" after a negative literal.
  std::string to_str() const;
};

// The fold of normalize_clause on an array: lits[0..n) is rewritten in place and n updated.
bool normalize_literals(literal* lits, unsigned& n);

// True when the literal stands for no variable: LITERAL_UNINITIALIZED or its negation.
inline bool is_uninitialized(literal l) { return l.var() == variable::VARIABLE_UNINITIALIZED; }
