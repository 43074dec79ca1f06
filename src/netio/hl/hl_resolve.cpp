/*
 * Resolves a transition's inscriptions against a binding table of Pairs, each mapping a variable
 * name to an expression over the consumed tokens. parse_tr_expr parses the input patterns first
 * and hands each, with the expression for its token, to process_input_expr, which binds new
 * variables and records shape, constant and repeated-variable conditions. Next comes the guard:
 * process_guard lets its top-level equations bind more variables, declarations become type tests,
 * and remove_vars rewrites the rest. Output expressions come last, so they see every binding, and
 * the collected conditions become the single guard.
 */
#include "netio/hl/hl_resolve.h"

#include "core/error.h"
#include "netio/hl/hl_messages.h"

typedef Token_expr E;

Pair::Pair(const Token_expr* v, const Token_expr* a)
    : variable(v ? v->copy() : nullptr), access(a ? a->copy() : nullptr) {}

Pair::~Pair() {
  delete variable;
  delete access;
}

// The probe borrows v only for the lookup and lets go of it before its destructor runs, so the
// caller's node is not deleted.
Pair* Pair::search_pair(const Token_expr* v, const unordered_set_ptr<Pair>& table) {
  Pair probe(nullptr, nullptr);
  probe.variable = const_cast<Token_expr*>(v);
  auto it = table.find(&probe);
  probe.variable = nullptr;
  return it == table.end() ? nullptr : *it;
}

namespace {

bool is_unbound_var(const E* e, const binding_table& table) {
  return e && e->kind == E::TE_VAR && !Pair::search_pair(e, table);
}

void bind_variable(binding_table& table, const E* variable, const E* access) {
  Pair* p = new Pair(variable, access);
  if (!table.insert(p).second) delete p;  // the first binding of a name is final
}

// A bound variable becomes a copy of its access expression; an unbound one is reported and kept
// (it evaluates to no value).
E* resolve_var(E* v, binding_table& table, const parser_info& info) {
  // v is owned here: with a binding it is deleted and a fresh copy of the access expression takes
  // its place.
  if (Pair* p = Pair::search_pair(v, table)) {
    delete v;
    return p->access->copy();
  }
  Error(var_without_binding(v->first.name, info.text, info.file_name, info.line));
  return v;
}

void delete_all(Token_expr_list& list) {
  for (E* e : list) delete e;
  list.clear();
}

}  // namespace

// For pattern (x, 3) on token 0 this appends arity(2, token 0), binds x to projection 0 of token 0
// and appends projection 1 = 3; in (x, x) the second x appends projection 1 = projection 0 instead
// of binding again.
void process_input_expr(const Token_expr* pattern, binding_table& table, const Token_expr* access,
                        Token_expr_list& conditions) {
  if (pattern->kind == E::TE_VAR) {
    if (Pair* earlier = Pair::search_pair(pattern, table))
      conditions.append(E::binary(E::TE_EQ, access->copy(), earlier->access->copy()));
    else
      bind_variable(table, pattern, access);
    return;
  }
  if (pattern->kind == E::TE_CONST) {
    conditions.append(E::binary(E::TE_EQ, access->copy(), pattern->copy()));
    return;
  }
  if (pattern->kind != E::TE_TUPLE) return;  // patterns are variables, constants and tuples
  const Token_expr_list& elems = *pattern->first.elems;
  // The shape first, so that the guard, evaluated in order, never looks into a value of another
  // shape.
  conditions.append(E::arity_test(elems.size(), access->copy()));
  for (unsigned i = 0; i < elems.size(); ++i) {
    E* component = E::projection(i, access->copy());
    process_input_expr(elems[i], table, component, conditions);
    delete component;
  }
}

// Rewrites e in place and returns it, except that a variable node is swapped for its access copy
// and the two kinds parsed inscriptions lack are freed.
Token_expr* remove_vars(Token_expr* e, binding_table& table, const parser_info& info) {
  if (!e) return nullptr;
  switch (e->kind) {
    case E::TE_VAR: return resolve_var(e, table, info);
    case E::TE_CONST: return e;
    case E::TE_TUPLE:
    case E::TE_SET:
      for (E*& x : *e->first.elems) x = remove_vars(x, table, info);
      return e;
    case E::TE_IF:
      e->first.expr = remove_vars(e->first.expr, table, info);
      e->second = remove_vars(e->second, table, info);
      e->third = remove_vars(e->third, table, info);
      return e;
    case E::TE_BOUND:
    case E::TE_TYPE_TEST:
      // Parsed inscriptions hold neither.
      delete e;
      return nullptr;
    default: break;
  }
  if (E::is_binary(e->kind)) e->first.expr = remove_vars(e->first.expr, table, info);
  if (E::is_binary(e->kind) || E::has_operand(e->kind)) e->second = remove_vars(e->second, table, info);
  return e;
}

