// What the pi-calculus scanner and parser share: source locations and their text, the reports
// with a location, the resolution of identifier texts to name objects, and the values carried by
// grammar symbols while a pi-calculus text is parsed. Names made here go to the parse's names list,
// which owns them until the process takes the list over.
#pragma once

#include <string>
#include <vector>

#include "picalc/pi_process.h"
#include "picalc/symbol_table.h"

// A source range: lines and columns from 1; the last column is just after the last character.
struct pi_location {
  int first_line;
  int first_column;
  int last_line;
  int last_column;
};

// The scanner object (flex's yyscan_t).
#ifndef YY_TYPEDEF_YY_SCANNER_T
#define YY_TYPEDEF_YY_SCANNER_T
typedef void* yyscan_t;
#endif

// State of one scan kept in the scanner object: how many errors this parse reported, so that
// success does not depend on what the process-wide error level was before.
struct pi_scan_extra {
  unsigned errors = 0;
};

// Failures of the scanner machinery (unreadable input, a buffer or scanner object that cannot be
// allocated) end the program: the message, a newline, exit status 2.
[[noreturn]] void pi_scan_fatal(const char* msg);

namespace pi_calc {

typedef symbol_table<NameInfo*> name_table;
typedef std::vector<std::string> text_list;

// "L.C", "L.C-E" or "L.C-L2.E".
std::string location2str(const pi_location& loc);

// Moves the location over the matched text: it starts where the last match ended, CR, LF and
// CR LF end a line, every other character is one column.
void advance_location(pi_location& loc, const char* text, size_t length);
// An empty location at the end of the last match.
inline void step_location(pi_location& loc) {
  loc.first_line = loc.last_line;
  loc.first_column = loc.last_column;
}

// Reports "pi-Calculus parsing error at LOC: text" as an error and counts it for the scan.
// (The parser's own pi_error, with the parser's arguments, forwards here.)
void pi_error(const pi_location& loc, yyscan_t scanner, const std::string& text);
// Reports an error of the scanner itself (no location) and counts it.
void report_scan_error(yyscan_t scanner, const std::string& text);
// "pi-Calculus parsing warning at LOC: text" as a warning.
void yywarning(const pi_location& loc, const std::string& text);

// The innermost visible name of the text, or a new free name declared globally.
NameInfo* get_chan(name_table& table, name_arr& names, const std::string& text);
// get_chan on every text, in order.
name_arr get_chan(name_table& table, name_arr& names, const text_list& texts);
// The process identifier of the text, made on first use.
NameInfo* get_pid(name_table& pids, name_arr& names, const std::string& text);
// Declares a new name of the kind for each text in the innermost scope and appends it to out;
// a text repeated in the list is skipped and named in the returned message (empty when none).
std::string declare_new(const text_list& texts, int kind, name_arr& out, name_arr& names, name_table& table);

// The final checks of a whole pi-calculus text at location whole: every call declared and with the
// right number of arguments; on success the process is built (unreachable declarations removed)
// and stored in result. Takes over decls and main in every case.
void finish_parse(yyscan_t scanner, const pi_location& whole, proc_decl_table* decls, TPiExpr* main,
                  name_arr& names, PiCalculusProcess*& result);

// Adds a parsed declaration to the table, or reports a second definition of its identifier
// (decl_loc: where the declaration starts) and releases it.
void add_declaration(yyscan_t scanner, proc_decl_table& table, TProcDecl* decl, const pi_location& decl_loc);

// Values of grammar symbols.
struct pref_text {  // a channel and the texts after it
  std::string channel;
  text_list names;
};
struct guard_text {
  std::string left, right;
  int kind;  // EXPR_MATCH or EXPR_MISMATCH
};
struct decl_head_value {
  NameInfo* pid;
  name_arr params;
};

}  // namespace pi_calc
