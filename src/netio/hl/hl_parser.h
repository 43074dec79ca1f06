// The inscription parser of high-level nets: one grammar for place types, markings, guards, input
// arc patterns and output arc expressions, chosen by the mode of a parse. parser_info is the state
// of one parse and belongs to whoever starts it; the result it holds after a successful parse is
// the caller's to take (claim_result), and whatever is left in it is released with it.
#pragma once

#include <string>
#include <unordered_map>

#include "netio/hl/place_type.h"
#include "netio/hl/tok_expr.h"
#include "netio/pn_token.h"

class parser_info {
 public:
  enum parse_mode : int {
    NO_START = 0,
    PLACE_TYPE = 1,
    MARKING = 2,
    GUARD_TEXT = 3,
    INPUT_PATTERN = 4,
    OUTPUT_EXPRESSION = 5,
  };

  // The text is copied (quotes included); the file name is borrowed.
  parser_info(const std::string& text, const char* file_name, unsigned line, int mode);
  ~parser_info();
  parser_info(const parser_info&) = delete;
  parser_info& operator=(const parser_info&) = delete;

  const char* file_name;  // for messages
  unsigned line;          // for messages
  std::string text;       // the inscription, quotes included
  size_t cursor;          // where the scanner goes on
  int mode;
  bool start_pending;     // the start token of the mode is still to come

  // Mode 1 a place type, mode 2 a list of tokens, modes 3 to 5 an expression; null until the
  // start rule is reduced.
  union result_t {
    void* any;
    TPlace_type_expr* type;
    PNToken::elements_t* tokens;
    Token_expr* expr;
  } result;
  // Mode 3: the declared variable types (type tests owning their types), or null.
  Token_expr_list* declarations;

  // Runs the grammar over the text. On success the result and the declarations are handed over
  // to the caller (who then owns them) and true comes back; on failure the error has been
  // reported, both are null and false comes back.
  bool parse();

  // ---- bookkeeping of the grammar's values ----
  // A value the grammar has built is loose until a bigger value takes it in; a parse that
  // fails, or readings that the parser drops, leave loose values behind, and the parser_info
  // releases them. The kinds say how.
  enum value_kind { V_EXPR, V_DECL, V_DECLS, V_EXPRS, V_TOKEN, V_TOKENS, V_TYPE };
  template <class T>
  T* loose(T* p, value_kind k) {
    if (p) loose_values[p] = k;
    return p;
  }
  // Takes a loose value in; the taker owns it from now on.
  template <class T>
  T* take(T* p) {
    loose_values.erase(p);
    return p;
  }

 private:
  void release_loose();
  std::unordered_map<const void*, value_kind> loose_values;
};

// A place type parsed from the text (quotes included) of a place's type field; null when the
// text is no place type (the error has been reported). The caller owns the type.
TPlace_type_expr* parse_place_type(const std::string& text, const char* file_name, unsigned line);

// The tokens of a marking text, sorted in the token order with equal tokens kept (a multiset).
// An invalid text is reported and gives an empty list; never null. The caller owns the list and
// its tokens.
PNToken::elements_t* parse_marking(const std::string& text, const char* file_name, unsigned line);

// Deletes a guard declaration (a type test) together with its type, which it owns until the
// declaration is resolved.
void delete_declaration(Token_expr* decl);

// The scanner hl_lex is declared with the grammar's value type in the generated header.

// Reports a parse failure with the text marked at the scanner's position (Error, level 2).
void hl_error(parser_info* info, const char* message);
