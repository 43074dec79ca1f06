// Building token values in tests. Each function hands out a new token that the caller owns; a tuple or set owns the
// elements it is given.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "netio/pn_token.h"

namespace test_tokens {

inline PNToken* num(int32_t n) { return PNToken::new_number(n); }
inline PNToken* simple(PNToken::Token_type k) { return new PNToken(k); }
inline PNToken* coll(PNToken::Token_type k, std::initializer_list<PNToken*> elems) {
  PNToken* t = new PNToken(k);
  for (PNToken* e : elems) t->elements().append(e);
  return t;
}
inline PNToken* tuple(std::initializer_list<PNToken*> e) { return coll(PNToken::TOK_TUPLE, e); }
inline PNToken* set(std::initializer_list<PNToken*> e) { return coll(PNToken::TOK_SET, e); }

}  // namespace test_tokens
