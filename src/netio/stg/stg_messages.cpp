/*
 * Builds the message texts of the ".g" reader, the ".g" writer and the parallel composition of
 * STGs by string concatenation. Every reader message ends with the location that file_line gives
 * for the file and line. The writer and composition messages carry no location.
 */
#include "netio/stg/stg_messages.h"

#include "netio/read_messages.h"

std::string duplicate_signal_decl(const std::string& name, const std::string& file, unsigned line) {
  return "signal " + name + " is declared more then once" + file_line(file, line);
}
// The kind of ignored information comes first, with the offending token on the next line, followed
// directly by "is ignored".
std::string ignored_capacity_info(const std::string& token, const std::string& file, unsigned line) {
  return "place capacity information\n" + token + "is ignored" + file_line(file, line);
}
std::string ignored_initial_state_info(const std::string& token, const std::string& file, unsigned line) {
  return "initial state information\n" + token + "is ignored" + file_line(file, line);
}
std::string ignored_time_info(const std::string& token, const std::string& file, unsigned line) {
  return "timing information\n" + token + "is ignored" + file_line(file, line);
}
std::string ignored_implementation_info(const std::string& token, const std::string& file, unsigned line) {
  return "implementation information\n" + token + "is ignored" + file_line(file, line);
}
std::string ignored_concurrency_reduction_constraint(const std::string& text, const std::string& file, unsigned line) {
  // The constraint text gets a line of its own, and "is ignored" starts a further line after it.
  return "concurrency reduction constraint\n" + text + "\nis ignored" + file_line(file, line);
}
std::string no_place(const std::string& name, const std::string& file, unsigned line) {
  return "there is no place " + name + file_line(file, line);
}
std::string duplicate_arc_declaration(const std::string& source, const std::string& target, const std::string& file,
                                      unsigned line) {
  return "the arc " + source + "->" + target + " is declared more then once" + file_line(file, line);
}
std::string place_to_place_arc(const std::string& source, const std::string& target, const std::string& file,
                               unsigned line) {
  return "cannot create a place-to-place arc: " + source + "->" + target + file_line(file, line);
}
std::string marking_assigned_several_times(const std::string& name, const std::string& file, unsigned line) {
  // The text also tells the reader that only the last assignment takes effect.
  return "marking assigned several times to place " + name + ", all but last assignments are ignored" +
         file_line(file, line);
}
// names is inserted exactly as given, so the caller supplies the joined list of transition names.
std::string stg_isolated_transitions(const std::string& names) {
  return "the .g format cannot hold transition(s) with neither preset nor postset: " + names;
}

// This message has no file position because it comes from composing nets in memory, not from
// reading a file.
std::string par_comp_non_unique_outputs(const std::string& name) {
  return "parallel composition failed: " + name + " is an output of several STGs";
}
