// The entry points of the inscription parser for places (types and markings), the parse driver
// shared by every mode, its error report and the release of values a parse leaves behind.
#include "netio/hl/hl_parser.h"

#include "core/error.h"
#include "netio/hl/hl_messages.h"
#include "netio/hl/parse_hl.h"

// A null file name becomes an empty string, so messages always have one to print.
parser_info::parser_info(const std::string& t, const char* file, unsigned ln, int m)
    : file_name(file ? file : ""), line(ln), text(t), cursor(0), mode(m), start_pending(true), declarations(nullptr) {
  result.any = nullptr;
}

parser_info::~parser_info() { release_loose(); }

// Null is ignored. A declaration whose type has moved to a transition's var_types must not come
// here, since the type is deleted with it.
void delete_declaration(Token_expr* decl) {
  if (!decl) return;
  delete decl->first.type;
  delete decl;
}

void parser_info::release_loose() {
  for (auto& [p, kind] : loose_values) {
    void* v = const_cast<void*>(p);
    switch (kind) {
      case V_EXPR: delete static_cast<Token_expr*>(v); break;
      case V_DECL: delete_declaration(static_cast<Token_expr*>(v)); break;
      case V_DECLS:
        for (Token_expr* d : *static_cast<Token_expr_list*>(v)) delete_declaration(d);
        delete static_cast<Token_expr_list*>(v);
        break;
      case V_EXPRS:
        for (Token_expr* e : *static_cast<Token_expr_list*>(v)) delete e;
        delete static_cast<Token_expr_list*>(v);
        break;
      case V_TOKEN: delete static_cast<PNToken*>(v); break;
      case V_TOKENS:
        for (PNToken* t : *static_cast<PNToken::elements_t*>(v)) delete t;
        delete static_cast<PNToken::elements_t*>(v);
        break;
      case V_TYPE: delete static_cast<TPlace_type_expr*>(v); break;
    }
  }
  // Cleared so that a later call, as from the destructor after parse, frees nothing twice.
  loose_values.clear();
}

// Resets cursor, start token and result, so each run starts at the beginning of the text. A zero
// return from hl_parse with a null result still counts as failure.
bool parser_info::parse() {
  result.any = nullptr;
  declarations = nullptr;
  cursor = 0;
  start_pending = true;
  bool ok = hl_parse(this) == 0 && result.any;
  if (ok) {
    // Taking both out of the loose map is what keeps release_loose from freeing them; a null
    // declarations pointer erases nothing.
    take(result.any);
    take(declarations);
  } else {
    // Still loose: released below with everything else the parse built.
    result.any = nullptr;
    declarations = nullptr;
  }
  release_loose();
  return ok;
}

TPlace_type_expr* parse_place_type(const std::string& text, const char* file_name, unsigned line) {
  parser_info info(text, file_name, line, parser_info::PLACE_TYPE);
  return info.parse() ? info.result.type : nullptr;
}

PNToken::elements_t* parse_marking(const std::string& text, const char* file_name, unsigned line) {
  parser_info info(text, file_name, line, parser_info::MARKING);
  if (!info.parse()) return new PNToken::elements_t();
  PNToken::elements_t* tokens = info.result.tokens;
  tokens->sort<cmp_tok>();
  return tokens;
}

void hl_error(parser_info* info, const char* message) {
  // Clamping keeps substr from throwing when the cursor lies past the end: text "ab" with cursor 5
  // gives "ab<<<ERROR>>>".
  size_t at = info->cursor < info->text.size() ? info->cursor : info->text.size();
  std::string marked = info->text.substr(0, at) + "<<<ERROR>>>" + info->text.substr(at);
  // A NUL byte would cut the printed message short.
  for (size_t i = marked.find('\0'); i != std::string::npos; i = marked.find('\0', i + 2)) marked.replace(i, 1, "\\0");
  Error(hlnet_parse_error(message, marked, info->file_name, info->line));
}
