// Token_expr nodes: construction, release, deep copy and constant folding. Evaluation is in
// tok_eval.cpp.
#include "netio/hl/tok_expr.h"

#include <cstring>

// first starts as a null pointer, so a node whose creator sets no first part releases nothing
// there. Tuple and set nodes get their list here, which copy relies on when it appends without
// making one.
Token_expr::Token_expr(Token_expr_type k) : kind(k), second(nullptr), third(nullptr) {
  first.expr = nullptr;
  if (k == TE_TUPLE || k == TE_SET) first.elems = new Token_expr_list();
}

Token_expr::~Token_expr() { release_parts(); }

// Dispatches on the current kind, so it must run before kind changes. The pointers are nulled at
// the end, so a node that is released and later destroyed deletes nothing twice.
void Token_expr::release_parts() {
  switch (kind) {
    case TE_VAR: delete[] first.name; break;
    case TE_CONST: delete first.token; break;
    case TE_TUPLE:
    case TE_SET:
      if (first.elems)
        for (Token_expr* e : *first.elems) delete e;
      delete first.elems;
      break;
    case TE_IF: delete first.expr; break;
    default:
      if (is_binary(kind)) delete first.expr;
      break;
  }
  // Kinds 0 and 1 keep nothing in first that is theirs (an index, a borrowed type); every kind
  // without an operand or else part has these two null.
  delete second;
  delete third;
  first.expr = nullptr;
  second = third = nullptr;
}

// Callers pass a value computed from this node's parts. Arguments are evaluated before the call,
// so the parts are still whole when value() reads them and are released only afterwards.
void Token_expr::become_constant(PNToken* v) {
  release_parts();
  kind = TE_CONST;
  first.token = v;
}

Token_expr* Token_expr::bound(unsigned k) {
  Token_expr* e = new Token_expr(TE_BOUND);
  e->first.index = k;
  return e;
}

static char* copy_name(const char* name) {
  size_t n = strlen(name) + 1;
  char* s = new char[n];
  memcpy(s, name, n);
  return s;
}

Token_expr* Token_expr::variable(const char* name) {
  Token_expr* e = new Token_expr(TE_VAR);
  // A null name is stored as the empty string, so a variable built here never has a null
  // first.name.
  e->first.name = copy_name(name ? name : "");
  return e;
}

Token_expr* Token_expr::constant(PNToken* value) {
  Token_expr* e = new Token_expr(TE_CONST);
  e->first.token = value;
  return e;
}

Token_expr* Token_expr::type_test(TPlace_type_expr* type, Token_expr* operand) {
  Token_expr* e = new Token_expr(TE_TYPE_TEST);
  e->first.type = type;
  e->second = operand;
  return e;
}

Token_expr* Token_expr::arity_test(unsigned n, Token_expr* operand) {
  Token_expr* e = new Token_expr(TE_ARITY);
  e->first.index = n;
  e->second = operand;
  return e;
}

Token_expr* Token_expr::projection(unsigned i, Token_expr* operand) {
  Token_expr* e = new Token_expr(TE_PROJ);
  e->first.index = i;
  e->second = operand;
  return e;
}

Token_expr* Token_expr::unary(Token_expr_type k, Token_expr* operand) {
  Token_expr* e = new Token_expr(k);
  e->second = operand;
  return e;
}

Token_expr* Token_expr::binary(Token_expr_type k, Token_expr* left, Token_expr* right) {
  Token_expr* e = new Token_expr(k);
  e->first.expr = left;
  e->second = right;
  return e;
}

Token_expr* Token_expr::conditional(Token_expr* cond, Token_expr* then_part, Token_expr* else_part) {
  Token_expr* e = new Token_expr(TE_IF);
  e->first.expr = cond;
  e->second = then_part;
  e->third = else_part;
  return e;
}

static Token_expr* copy_of(const Token_expr* e) { return e ? e->copy() : nullptr; }

