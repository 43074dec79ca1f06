// Fuzzes the inscription parser: the first byte chooses the mode (an ASCII digit 1 to 5, any other
// byte taken modulo 5), the rest is the inscription text. Whatever parses is also copied,
// evaluated without a binding and folded, to exercise the trees the parser builds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "netio/hl/hl_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int mode = data[0] >= '1' && data[0] <= '5' ? data[0] - '0' : data[0] % 5 + 1;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (mode == parser_info::MARKING) {
    PNToken::elements_t* tokens = parse_marking(text, "fuzz", 1);
    for (PNToken* t : *tokens) delete t;
    delete tokens;
    return 0;
  }
  parser_info info(text, "fuzz", 1, mode);
  if (!info.parse()) return 0;
  if (mode == parser_info::PLACE_TYPE) {
    PNToken probe(PNToken::TOK_DOT);
    (void)info.result.type->is_in(&probe);
    delete info.result.type;
    return 0;
  }
  Token_expr* e = info.result.expr;
  delete e->value(nullptr);
  Token_expr* c = e->copy()->propagate_constants();
  delete c;
  delete e;
  if (info.declarations) {
    for (Token_expr* d : *info.declarations) delete_declaration(d);
    delete info.declarations;
  }
  return 0;
}
