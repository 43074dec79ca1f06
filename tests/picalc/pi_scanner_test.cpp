/*
 * Checks the pi-calculus lexer by running it over texts held in memory and comparing a rendered
 * line of token names and source ranges with expected rows. scan wraps a text in a read-only
 * memory stream and passes it to scan_file. scan_file sets up a reentrant scanner, pulls tokens up
 * to and including the end token, then destroys the scanner and closes the stream. Inputs with
 * errors are scanned in a child process, so that the stderr message, the tokens printed so far and
 * the exit status of 2 can all be checked.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/error.h"
#include "picalc/pi_parse_support.h"
#include "pi_parse.h"
#include "support/proc.h"

// These are defined before pi_lex.h is included, so that the header declares pi_lex with the
// parser's value and location types.
#define YYSTYPE PI_STYPE
#define YYLTYPE pi_location
#include "pi_lex.h"

namespace {

std::string token_name(int code) {
  switch (code) {
    case TOK_TAU:
      return "TAU";
    case TOK_NEW:
      return "NEW";
    case TOK_ASSIGN:
      return ":=";
    case TOK_NEQ:
      return "!=";
    case 0:
      return "END";
    default:
      // Any other code is a single-character token that is its own character, so '.' renders as
      // ".".
      return std::string(1, char(code));
  }
}

// Every token up to the first end of input, as "name@first_line.first_column-last_line.last_column"
// (identifiers as "id(text)"), separated by blanks.
std::string scan_file(FILE* f) {
  pi_scan_extra extra;
  yyscan_t scanner;
  pi_lex_init_extra(&extra, &scanner);
  pi_restart(f, scanner);
  // The same location object is passed to every pi_lex call, so positions carry over from one
  // token to the next.
  pi_location loc = {1, 1, 1, 1};
  std::string out;
  for (;;) {
    PI_STYPE value;
    int code = pi_lex(&value, &loc, scanner);
    if (!out.empty()) out += ' ';
    if (code == TOK_ID) {
      out += "id(" + *value.text + ")";
      // The identifier text comes back as a heap string, which the caller deletes once it has been
      // copied.
      delete value.text;
    } else {
      out += token_name(code);
    }
    char at[64];
    snprintf(at, sizeof at, "@%d.%d-%d.%d", loc.first_line, loc.first_column, loc.last_line, loc.last_column);
    out += at;
    if (code == 0) break;
  }
  pi_lex_destroy(scanner);
  fclose(f);
  return out;
}

std::string scan(const std::string& text) {
  // The cast only fits fmemopen's signature, since the stream is opened for reading. scan_file
  // closes the stream before text goes out of scope.
  return scan_file(fmemopen(const_cast<char*>(text.data()), text.size(), "r"));
}

}  // namespace

TEST(PiScanner, TokensAndLocations) {
  struct row {
    const char* text;
    const char* tokens;
  } rows[] = {
      {"a.0", "id(a)@1.1-1.2 .@1.2-1.3 0@1.3-1.4 END@1.4-1.4"},
      {"", "END@1.1-1.1"},
      {"x\r\ny", "id(x)@1.1-1.2 id(y)@2.1-2.2 END@2.2-2.2"},
      {"x\n\ry", "id(x)@1.1-1.2 id(y)@3.1-3.2 END@3.2-3.2"},
      {"x\r\r\n\ny", "id(x)@1.1-1.2 id(y)@4.1-4.2 END@4.2-4.2"},
      {"\tab_9 \t c\n", "id(ab_9)@1.2-1.6 id(c)@1.9-1.10 END@2.1-2.1"},
      {"STOP 0 STOP1 _x", "0@1.1-1.5 0@1.6-1.7 id(STOP1)@1.8-1.13 id(_x)@1.14-1.16 END@1.16-1.16"},
      {"tau new Tau taux new_a STOPS", "TAU@1.1-1.4 NEW@1.5-1.8 id(Tau)@1.9-1.12 id(taux)@1.13-1.17 "
                                       "id(new_a)@1.18-1.23 id(STOPS)@1.24-1.29 END@1.29-1.29"},
      {":=:!=!=", ":=@1.1-1.3 :@1.3-1.4 !=@1.4-1.6 !=@1.6-1.8 END@1.8-1.8"},
      {"!()+,.:;<=>?[]|", "!@1.1-1.2 (@1.2-1.3 )@1.3-1.4 +@1.4-1.5 ,@1.5-1.6 .@1.6-1.7 :@1.7-1.8 ;@1.8-1.9 "
                          "<@1.9-1.10 =@1.10-1.11 >@1.11-1.12 ?@1.12-1.13 [@1.13-1.14 ]@1.14-1.15 "
                          "|@1.15-1.16 END@1.16-1.16"},
      // comments
      {"a // rest /* not a comment\nb", "id(a)@1.1-1.2 id(b)@2.1-2.2 END@2.2-2.2"},
      {"a // at the end", "id(a)@1.1-1.2 END@1.16-1.16"},
      {"a/* b ** c / * // */b", "id(a)@1.1-1.2 id(b)@1.21-1.22 END@1.22-1.22"},
      {"/*\r\n*\n**/x", "id(x)@3.4-3.5 END@3.5-3.5"},
      {"/***/x/* a */ /**/y", "id(x)@1.6-1.7 id(y)@1.19-1.20 END@1.20-1.20"},
  };
  for (const row& r : rows) EXPECT_EQ(scan(r.text), r.tokens) << r.text;
}

TEST(PiScanner, ErrorsEndTheInput) {
  struct row {
    const char* text;
    const char* tokens;
    const char* err;
  } rows[] = {
      {"x#y", "id(x)@1.1-1.2 END@1.2-1.3", "\nError: incorrect character: #\n"},
      {"01", "0@1.1-1.2 END@1.2-1.3", "\nError: incorrect character: 1\n"},
      {"a / b", "id(a)@1.1-1.2 END@1.3-1.4", "\nError: incorrect character: /\n"},
      {"a\n -", "id(a)@1.1-1.2 END@2.2-2.3", "\nError: incorrect character: -\n"},
      {"*", "END@1.1-1.2", "\nError: incorrect character: *\n"},
      {"\"", "END@1.1-1.2", "\nError: incorrect character: \"\n"},
      {"a.0 /* never closed\n", "id(a)@1.1-1.2 .@1.2-1.3 0@1.3-1.4 END@2.1-2.1", "\nError: run-away comment: \n"},
      {"/* ** ", "END@1.7-1.7", "\nError: run-away comment: \n"},
  };
  for (const row& r : rows) {
    // The child's return value, taken from error_level, is its exit status, which these rows
    // expect to be 2.
    proc_result res = run_in_child([&] {
      std::string tokens = scan(r.text);
      fputs(tokens.c_str(), stdout);
      return int(error_level(0));
    });
    EXPECT_EQ(res.out, r.tokens) << r.text;
    EXPECT_EQ(res.err, r.err) << r.text;
    EXPECT_EQ(res.status, 2) << r.text;
  }
}

TEST(PiScanner, UnreadableInputEndsTheProgram) {
  proc_result res = run_in_child([] {
    // Reading a directory stream fails, which triggers the scanner's input error. Under the
    // expected status of 2, the return of 4 is never reached.
    FILE* dir = fopen(".", "r");  // opens, but every read fails
    if (!dir) return 3;
    scan_file(dir);
    return 4;
  });
  EXPECT_EQ(res.err, "input in flex scanner failed\n");
  EXPECT_EQ(res.status, 2);
}
