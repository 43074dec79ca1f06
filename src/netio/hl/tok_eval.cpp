// Evaluation of token expressions under a binding, with the exact 32-bit arithmetic, and the set
// tests and operations it uses. Every value obtained and not returned is released here.
#include <cstdint>
#include <memory>

#include "netio/hl/tok_expr.h"

namespace {

typedef std::unique_ptr<PNToken> tok_ptr;
typedef PNToken::elements_t token_list;

PNToken* eval(const Token_expr* e, Token_binding binding) { return e ? e->value(binding) : nullptr; }

// Results are three-way: a token, null for no value, or this error token for a wrong kind, a zero
// divisor or an out-of-range number.
PNToken* error_token() { return new PNToken(PNToken::TOK_ERROR); }
PNToken* truth(bool b) { return new PNToken(b ? PNToken::TOK_TRUE : PNToken::TOK_FALSE); }

// Does not check for null; callers test first.
bool is_truth(const PNToken* t) { return t->kind == PNToken::TOK_TRUE || t->kind == PNToken::TOK_FALSE; }
bool is_set(const PNToken* t) { return t->kind == PNToken::TOK_SET; }
bool is_pair(const PNToken* t) { return t && t->kind == PNToken::TOK_TUPLE && t->elements().size() == 2; }

// "tt" and "ff" exchanged; "error" and no value stay.
PNToken* negated(PNToken* t) {
  // Changes the token in place and returns it, so ownership passes straight through.
  if (t && is_truth(t)) t->kind = t->kind == PNToken::TOK_TRUE ? PNToken::TOK_FALSE : PNToken::TOK_TRUE;
  return t;
}

// Takes element i out of a tuple or set, leaving null in its place.
PNToken* take_element(PNToken* t, unsigned i) {
  // The caller owns the returned element.
  PNToken* e = t->elements()[i];
  t->elements()[i] = nullptr;
  return e;
}

// A set token of the given elements, made canonical; null (and everything released) when an
// element is missing.
PNToken* canonical_set(PNToken* set) {
  if (PNToken::canonize_set(set->elements())) return set;
  delete set;
  return nullptr;
}

// A 64-bit exact result as a number, or "error" outside the 32-bit signed range.
PNToken* number_or_error(int64_t v) {
  // Operands are 32-bit, so sum, difference and product are exact in 64 bits: 2147483647 + 1 and
  // -2147483648 / -1 both give 2147483648, hence error.
  if (v < INT32_MIN || v > INT32_MAX) return error_token();
  return PNToken::new_number(int32_t(v));
}

PNToken* arithmetic(int k, int64_t l, int64_t r) {
  switch (k) {
    case Token_expr::TE_LT: return truth(l < r);
    case Token_expr::TE_LE: return truth(l <= r);
    case Token_expr::TE_GT: return truth(l > r);
    case Token_expr::TE_GE: return truth(l >= r);
    case Token_expr::TE_ADD: return number_or_error(l + r);
    case Token_expr::TE_SUB: return number_or_error(l - r);
    case Token_expr::TE_MUL: return number_or_error(l * r);
    case Token_expr::TE_DIV: return r ? number_or_error(l / r) : error_token();
    // Division truncates, so the remainder takes the sign of l: -7 mod 2 = -7 - 2 * (-3) = -1. A
    // zero divisor gives error.
    case Token_expr::TE_MOD: return r ? number_or_error(l - r * (l / r)) : error_token();
  }
  return nullptr;
}

// Or (stop at "tt") and and (stop at "ff").
PNToken* logical(const Token_expr* e, Token_binding binding, PNToken::Token_type decisive) {
  // A left side with no value gives no value without evaluating the right. ff and e returns ff
  // without evaluating e; ff or e returns e's value, which must be a truth value or none.
  PNToken* l = eval(e->first.expr, binding);
  if (!l) return nullptr;
  if (!is_truth(l)) {
    delete l;
    return error_token();
  }
  if (l->kind == decisive) return l;
  delete l;
  PNToken* r = eval(e->second, binding);
  if (r && !is_truth(r)) {
    delete r;
    return error_token();
  }
  return r;
}

PNToken* equality(const Token_expr* e, Token_binding binding) {
  tok_ptr l(eval(e->first.expr, binding));
  tok_ptr r(eval(e->second, binding));
  // Both sides are evaluated before either is tested. A -2 from the comparison gives no value;
  // under TE_NEQ, c = 1 gives (false == false), so tt.
  if (!l || !r) return nullptr;
  int c = PNToken::compare_pn_tokens(l.get(), r.get());
  if (c == -2) return nullptr;
  return truth((c == 0) == (e->kind == Token_expr::TE_EQ));
}

PNToken* numeric(const Token_expr* e, Token_binding binding) {
  tok_ptr l(eval(e->first.expr, binding));
  if (!l) return nullptr;
  // The left side is checked before the right is evaluated, so a non-number on the left gives
  // error even when the right has no value.
  if (l->kind != PNToken::TOK_NUMBER) return error_token();
  tok_ptr r(eval(e->second, binding));
  if (!r) return nullptr;
  if (r->kind != PNToken::TOK_NUMBER) return error_token();
  return arithmetic(e->kind, l->value.number, r->value.number);
}

PNToken* negation(const Token_expr* e, Token_binding binding) {
  PNToken* v = eval(e->second, binding);
  if (!v) return nullptr;
  // -(-2147483648) does not fit in 32 bits, so it gives error.
  if (v->kind != PNToken::TOK_NUMBER || v->value.number == INT32_MIN) {
    delete v;
    return error_token();
  }
  v->value.number = -v->value.number;
  return v;
}

PNToken* project(const Token_expr* e, Token_binding binding) {
  tok_ptr v(eval(e->second, binding));
  if (!v) return nullptr;
  // Index 2 on the pair (a, b) gives error, since the size 2 is not above it.
  if (v->kind != PNToken::TOK_TUPLE || v->elements().size() <= e->first.index) return error_token();
  return take_element(v.get(), e->first.index);
}

// Domain (component 0) or range (component 1) of a set of pairs.
PNToken* relation_side(const Token_expr* e, Token_binding binding, unsigned component) {
  tok_ptr v(eval(e->second, binding));
  if (!v) return nullptr;
  if (!is_set(v.get())) return error_token();
  // Every element is checked before any is taken: a missing one gives no value, a non-pair gives
  // error.
  for (const PNToken* p : v->elements()) {
    if (!p) return nullptr;
    if (!is_pair(p)) return error_token();
  }
  PNToken* side = new PNToken(PNToken::TOK_SET);
  side->elements().reserve_bulk(v->elements().size());
  for (PNToken* p : v->elements()) side->elements().append(take_element(p, component));
  return canonical_set(side);
}

PNToken* apply(const Token_expr* e, Token_binding binding) {
  tok_ptr f(eval(e->first.expr, binding));
  if (!f) return nullptr;
  // f must be a non-empty set of pairs whose first components differ pairwise; missing pairs are
  // skipped in this check. f is checked before the argument is evaluated.
  if (!is_set(f.get()) || f->elements().empty()) return error_token();
  const token_list& pairs = f->elements();
  for (unsigned i = 0; i < pairs.size(); ++i) {
    if (!pairs[i]) continue;
    if (!is_pair(pairs[i])) return error_token();
    for (unsigned j = 0; j < i; ++j)
      if (pairs[j] && PNToken::compare_pn_tokens(pairs[j]->elements()[0], pairs[i]->elements()[0]) == 0)
        return error_token();  // not a function
  }
  tok_ptr arg(eval(e->second, binding));
  if (!arg) return nullptr;
  bool missing = false;
  for (PNToken* p : pairs) {
    // The first pair whose first component equals the argument gives its second. With no match, an
    // open comparison or a missing pair gives no value; otherwise the argument lies outside the
    // domain and gives error.
    int c = p ? PNToken::compare_pn_tokens(p->elements()[0], arg.get()) : -2;
    if (c == 0) return take_element(p, 1);
    if (c == -2) missing = true;
  }
  return missing ? nullptr : error_token();
}

PNToken* tuple_or_set(const Token_expr* e, Token_binding binding) {
  PNToken* t = new PNToken(e->kind == Token_expr::TE_TUPLE ? PNToken::TOK_TUPLE : PNToken::TOK_SET);
  t->elements().reserve_bulk(e->first.elems->size());
  // A tuple keeps a missing component; a set with one has no value.
  for (const Token_expr* x : *e->first.elems) t->elements().append(eval(x, binding));
  return e->kind == Token_expr::TE_TUPLE ? t : canonical_set(t);
}

// Evaluates a set operand: null for no value, and *bad set when it is no set.
PNToken* set_operand(const Token_expr* e, Token_binding binding, bool* bad) {
  // Three outcomes: a set; null with bad false for no value; or null with bad true, the value
  // freed, for a non-set.
  PNToken* v = eval(e, binding);
  *bad = v && !is_set(v);
  if (*bad) delete v;
  return *bad ? nullptr : v;
}

}  // namespace

