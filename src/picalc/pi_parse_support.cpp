/*
 * Supports the pi-calculus grammar with source locations and their text, error and warning
 * reports, name resolution during the parse, and the checks run once the whole text is reduced.
 * Each reported error increments the scanner's error count, which finish_parse and the parse
 * driver read to refuse the text. Names made here are appended to the shared names list, which
 * owns them until finish_parse moves it into the process. finish_parse checks the calls, builds
 * the process, sorts its names and only then prunes the declarations that are never called.
 */
#include "picalc/pi_parse_support.h"

#include <cstdio>
#include <unordered_set>

#include "core/error.h"

// Flex's accessor of the scanner object's extra data.
pi_scan_extra* pi_get_extra(yyscan_t scanner);

namespace pi_calc {

std::string location2str(const pi_location& loc) {
  char buf[64];
  // snprintf returns the length it wrote, which is where the end part is appended.
  int n = snprintf(buf, sizeof buf, "%d.%d", loc.first_line, loc.first_column);
  if (loc.last_line == loc.first_line) {
    // the last column is exclusive: a one-character token shows only where it starts
    if (loc.first_column < loc.last_column - 1) snprintf(buf + n, sizeof buf - size_t(n), "-%d", loc.last_column);
  } else {
    snprintf(buf + n, sizeof buf - size_t(n), "-%d.%d", loc.last_line, loc.last_column);
  }
  return buf;
}

void advance_location(pi_location& loc, const char* text, size_t length) {
  step_location(loc);
  // Each character moves the end one column, and a line break moves it to column 1 of the next
  // line.
  for (size_t i = 0; i < length; ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair counts as one line break, as does a lone CR or LF.
      if (c == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
      ++loc.last_line;
      loc.last_column = 1;
    } else {
      ++loc.last_column;
    }
  }
}

void pi_error(const pi_location& loc, yyscan_t scanner, const std::string& text) {
  Error("pi-Calculus parsing error at " + location2str(loc) + ": " + text);
  // It is this count, not the message, that makes the parse fail.
  ++pi_get_extra(scanner)->errors;
}

void report_scan_error(yyscan_t scanner, const std::string& text) {
  Error(text);
  ++pi_get_extra(scanner)->errors;
}

void yywarning(const pi_location& loc, const std::string& text) {
  Warning("pi-Calculus parsing warning at " + location2str(loc) + ": " + text);
}

// ---- name resolution ----

NameInfo* get_chan(name_table& table, name_arr& names, const std::string& text) {
  // A text already visible in the table resolves to that name. Any other text becomes a free name,
  // declared globally so that later uses find it.
  if (NameInfo* const* visible = table.find(text)) return *visible;
  NameInfo* n = new NameInfo(NAME_FREE, text);
  table.declare_global(text, n);
  names.append(n);
  return n;
}

name_arr get_chan(name_table& table, name_arr& names, const text_list& texts) {
  name_arr out(unsigned(texts.size()));
  for (const std::string& t : texts) out.append(get_chan(table, names, t));
  return out;
}

NameInfo* get_pid(name_table& pids, name_arr& names, const std::string& text) {
  if (NameInfo* const* known = pids.find(text)) return *known;
  NameInfo* n = new NameInfo(NAME_PID, text);
  pids.declare_global(text, n);
  names.append(n);
  return n;
}

std::string declare_new(const text_list& texts, int kind, name_arr& out, name_arr& names, name_table& table) {
  std::string msg;
  std::unordered_set<std::string> seen;
  for (const std::string& t : texts) {
    // A repeated text is reported and skipped, so only its first occurrence gets a name. With no
    // repeats the message is empty.
    if (!seen.insert(t).second) {
      msg += "name duplication in a declaration: " + t;
      continue;
    }
    NameInfo* n = new NameInfo(kind, t);
    table.declare(t, n);
    out.append(n);
    names.append(n);
  }
  return msg;
}

// ---- declarations and the final checks ----

void add_declaration(yyscan_t scanner, proc_decl_table& table, TProcDecl* decl, const pi_location& decl_loc) {
  if (table.insert(decl)) return;
  const std::string& text = decl->pid->text;
  // The reported range covers only the identifier at the start of the declaration: Proc at 2.1
  // gives last column 5 and prints as "2.1-5".
  pi_location at = {decl_loc.first_line, decl_loc.first_column, decl_loc.first_line,
                    decl_loc.first_column + int(text.size())};
  pi_error(at, scanner, "multiple definition of process identifier " + text);
  // The table refused the declaration, so it is freed here.
  delete decl;
}

namespace {

// Reports every call of an undeclared identifier or with the wrong number of arguments, in the
// order of the call nodes.
void check_calls(yyscan_t scanner, const pi_location& whole, const proc_decl_table& decls, const TPiExpr* main) {
  expr_arr calls, part;
  for (const TProcDecl* d : decls) {
    d->body->get_calls(part);
    calls.append(part);
  }
  main->get_calls(part);
  calls.append(part);
  // Sorting and removing duplicates by identity reports each call node once, even when it was
  // gathered more than once.
  calls.sort<cmp_expr_identity>();
  calls.remove_duplicates<cmp_expr_identity>();
  for (const TPiExpr* call : calls) {
    const TProcDecl* d = decls.find(call->pid);
    if (!d)
      pi_error(whole, scanner, "the called process identifier " + call->pid->text + " has not been declared");
    else if (call->names.size() != d->params.size())
      pi_error(whole, scanner,
               "the process identifier " + call->pid->text + " is called with a wrong number of parameters");
  }
}

// Drops the declarations that the main expression never reaches, with a warning each, and the
// names that only they used. The names must be in identity order.
void remove_uncalled(PiCalculusProcess& p, const pi_location& whole) {
  name_arr orbit;
  p.get_orbit(p.main, orbit);
  std::vector<TProcDecl*> uncalled;
  // A declaration is kept only when its identifier lies in the orbit of the main expression.
  for (TProcDecl* d : p.declarations)
    if (!name_set_contains(orbit, d->pid)) uncalled.push_back(d);
  if (uncalled.empty()) return;
  for (TProcDecl* d : uncalled) yywarning(whole, "PID " + d->pid->text + " is declared but never called (removed)");
  p.declarations.unlink(uncalled);
  for (TProcDecl* d : uncalled) delete d;
  name_arr used;
  p.get_names(p.main, used);
  // The names are compacted in place, keeping their order, so the list stays sorted; every name
  // not in used is deleted.
  unsigned kept = 0;
  for (NameInfo* n : p.names) {
    if (name_set_contains(used, n))
      p.names[kept++] = n;
    else
      delete n;
  }
  p.names.truncate(kept);
}

}  // namespace

void finish_parse(yyscan_t scanner, const pi_location& whole, proc_decl_table* decls, TPiExpr* main,
                  name_arr& names, PiCalculusProcess*& result) {
  check_calls(scanner, whole, *decls, main);
  // On any error so far the parts are freed and result stays null, which leaves the names in the
  // list for the caller to delete.
  if (pi_get_extra(scanner)->errors) {
    delete decls;
    delete main;
    return;
  }
  // The declarations are moved out, so only the emptied table is deleted next.
  result = new PiCalculusProcess(std::move(*decls), main, std::move(names));
  delete decls;
  // remove_uncalled needs the names in identity order.
  result->names.sort<cmp_name_identity>();
  remove_uncalled(*result, whole);
}

}  // namespace pi_calc
