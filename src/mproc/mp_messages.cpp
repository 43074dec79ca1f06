/*
 * Builds each merged-process message as a new string: the syntax error gets the file and line
 * spliced in, and a rejected name has its line breaks shown escaped.
 */
#include "mproc/mp_messages.h"

std::string syntax_error(const std::string& file, uint64_t line) {
  return "syntax error (file " + file + ", line " + std::to_string(line) + ")";
}

std::string mp_unwritable_name(const std::string& name) {
  std::string shown;
  // Each line break becomes a backslash and n, so the message stays on one line.
  for (char c : name) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
  return "the name " + shown + " cannot be written to a merged-process file: it holds a line break";
}

std::string acyclicity_check_failed() { return "acyclicity check failed"; }

std::string nogap_check_failed() { return "no-gap check failed"; }