// A match gives 1 even when other comparisons were open; -1 comes only when nothing matched and
// some comparison was open.
int Token_expr::is_member(const PNToken* token, const token_list& list) {
  bool missing = false;
  for (const PNToken* x : list) {
    int c = PNToken::compare_pn_tokens(token, x);
    if (c == 0) return 1;
    if (c == -2) missing = true;
  }
  return missing ? -1 : 0;
}

PNToken* Token_expr::compute_member(const Token_expr* element, const Token_expr* set, Token_binding binding) {
  bool bad;
  tok_ptr s(set_operand(set, binding, &bad));
  if (bad) return error_token();
  if (!s) return nullptr;
  // An empty set gives ff without evaluating the element.
  if (s->elements().empty()) return truth(false);
  tok_ptr x(eval(element, binding));
  int r = is_member(x.get(), s->elements());
  return r < 0 ? nullptr : truth(r == 1);
}

PNToken* Token_expr::compute_subset(bool strict, const Token_expr* left, const Token_expr* right,
                                    Token_binding binding) {
  bool bad;
  tok_ptr a(set_operand(left, binding, &bad));
  if (bad) return error_token();
  if (!a) return nullptr;
  // A non-strict test with empty A gives tt before B is evaluated. Sizes come next: A larger than
  // B, or equal in size under a strict test, gives ff without comparing elements, so strict {1, 2}
  // in {1, 2} is ff.
  if (a->elements().empty() && !strict) return truth(true);
  tok_ptr b(set_operand(right, binding, &bad));
  if (bad) return error_token();
  if (!b) return nullptr;
  unsigned na = a->elements().size(), nb = b->elements().size();
  if (nb < na || (strict && nb == na)) return truth(false);
  bool missing = false;
  for (const PNToken* x : a->elements()) {
    int r = is_member(x, b->elements());
    if (r == 0) return truth(false);
    if (r < 0) missing = true;
  }
  return missing ? nullptr : truth(true);
}

