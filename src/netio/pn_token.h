// PNToken: the value of one token in a place's marking (plain token, Boolean, number, tuple,
// set), with deep copy, printing, a total order and a hash. A tuple or set token owns its element
// array and every element in it; a place owns the tokens of its markings. PNToken::dot lives for
// the whole process and is never deleted by anyone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/dyn_arr.h"

class PNToken {
 public:
  // Kind codes; a kind outside 0..6 can be stored but only copy() and the order look at it.
  enum Token_type : int32_t {
    TOK_ERROR = 0,  // the result of a failed evaluation
    TOK_DOT = 1,    // the plain token
    TOK_FALSE = 2,
    TOK_TRUE = 3,
    TOK_NUMBER = 4,
    TOK_TUPLE = 5,
    TOK_SET = 6,
  };
  typedef dyn_arr<PNToken*> elements_t;

  // Kind 4 carries a signed 32-bit number; kinds 5 and 6 carry their owned element array. The
  // two share the storage, which is wide enough for a pointer.
  union token_value {
    int32_t number;
    elements_t* elems;
  };

  Token_type kind;
  token_value value;

  // Kinds 5 and 6 get an empty element array; for kind 4 the creator sets value.number. A plain
  // kind is constant-initialised, so PNToken::dot is ready before any other static initialiser.
  constexpr explicit PNToken(Token_type k) : kind(k) {
    value.elems = nullptr;
    if (is_collection()) value.elems = new elements_t();
  }
  ~PNToken();
  PNToken(const PNToken&) = delete;
  PNToken& operator=(const PNToken&) = delete;

  // A new token of kind 4.
  static PNToken* new_number(int32_t n);

  constexpr bool is_collection() const { return kind == TOK_TUPLE || kind == TOK_SET; }
  // The element array of a tuple or set.
  elements_t& elements() { return *value.elems; }
  const elements_t& elements() const { return *value.elems; }

  // A new deep copy (owned by the caller), or null for a kind outside 0..6.
  PNToken* copy() const;
  // "error", "dot", "ff", "tt", the number, "(a,b)" or "{a,b}".
  std::string print() const;

  // -2 when either side is null (also nested), else -1, 0 or 1.
  static int compare_pn_tokens(const PNToken* a, const PNToken* b);
  // Sorts arr and makes it a set of distinct values, deleting the tokens dropped as duplicates;
  // false (array sorted, nothing deleted) when a null token shows up.
  static bool canonize_set(elements_t& arr);

  uint32_t hash() const;

  static PNToken dot;
};

// Token order for the heap sorts and sorted-set operations: compare_pn_tokens negative.
struct cmp_tok {
  static bool less(const PNToken* a, const PNToken* b) { return PNToken::compare_pn_tokens(a, b) < 0; }
  static bool eq(const PNToken* a, const PNToken* b) { return PNToken::compare_pn_tokens(a, b) == 0; }
};
// The same order, kept under its own name for the sort of canonize_set.
struct cmp_tok_dodgy {
  static bool less(const PNToken* a, const PNToken* b) { return PNToken::compare_pn_tokens(a, b) < 0; }
  static bool eq(const PNToken* a, const PNToken* b) { return PNToken::compare_pn_tokens(a, b) == 0; }
};

template <>
struct std::hash<PNToken> {
  size_t operator()(const PNToken& t) const { return t.hash(); }
};
