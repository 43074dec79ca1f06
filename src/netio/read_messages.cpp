/*
 * Builds the shared reader diagnostics as single strings, each ending in the file and line suffix
 * that file_line gives.
 */
#include "netio/read_messages.h"

std::string file_line(const std::string& file, unsigned line) {
  return " (file " + file + ", line " + std::to_string(line) + ")";
}

std::string invalid_char(char c, const std::string& file, unsigned line) {
  // A NUL byte is shown as the two characters backslash and 0, so it stays visible in the message.
  std::string shown = c ? std::string(1, c) : std::string("\\0");
  return "invalid character: " + shown + file_line(file, line);
}

std::string unexpected_eof(const std::string& file, unsigned line) { return "unexpected EOF" + file_line(file, line); }

std::string too_many_tokens(const std::string& token, unsigned limit, const std::string& file, unsigned line) {
  return "too many tokens: " + token + ", a place may hold at most " + std::to_string(limit) + file_line(file, line);
}
