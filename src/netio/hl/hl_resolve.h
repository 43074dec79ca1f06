// Resolution of a transition's inscriptions: parses the input arc patterns, the guard and the
// output arc expressions of one high-level transition, turns every variable into an expression
// over the binding (the tokens consumed from the preset places), and gathers everything the
// inscriptions require of a binding into the transition's guard. What it builds belongs to the
// transition; the binding table and its pairs live only during one resolution.
#pragma once

#include <cstring>
#include <functional>
#include <string_view>

#include "core/ptr_set.h"
#include "netio/hl/hl_net.h"
#include "netio/hl/hl_parser.h"

// One variable binding: the variable (a named-variable node) and the expression that computes
// its value from a binding. Both are owned.
class Pair {
 public:
  Token_expr* variable;
  Token_expr* access;

  // Stores copies of both; a null stays null.
  Pair(const Token_expr* variable, const Token_expr* access);
  ~Pair();
  Pair(const Pair&) = delete;
  Pair& operator=(const Pair&) = delete;

  const char* name() const { return variable && variable->kind == Token_expr::TE_VAR ? variable->first.name : ""; }
  bool operator==(const Pair& o) const { return strcmp(name(), o.name()) == 0; }

  // The table's pair for the variable's name, or null.
  static Pair* search_pair(const Token_expr* variable, const unordered_set_ptr<Pair>& table);
};

template <>
struct std::hash<Pair> {
  size_t operator()(const Pair& p) const { return std::hash<std::string_view>()(p.name()); }
};

// The variables bound so far; owns its pairs (released with clear_hash_set).
typedef unordered_set_ptr<Pair> binding_table;

// Fills pt_exprs, tp_exprs, guard and var_types of the transition from its recorded texts.
// Syntax errors and unbound variables are reported (Error); a declared variable that is never
// bound is a Warning.
void parse_tr_expr(HLtransition* t, const char* file_name);

// Binds the new variables of the pattern to parts of access, and appends to conditions what the
// pattern demands of the value (its shape, repeated variables, constants).
void process_input_expr(const Token_expr* pattern, binding_table& table, const Token_expr* access,
                        Token_expr_list& conditions);
// What is left of a guard (ownership passes in and out) once the equations directly under its
// top-level conjunctions have bound their variables; null when nothing is left.
Token_expr* process_guard(Token_expr* guard, binding_table& table, const parser_info& info);
// The expression (ownership passes in and out) with every bound variable replaced by a copy of
// its access expression; an unbound one is reported and stays.
Token_expr* remove_vars(Token_expr* e, binding_table& table, const parser_info& info);
