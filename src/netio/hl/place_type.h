// TPlace_type_expr: the place type of a high-level place, the set of token values the place may
// hold, with its membership test. A type owns everything its payload points to (tokens, nested
// types, lists); a place owns its type, and type tests in guards only borrow it.
#pragma once

#include "core/dyn_arr.h"
#include "netio/pn_token.h"

class TPlace_type_expr {
 public:
  enum Type_kind : int {
    PT_ANY = 0,      // every token
    PT_SINGLE = 1,   // first.token: the one token equal to it
    PT_RANGE = 2,    // first.token .. second.token, both inclusive, in the token order
    PT_ENUM = 3,     // first.list: the union of the alternatives
    PT_PRODUCT = 4,  // first.list: tuples whose components lie in the component types
    PT_SET_OF = 5,   // first.type: sets whose elements all lie in the element type
    PT_UNION = 6,    // first.type, second.type: the union of the two
  };
  typedef dyn_arr<TPlace_type_expr*> list_t;

  union payload {
    PNToken* token;
    list_t* list;
    TPlace_type_expr* type;
  };

  Type_kind kind;
  payload first;
  payload second;

  // Kinds 3 and 4 get an empty list; every other payload starts null and is set by the creator.
  explicit TPlace_type_expr(Type_kind k);
  ~TPlace_type_expr();
  TPlace_type_expr(const TPlace_type_expr&) = delete;
  TPlace_type_expr& operator=(const TPlace_type_expr&) = delete;

  // Builders; each takes ownership of its arguments.
  static TPlace_type_expr* single(PNToken* value);
  static TPlace_type_expr* range(PNToken* low, PNToken* high);
  static TPlace_type_expr* set_of(TPlace_type_expr* element);
  static TPlace_type_expr* union_of(TPlace_type_expr* a, TPlace_type_expr* b);

  // 1 when the token (may be null) belongs to the type, 0 when it does not, -1 when a missing
  // token, element or constant leaves the answer open.
  int is_in(const PNToken* token) const;
};