Token_expr* process_guard(Token_expr* g, binding_table& table, const parser_info& info) {
  if (!g) return nullptr;
  switch (g->kind) {
    case E::TE_VAR: return resolve_var(g, table, info);
    case E::TE_CONST: return g;
    case E::TE_AND: {
      // Left first: an equation on the left binds for the right.
      E* l = process_guard(g->first.expr, table, info);
      g->first.expr = nullptr;
      E* r = process_guard(g->second, table, info);
      g->second = nullptr;
      // If one side vanished, the and node is dropped and the other side returned; both gone gives
      // null.
      if (l && r) {
        g->first.expr = l;
        g->second = r;
        return g;
      }
      delete g;
      return l ? l : r;
    }
    case E::TE_EQ: {
      E*& left = g->first.expr;
      E*& right = g->second;
      // The left side is tried first. For x = y + 1 with x unbound, y + 1 is rewritten, x is bound
      // to it and the equation disappears; if neither side is an unbound variable the equation
      // stays as a condition.
      E** var = is_unbound_var(left, table) ? &left : is_unbound_var(right, table) ? &right : nullptr;
      if (!var) break;
      E*& value = var == &left ? right : left;
      value = remove_vars(value, table, info);
      bind_variable(table, *var, value);
      delete g;
      return nullptr;
    }
    default: break;
  }
  return remove_vars(g, table, info);
}

void parse_tr_expr(HLtransition* t, const char* file_name) {
  // 1. The input arc patterns.
  for (unsigned j = 0; j < t->pt_texts.size(); ++j) {
    parser_info info(t->pt_texts[j], file_name, t->pt_lines[j], parser_info::INPUT_PATTERN);
    // A failed pattern stops resolution before the old guard is cleared; the patterns parsed so
    // far stay in pt_exprs.
    if (!info.parse()) return;
    t->pt_exprs.append(info.result.expr);
  }

  // 2, 3. Bind the patterns' variables to the consumed tokens and their parts.
  binding_table table;
  Token_expr_list conditions;
  for (unsigned k = 0; k < t->pt_exprs.size(); ++k) {
    // bound(k) evaluates to binding[k], so the k-th pattern is matched against the k-th consumed
    // token.
    E* token_k = E::bound(k);
    process_input_expr(t->pt_exprs[k], table, token_k, conditions);
    delete token_k;
  }

  // 4, 5. The guard: equations bind, declarations test the declared types.
  delete t->guard;
  t->guard = nullptr;
  if (!t->guard_text.empty()) {
    parser_info info(t->guard_text, file_name, t->guard_line, parser_info::GUARD_TEXT);
    if (!info.parse()) {
      clear_hash_set(table);
      delete_all(conditions);
      return;
    }
    // Declarations are handled after the guard's equations, so a variable bound by an equation can
    // still be declared.
    if (E* rest = process_guard(info.result.expr, table, info)) conditions.append(rest);
    if (Token_expr_list* decls = info.declarations) {
      for (E* d : *decls) {
        if (Pair* p = Pair::search_pair(d->second, table)) {
          delete d->second;
          d->second = p->access->copy();
          // The declaration becomes a condition and its type moves to var_types, so it must no
          // longer go through delete_declaration.
          conditions.append(d);
          if (!t->var_types) t->var_types = new dyn_arr<TPlace_type_expr*>();
          t->var_types->append(d->first.type);
        } else {
          Warning(var_declared_but_not_assigned_val(d->second->first.name, t->guard_text, info.file_name,
                                                    t->guard_line));
          delete_declaration(d);
        }
      }
      delete decls;
    }
  }

  // 6. The output arc expressions; each produced token must fit its place.
  for (unsigned i = 0; i < t->tp_texts.size(); ++i) {
    parser_info info(t->tp_texts[i], file_name, t->tp_lines[i], parser_info::OUTPUT_EXPRESSION);
    if (!info.parse()) {
      clear_hash_set(table);
      delete_all(conditions);
      return;
    }
    E* out = remove_vars(info.result.expr, table, info);
    t->tp_exprs.append(out);
    // Text i is checked against postset place i; a missing place or result gets no test, and the
    // test borrows the place's type.
    if (i < t->postset.size() && out) conditions.append(E::type_test(t->postset[i]->type, out->copy()));
  }

  // 7. One guard: the conditions joined by and in the order they arose.
  for (E* c : conditions) t->guard = t->guard ? E::binary(E::TE_AND, t->guard, c) : c;
  clear_hash_set(table);
}