PNToken* Token_expr::compute_set_operation(unsigned char op, const Token_expr* left, const Token_expr* right,
                                           Token_binding binding) {
  // op 0 is union, 1 intersection and 2 difference, as value passes them; any other op gives no
  // value.
  if (op > 2) return nullptr;
  bool bad;
  tok_ptr a(set_operand(left, binding, &bad));
  if (bad) return error_token();
  if (!a) return nullptr;
  tok_ptr b(set_operand(right, binding, &bad));
  if (bad) return error_token();
  if (!b) return nullptr;

  // Split A, from its end, into the elements that are in B and those that are not.
  token_list& as = a->elements();
  token_list& bs = b->elements();
  token_list in, out;
  // Popping from the end reverses A's order, and reversing kept restores it; the loop leaves A's
  // list empty, ready to be rebuilt. Any open membership frees both parts and gives no value.
  while (!as.empty()) {
    tok_ptr x(as.pop());
    int r = is_member(x.get(), bs);
    if (r < 0) {
      for (PNToken* t : in) delete t;
      for (PNToken* t : out) delete t;
      return nullptr;
    }
    (r ? in : out).append(x.release());
  }
  // For A = {1, 2, 3} and B = {2, 4}: union drops 2 from A and merges {1, 3} with B's {2, 4} in
  // cmp_tok order; intersection keeps {2}; difference keeps {1, 3}.
  token_list& dropped = op == 0 || op == 2 ? in : out;
  for (PNToken* t : dropped) delete t;
  token_list& kept = op == 1 ? in : out;
  kept.reverse();
  if (op == 0) {
    as.merge<cmp_tok>(bs, kept);
    bs.clear();  // B's elements now belong to A
  } else {
    as.append(kept);
  }
  // A's token, now holding the result, is returned.
  return a.release();
}

