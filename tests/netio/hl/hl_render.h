// Test helper: compact texts of token expressions and place types, so that tables of inscription
// tests can state the trees they expect. Node kinds print as short function names, e.g.
// "and(eq($0,3),gt(x,2))"; constants print as tokens ("3", "(1,2)", "{1,2}", "dot").
#pragma once

#include <string>

#include "netio/hl/place_type.h"
#include "netio/hl/tok_expr.h"

// Declared ahead because render and render_list call each other for nested enumeration, product,
// set-of and union types.
inline std::string render(const TPlace_type_expr* t);

// Joins the rendered parts with bare commas and no spaces, so an empty list gives "" and an empty
// enumeration prints as "enum[]".
inline std::string render_list(const TPlace_type_expr::list_t& l) {
  std::string s;
  for (unsigned i = 0; i < l.size(); ++i) s += (i ? "," : "") + render(l[i]);
  return s;
}

inline std::string render(const TPlace_type_expr* t) {
  if (!t) return "null";
  // Tokens that are missing print as "null" instead of being dereferenced.
  auto tok = [](const PNToken* x) { return x ? x->print() : std::string("null"); };
  switch (t->kind) {
    case TPlace_type_expr::PT_ANY: return "any";
    case TPlace_type_expr::PT_SINGLE: return tok(t->first.token);
    case TPlace_type_expr::PT_RANGE: return tok(t->first.token) + ".." + tok(t->second.token);
    case TPlace_type_expr::PT_ENUM: return "enum[" + render_list(*t->first.list) + "]";
    case TPlace_type_expr::PT_PRODUCT: return "prod[" + render_list(*t->first.list) + "]";
    case TPlace_type_expr::PT_SET_OF: return "setof(" + render(t->first.type) + ")";
    case TPlace_type_expr::PT_UNION: return "union(" + render(t->first.type) + "," + render(t->second.type) + ")";
  }
  // Reached only for a kind outside the cases above.
  return "?";
}

inline std::string render(const Token_expr* e) {
  if (!e) return "null";
  // Indexed by kind, so the entries must follow the enum order of Token_expr_type from 0 through
  // TE_APPLY, one entry per kind.
  static const char* const names[] = {
      "$",     "is",     "arity", "var",    "const",  "tuple", "set",    "pi",      "neg",   "not",
      "card",  "dom",    "ran",   "if",     "or",     "and",   "eq",     "neq",     "lt",    "le",
      "gt",    "ge",     "add",   "sub",    "mul",    "div",   "mod",    "in",      "notin", "psub",
      "npsub", "subeq",  "nsubeq", "psup",  "npsup",  "supeq", "nsupeq", "union",   "inter", "minus",
      "apply"};
  typedef Token_expr E;
  int k = e->kind;
  // Rejects kinds outside the table before names is indexed.
  if (k < 0 || k > E::TE_APPLY) return "?";
  std::string n = names[k];
  // Kinds that carry an index, a name, a token, a list or three children print here; every other
  // kind falls through to the operand forms below.
  switch (k) {
    case E::TE_BOUND: return "$" + std::to_string(e->first.index);
    case E::TE_TYPE_TEST: return "is(" + render(e->first.type) + "," + render(e->second) + ")";
    // The tested count is glued to the name, e.g. arity 2 of $0 prints "arity2($0)".
    case E::TE_ARITY: return "arity" + std::to_string(e->first.index) + "(" + render(e->second) + ")";
    case E::TE_VAR: return e->first.name;
    case E::TE_CONST: return e->first.token ? e->first.token->print() : "null";
    case E::TE_TUPLE:
    case E::TE_SET: {
      std::string s = n + "(";
      for (unsigned i = 0; i < e->first.elems->size(); ++i) s += (i ? "," : "") + render((*e->first.elems)[i]);
      return s + ")";
    }
    case E::TE_PROJ: return "pi" + std::to_string(e->first.index) + "(" + render(e->second) + ")";
    case E::TE_IF: return "if(" + render(e->first.expr) + "," + render(e->second) + "," + render(e->third) + ")";
  }
  // A kind with an operand only prints one argument taken from second, e.g. "neg(x)"; any other
  // kind prints first.expr and second, e.g. "eq($0,3)".
  if (E::has_operand(k)) return n + "(" + render(e->second) + ")";
  return n + "(" + render(e->first.expr) + "," + render(e->second) + ")";
}
