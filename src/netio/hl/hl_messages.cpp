/*
 * Builds each message by concatenating fixed wording with the caller's values, usually ending with
 * the location suffix from file_line.
 */
#include "netio/hl/hl_messages.h"

#include "netio/read_messages.h"

std::string hlnet_parse_error(const std::string& message, const std::string& marked_text, const std::string& file,
                              unsigned line) {
  // For example, message "syntax error" gives "syntax error when parsing " plus marked_text, then
  // the location suffix.
  return message + " when parsing " + marked_text + file_line(file, line);
}

std::string number_clamped(const std::string& digits, const std::string& text, const std::string& file,
                           unsigned line) {
  // The fixed 2147483647 is INT32_MAX, the value scan_number clamps to; digits is the literal
  // exactly as scanned.
  return "number " + digits + " is too large and is read as 2147483647 in " + text + file_line(file, line);
}

std::string var_without_binding(const std::string& name, const std::string& text, const std::string& file,
                                unsigned line) {
  // Both variable messages name the variable and the inscription text before the location.
  return "variable " + name + " is used without having been assigned a value in " + text + file_line(file, line);
}

std::string var_declared_but_not_assigned_val(const std::string& name, const std::string& text,
                                              const std::string& file, unsigned line) {
  return "variable " + name + " is declared but not assigned a value in " + text + file_line(file, line);
}

std::string no_place_type(const std::string& place, const std::string& file, unsigned line) {
  return "the type of place " + place + " has not been declared" + file_line(file, line);
}

std::string init_marking_type_mistmatch(const std::string& place, const std::string& file, unsigned line) {
  return "type mismatch for the initial marking of place " + place + file_line(file, line);
}

std::string cur_marking_type_mistmatch(const std::string& place, const std::string& file, unsigned line) {
  return "type mismatch for the current marking of place " + place + file_line(file, line);
}

std::string missing_TParc_annotation(unsigned t, unsigned p, const std::string& file, unsigned line) {
  // The arc appears as t<p, so transition 3 and place 7 read "3<7"; PT arcs below use p>t.
  return "missing TP arc annotation: " + std::to_string(t) + "<" + std::to_string(p) + file_line(file, line);
}

std::string missing_PTarc_annotation(unsigned p, unsigned t, const std::string& file, unsigned line) {
  return "missing PT arc annotation: " + std::to_string(p) + ">" + std::to_string(t) + file_line(file, line);
}

std::string hl_net_not_writable(const std::string& file) {
  std::string s = "high-level nets cannot be written";
  // HLNet::write_file passes an empty name, so a stream write gets no clause about a file.
  if (!file.empty()) s += "; \"" + file + "\" was left untouched";
  return s;
}

std::string unevaluable_guard(const std::string& transition) {
  // Carries no location suffix; compute_guard passes only the transition name, once per
  // transition.
  return "the guard of transition " + transition +
         " does not evaluate to tt or ff for some binding; such bindings do not enable it";
}
