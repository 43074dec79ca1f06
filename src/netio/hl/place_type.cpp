/*
 * Builds, frees and tests place types. Each builder fills the payload of a fresh node and takes
 * ownership of its arguments, and the destructor frees the payload according to the kind. is_in
 * answers in three ways, 1, 0 or -1 for open; join_any combines alternatives, where one 1
 * suffices, and all_in combines components or elements, where one 0 decides.
 */
#include "netio/hl/place_type.h"

// Both payloads start null, so freeing a type whose creator set nothing deletes nothing.
TPlace_type_expr::TPlace_type_expr(Type_kind k) : kind(k) {
  first.list = nullptr;
  second.list = nullptr;
  if (k == PT_ENUM || k == PT_PRODUCT) first.list = new list_t();
}

TPlace_type_expr::~TPlace_type_expr() {
  switch (kind) {
    case PT_SINGLE: delete first.token; break;
    case PT_RANGE:
      delete first.token;
      delete second.token;
      break;
    case PT_ENUM:
    case PT_PRODUCT:
      if (first.list)
        for (TPlace_type_expr* t : *first.list) delete t;
      delete first.list;
      break;
    case PT_SET_OF: delete first.type; break;
    case PT_UNION:
      delete first.type;
      delete second.type;
      break;
    default: break;
  }
}

TPlace_type_expr* TPlace_type_expr::single(PNToken* value) {
  TPlace_type_expr* t = new TPlace_type_expr(PT_SINGLE);
  t->first.token = value;
  return t;
}

TPlace_type_expr* TPlace_type_expr::range(PNToken* low, PNToken* high) {
  TPlace_type_expr* t = new TPlace_type_expr(PT_RANGE);
  t->first.token = low;
  t->second.token = high;
  return t;
}

TPlace_type_expr* TPlace_type_expr::set_of(TPlace_type_expr* element) {
  TPlace_type_expr* t = new TPlace_type_expr(PT_SET_OF);
  t->first.type = element;
  return t;
}

TPlace_type_expr* TPlace_type_expr::union_of(TPlace_type_expr* a, TPlace_type_expr* b) {
  TPlace_type_expr* t = new TPlace_type_expr(PT_UNION);
  t->first.type = a;
  t->second.type = b;
  return t;
}

// Joins membership answers: a definite 1 wins; otherwise an open answer stays open.
static int join_any(int acc, int r) { return acc == 1 || r == 1 ? 1 : (acc == -1 || r == -1 ? -1 : 0); }

// Every element must belong: the first 0 decides; otherwise open if any answer was open.
static int all_in(const PNToken::elements_t& elems, const TPlace_type_expr* const* types, bool same_type) {
  bool open = false;
  for (unsigned i = 0; i < elems.size(); ++i) {
    const TPlace_type_expr* ty = same_type ? types[0] : types[i];
    int r = ty ? ty->is_in(elems[i]) : -1;
    if (r == 0) return 0;
    if (r < 0) open = true;
  }
  return open ? -1 : 1;
}

int TPlace_type_expr::is_in(const PNToken* token) const {
  switch (kind) {
    case PT_ANY: return 1;
    case PT_SINGLE: {
      if (!token || !first.token) return -1;
      int c = PNToken::compare_pn_tokens(token, first.token);
      // A -2 from compare_pn_tokens is taken as open.
      return c == 0 ? 1 : (c == -2 ? -1 : 0);
    }
    case PT_RANGE: {
      if (!token || !first.token) return -1;
      int c = PNToken::compare_pn_tokens(token, first.token);
      if (c == -2) return -1;
      // A token below the low bound is out before the high bound is read, so a missing high bound
      // matters only above low.
      if (c < 0) return 0;
      if (!second.token) return -1;
      c = PNToken::compare_pn_tokens(token, second.token);
      if (c == -2) return -1;
      return c > 0 ? 0 : 1;
    }
    case PT_ENUM: {
      int acc = 0;
      for (const TPlace_type_expr* alt : *first.list) {
        acc = join_any(acc, alt ? alt->is_in(token) : -1);
        if (acc == 1) return 1;
      }
      // An empty list of alternatives gives 0.
      return acc;
    }
    case PT_PRODUCT:
      if (!token) return -1;
      // A wrong arity decides 0 before any component is tested.
      if (token->kind != PNToken::TOK_TUPLE || token->elements().size() != first.list->size()) return 0;
      return all_in(token->elements(), first.list->data(), false);
    case PT_SET_OF:
      if (!token) return -1;
      if (token->kind != PNToken::TOK_SET) return 0;
      // The address of the single element type serves as a one-entry array.
      return all_in(token->elements(), &first.type, true);
    case PT_UNION: {
      // An open answer of one side stays open unless the other side says 1.
      int a = first.type ? first.type->is_in(token) : -1;
      if (a == 1) return 1;
      return join_any(a, second.type ? second.type->is_in(token) : -1);
    }
  }
  return 0;
}
