/*
 * Builds the message texts of the prefix files: each function splices its string arguments,
 * unchanged, into one fixed sentence and returns the result by value, without printing or
 * reporting anything.
 */
#include "unfold/prefix_file_messages.h"

std::string wrong_mci_file(const std::string& file) {
  return "\"" + file + "\" is not in the *.mci format (or not little-endian)";
}
std::string tr_no_type_prefix(const std::string& t) {
  return "transition " + t + " has no type prefix and will be treated as dummy";
}
std::string non_dummy_without_sign(const std::string& t) { return "non-dummy transition " + t + " has no sign"; }
std::string signal_multiple_types(const std::string& t) {
  return "signal " + t + " is declared with multiple type modifiers";
}
// The text names the event, then the colour, then the place, which is not the order of the
// parameters.
std::string cutoff_colour_missing(const std::string& event, const std::string& place, const std::string& colour) {
  return "cut-off event " + event + " produces the colour " + colour + " on place " + place +
         ", which no condition of the prefix carries";
}
std::string cutoff_arc_without_value(const std::string& event, const std::string& place) {
  return "the output arc of cut-off event " + event + " to place " + place + " has no value";
}