PNToken* Token_expr::value(Token_binding binding) const {
  switch (kind) {
    case TE_BOUND: {
      // No binding or an empty slot gives no value; the copy leaves the binding untouched.
      const PNToken* t = binding ? binding[first.index] : nullptr;
      return t ? t->copy() : nullptr;
    }
    case TE_TYPE_TEST: {
      // A missing value is handed on: the type decides (the type of every token accepts it).
      if (!first.type) return nullptr;
      tok_ptr v(eval(second, binding));
      int r = first.type->is_in(v.get());
      return r < 0 ? nullptr : truth(r == 1);
    }
    case TE_ARITY: {
      tok_ptr v(eval(second, binding));
      if (!v) return nullptr;
      // A non-tuple gives ff, not error.
      return truth(v->kind == PNToken::TOK_TUPLE && v->elements().size() == first.index);
    }
    // A variable left unresolved has no value.
    case TE_VAR: return nullptr;
    case TE_CONST: return first.token ? first.token->copy() : nullptr;
    case TE_TUPLE:
    case TE_SET: return tuple_or_set(this, binding);
    case TE_PROJ: return project(this, binding);
    case TE_NEG: return negation(this, binding);
    case TE_NOT: {
      PNToken* v = eval(second, binding);
      if (v && !is_truth(v)) {
        delete v;
        return error_token();
      }
      return negated(v);
    }
    case TE_CARD: {
      tok_ptr v(eval(second, binding));
      if (!v) return nullptr;
      return is_set(v.get()) ? PNToken::new_number(int32_t(v->elements().size())) : error_token();
    }
    case TE_DOM: return relation_side(this, binding, 0);
    case TE_RAN: return relation_side(this, binding, 1);
    case TE_IF: {
      tok_ptr c(eval(first.expr, binding));
      if (!c) return nullptr;
      // Only the chosen branch is evaluated; a condition that is no truth value gives error.
      if (c->kind == PNToken::TOK_TRUE) return eval(second, binding);
      if (c->kind == PNToken::TOK_FALSE) return eval(third, binding);
      return error_token();
    }
    case TE_OR: return logical(this, binding, PNToken::TOK_TRUE);
    case TE_AND: return logical(this, binding, PNToken::TOK_FALSE);
    case TE_EQ:
    case TE_NEQ: return equality(this, binding);
    case TE_MEMBER: return compute_member(first.expr, second, binding);
    case TE_NMEMBER: return negated(compute_member(first.expr, second, binding));
    case TE_UNION: return compute_set_operation(0, first.expr, second, binding);
    case TE_INTERSECTION: return compute_set_operation(1, first.expr, second, binding);
    case TE_SETMINUS: return compute_set_operation(2, first.expr, second, binding);
    case TE_APPLY: return apply(this, binding);
    default: break;
  }
  // Relies on the numeric kinds TE_LT to TE_MOD lying next to each other in the enum.
  if (kind >= TE_LT && kind <= TE_MOD) return numeric(this, binding);
  if (kind >= TE_SUBSET && kind <= TE_NSUPSETEQ) {
    // Kinds 29..32 test first in second, 33..36 second in first; the pairs alternate between
    // strict and not strict, and each even kind negates.
    int k = kind - TE_SUBSET;
    // k = 3 is not strict, forward and negated, so not (first in second); k = 6 is not strict,
    // backward and not negated, so second in first.
    bool strict = (k % 4) < 2;
    bool forward = k < 4;
    PNToken* r = forward ? compute_subset(strict, first.expr, second, binding)
                         : compute_subset(strict, second, first.expr, binding);
    return k % 2 ? negated(r) : r;
  }
  // Any other kind gives no value.
  return nullptr;
}
