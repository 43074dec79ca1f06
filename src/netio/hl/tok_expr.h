// Token_expr: the expression trees of high-level net inscriptions (arc patterns, arc expressions,
// guards), their evaluation under a binding, constant folding and deep copy.
// A node owns its operands, its constant token, its name and its element list; the place type of
// a type test is borrowed (from a place or from a transition's declared types). Every token that
// value() returns is new and owned by the caller; evaluation never keeps a pointer into the
// binding nor changes the tree.
#pragma once

#include "core/dyn_arr.h"
#include "netio/hl/place_type.h"
#include "netio/pn_token.h"

class Token_expr;
typedef dyn_arr<Token_expr*> Token_expr_list;

// A binding: one token per preset place of the transition, entry k consumed from preset place k;
// an entry may be null when no token is known for that place.
typedef const PNToken* const* Token_binding;

class Token_expr {
 public:
  enum Token_expr_type : int {
    TE_BOUND = 0,        // first.index: binding entry
    TE_TYPE_TEST = 1,    // first.type (borrowed), second: operand
    TE_ARITY = 2,        // first.index: arity n, second: operand
    TE_VAR = 3,          // first.name: owned text
    TE_CONST = 4,        // first.token: owned value
    TE_TUPLE = 5,        // first.elems: owned list of element expressions
    TE_SET = 6,          // first.elems
    TE_PROJ = 7,         // first.index: component i, second: operand
    TE_NEG = 8,          // second: operand (kinds 8 to 12)
    TE_NOT = 9,
    TE_CARD = 10,
    TE_DOM = 11,
    TE_RAN = 12,
    TE_IF = 13,          // first.expr: condition, second: then part, third: else part
    TE_OR = 14,          // first.expr: left, second: right (kinds 14 to 40)
    TE_AND = 15,
    TE_EQ = 16,
    TE_NEQ = 17,
    TE_LT = 18,
    TE_LE = 19,
    TE_GT = 20,
    TE_GE = 21,
    TE_ADD = 22,
    TE_SUB = 23,
    TE_MUL = 24,
    TE_DIV = 25,
    TE_MOD = 26,
    TE_MEMBER = 27,      // first.expr: element, second: set
    TE_NMEMBER = 28,
    TE_SUBSET = 29,      // left strictly included in right
    TE_NSUBSET = 30,
    TE_SUBSETEQ = 31,
    TE_NSUBSETEQ = 32,
    TE_SUPSET = 33,      // right strictly included in left
    TE_NSUPSET = 34,
    TE_SUPSETEQ = 35,
    TE_NSUPSETEQ = 36,
    TE_UNION = 37,
    TE_INTERSECTION = 38,
    TE_SETMINUS = 39,
    TE_APPLY = 40,       // first.expr: function (a set of pairs), second: argument
  };

  union first_word {
    unsigned index;
    TPlace_type_expr* type;
    char* name;
    PNToken* token;
    Token_expr_list* elems;
    Token_expr* expr;
  };

  Token_expr_type kind;
  first_word first;
  Token_expr* second;
  Token_expr* third;

  // Tuple and set nodes get an empty element list; the other fields start empty and are filled
  // by the creator.
  explicit Token_expr(Token_expr_type k);
  ~Token_expr();
  Token_expr(const Token_expr&) = delete;
  Token_expr& operator=(const Token_expr&) = delete;

  // Builders; each takes ownership of its expression and token arguments (never of a type).
  static Token_expr* bound(unsigned k);
  static Token_expr* variable(const char* name);  // copies the name
  static Token_expr* constant(PNToken* value);
  static Token_expr* type_test(TPlace_type_expr* type, Token_expr* operand);
  static Token_expr* arity_test(unsigned n, Token_expr* operand);
  static Token_expr* projection(unsigned i, Token_expr* operand);
  static Token_expr* unary(Token_expr_type k, Token_expr* operand);  // kinds 8 to 12
  static Token_expr* binary(Token_expr_type k, Token_expr* left, Token_expr* right);  // 14 to 40
  static Token_expr* conditional(Token_expr* cond, Token_expr* then_part, Token_expr* else_part);

  // Which fields a kind uses.
  static bool has_operand(int k) { return k == TE_TYPE_TEST || k == TE_ARITY || (k >= TE_PROJ && k <= TE_RAN); }
  static bool is_binary(int k) { return k >= TE_OR && k <= TE_APPLY; }
  bool is_constant() const { return kind == TE_CONST; }

  // A new deep copy (the type of a type test is shared).
  Token_expr* copy() const;

  // The value under the binding (which may be null when the tree holds no bound variable): a new
  // token, the "error" token when the expression is ill-typed or undefined for these tokens, or
  // null ("no value") when a value needed is missing.
  PNToken* value(Token_binding binding) const;

  // Folds constant sub-expressions in place. Returns the folded expression, which may be another
  // node; the node it was called on is then deleted, so callers continue with the result.
  Token_expr* propagate_constants();

  // The member test of an element in a set (kind 27).
  static PNToken* compute_member(const Token_expr* element, const Token_expr* set, Token_binding binding);
  // Whether left is included in right, strictly (properly) or not.
  static PNToken* compute_subset(bool strict, const Token_expr* left, const Token_expr* right, Token_binding binding);
  // op 0 union, 1 intersection, 2 difference.
  static PNToken* compute_set_operation(unsigned char op, const Token_expr* left, const Token_expr* right,
                                        Token_binding binding);
  // 1 when some element of the list equals the token, 0 when none does, -1 when none does and a
  // comparison met a missing value.
  static int is_member(const PNToken* token, const PNToken::elements_t& list);

 private:
  // Turns this node into a constant holding v, after its own parts were released.
  void become_constant(PNToken* v);
  // Releases what the node owns and leaves it without parts.
  void release_parts();
};
