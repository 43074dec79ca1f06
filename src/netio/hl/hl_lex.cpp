// The scanner of the inscription grammar: the start token of the parse's mode first, then
// numbers, words (keywords, the three constants and variables), the operator spellings and
// single characters, read from the parser_info's text at its cursor.
#include <cstring>

#include "core/error.h"
#include "netio/hl/hl_messages.h"
#include "netio/hl/hl_parser.h"
#include "netio/hl/parse_hl.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool starts_word(char c) { return is_letter(c) || c == '_' || c == '\'' || c == '@'; }
bool inside_word(char c) { return starts_word(c) || is_digit(c) || c == '!' || c == '?'; }

struct spelling {
  const char* text;
  int token;
};

// Tried in this order at the cursor; the first that matches is taken.
const spelling operators[] = {
    {"..", HLT_DD},           {"/=", '#'},           {"<=", HLT_LEQ},          {">=", HLT_GEQ},
    {"\\/", HLT_UNION},       {"/\\", HLT_INTERSECTION}, {"/:", HLT_NMEMBER},  {"<:", HLT_SUBSET},
    {"/<:", HLT_NSUBSET},     {"<<:", HLT_SUBSETEQ}, {"/<<:", HLT_NSUBSETEQ},  {">:", HLT_SUPSET},
    {"/>:", HLT_NSUPSET},     {">>:", HLT_SUPSETEQ}, {"/>>:", HLT_NSUPSETEQ},
};

// Keywords that stand for operators or grammar tokens.
const spelling keywords[] = {
    {"or", '|'},        {"and", '&'},      {"not", '!'},      {"mod", '%'},      {"if", HLT_IF},
    {"card", HLT_CARD}, {"dom", HLT_DOM},  {"ran", HLT_RAN},  {"apply", HLT_APPLY},
};

const int start_tokens[] = {0, HLT_PTYPE, HLT_TOKEN, HLT_GUARD, HLT_PT_TEMPL, HLT_TP_EXP};

int scan_number(HL_STYPE* lval, parser_info* info, size_t begin) {
  const std::string& s = info->text;
  size_t end = begin;
  int64_t value = 0;
  bool clamped = false;
  for (; end < s.size() && is_digit(s[end]); ++end) {
    if (clamped) continue;
    value = value * 10 + (s[end] - '0');
    if (value > INT32_MAX) clamped = true;
  }
  info->cursor = end;
  if (clamped) {
    value = INT32_MAX;
    Warning(number_clamped(s.substr(begin, end - begin), s, info->file_name, info->line));
  }
  lval->tok = info->loose(PNToken::new_number(int32_t(value)), parser_info::V_TOKEN);
  return HLT_NUM;
}

int scan_word(HL_STYPE* lval, parser_info* info, size_t begin) {
  const std::string& s = info->text;
  size_t end = begin;
  while (end < s.size() && inside_word(s[end])) ++end;
  info->cursor = end;
  std::string word = s.substr(begin, end - begin);

  PNToken::Token_type constant = PNToken::TOK_ERROR;
  int code = 0;
  if (word == "dot") constant = PNToken::TOK_DOT, code = HLT_DOT;
  if (word == "tt") constant = PNToken::TOK_TRUE, code = HLT_TT;
  if (word == "ff") constant = PNToken::TOK_FALSE, code = HLT_FF;
  if (code) {
    lval->tok = info->loose(new PNToken(constant), parser_info::V_TOKEN);
    return code;
  }
  for (const spelling& k : keywords)
    if (word == k.text) return k.token;
  if (word == "X" && info->mode == parser_info::PLACE_TYPE) return HLT_CROSS;
  lval->expr = info->loose(Token_expr::variable(word.c_str()), parser_info::V_EXPR);
  return HLT_VAR;
}

}  // namespace

int hl_lex(HL_STYPE* lval, parser_info* info) {
  if (info->start_pending) {
    info->start_pending = false;
    if (info->mode >= parser_info::PLACE_TYPE && info->mode <= parser_info::OUTPUT_EXPRESSION)
      return start_tokens[info->mode];
  }
  const std::string& s = info->text;
  size_t& at = info->cursor;
  while (at < s.size() && is_space(s[at])) ++at;
  if (at >= s.size()) return 0;

  char c = s[at];
  if (is_digit(c)) return scan_number(lval, info, at);
  if (starts_word(c)) return scan_word(lval, info, at);
  for (const spelling& op : operators) {
    size_t n = strlen(op.text);
    if (s.compare(at, n, op.text) == 0) {
      at += n;
      return op.token;
    }
  }
  ++at;
  // A NUL byte would read as the end of the text; like every character the grammar does not
  // know, it is an undefined token.
  if (c == '\0') return HLT_HL_UNDEF;
  return static_cast<unsigned char>(c);
}