// The new node has the same kind, so the constructor has already given tuples and sets their empty
// list. The switch fills only the first part, and the common step after it copies second for the
// kinds that use it.
Token_expr* Token_expr::copy() const {
  Token_expr* c = new Token_expr(kind);
  switch (kind) {
    case TE_BOUND:
    case TE_ARITY:
    case TE_PROJ: c->first.index = first.index; break;
    case TE_TYPE_TEST: c->first.type = first.type; break;
    case TE_VAR: c->first.name = copy_name(first.name ? first.name : ""); break;
    case TE_CONST: c->first.token = first.token ? first.token->copy() : nullptr; break;
    case TE_TUPLE:
    case TE_SET:
      c->first.elems->reserve_bulk(first.elems->size());
      for (const Token_expr* e : *first.elems) c->first.elems->append(copy_of(e));
      break;
    case TE_IF:
      c->first.expr = copy_of(first.expr);
      c->third = copy_of(third);
      break;
    default:
      if (is_binary(kind)) c->first.expr = copy_of(first.expr);
      else if (!has_operand(kind)) return c;  // an unknown kind: nothing but the code
      break;
  }
  // Variables, constants, bound entries, tuples and sets never get second copied, since they keep
  // nothing there.
  if (has_operand(kind) || is_binary(kind) || kind == TE_IF) c->second = copy_of(second);
  return c;
}

static Token_expr* fold(Token_expr* e) { return e ? e->propagate_constants() : nullptr; }
static bool folded_to_constant(const Token_expr* e) { return e && e->is_constant(); }

Token_expr* Token_expr::propagate_constants() {
  // Leaves are returned unchanged. Each inner kind folds its children first, so a constant deep in
  // the tree lifts level by level. The node then evaluates itself with a null binding, which is
  // enough because a tree of constants holds no bound variable.
  if (kind == TE_BOUND || kind == TE_VAR || kind == TE_CONST) return this;

  if (has_operand(kind)) {
    second = fold(second);
    if (folded_to_constant(second)) become_constant(value(nullptr));
    return this;
  }

  if (kind == TE_TUPLE || kind == TE_SET) {
    bool all_constant = true;
    for (Token_expr*& e : *first.elems) {
      e = fold(e);
      if (!folded_to_constant(e)) all_constant = false;
    }
    // An empty tuple or set counts as all constant and folds to the constant value of an empty
    // list.
    if (all_constant) become_constant(value(nullptr));
    return this;
  }

  if (kind == TE_IF) {
    first.expr = fold(first.expr);
    second = fold(second);
    third = fold(third);
    if (folded_to_constant(first.expr)) {
      const PNToken* c = first.expr->first.token;
      Token_expr** chosen = nullptr;
      if (c && c->kind == PNToken::TOK_TRUE) chosen = &second;
      if (c && c->kind == PNToken::TOK_FALSE) chosen = &third;
      // For example, (if TRUE then x else y) returns x. Its slot is nulled before delete this, so
      // the destructor frees the condition and y but not x.
      if (chosen) {
        Token_expr* part = *chosen;
        *chosen = nullptr;
        delete this;
        return part;
      }
      // A condition that is no truth value: the node's value is "error" whatever the parts.
      become_constant(value(nullptr));
      return this;
    }
    // Equal constant branches make the condition irrelevant: if c then 3 else 3 becomes 3. The
    // token is copied because become_constant releases second, which owns the original.
    if (folded_to_constant(second) && folded_to_constant(third) &&
        PNToken::compare_pn_tokens(second->first.token, third->first.token) == 0)
      become_constant(second->first.token->copy());
    return this;
  }

  if (is_binary(kind)) {
    first.expr = fold(first.expr);
    second = fold(second);
    // Folds only when both operands are constants; for example, TRUE or x keeps its node, since no
    // short-circuit folding is done here.
    if (folded_to_constant(first.expr) && folded_to_constant(second)) become_constant(value(nullptr));
    return this;
  }

  // An unknown kind cannot be folded; it is dropped.
  delete this;
  return nullptr;
}
