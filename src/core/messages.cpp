/*
 * Builds the text of each error and warning message, one function per message, as a new
 * std::string from its arguments; the results suit the std::string overloads of Error and Warning,
 * which add the "Error: " or "Warning: " prefix themselves.
 */
#include "core/messages.h"

// Decimal text of a count: empty_tr_preset(3, "t1 t2 t3") gives "the net contains 3 transition(s)
// with empty preset: t1 t2 t3".
static std::string num(unsigned n) { return std::to_string(n); }
// Wraps in double quotes with no escaping, so a quote inside the name is printed as it stands;
// quoted("a.ll") gives "\"a.ll\"".
static std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Names of transitions, places and signals go in as given and unquoted; only the file messages
// quote their argument.
std::string preset_is_a_subset_of_postset(const std::string& t) {
  return "*T<T* for transition " + t + "; the net may be unbounded";
}
// k is printed after "|*T|=": preset_equal_postset("t", 2) gives "*T=T* for transition t; |*T|=2".
std::string preset_equal_postset(const std::string& t, unsigned k) {
  return "*T=T* for transition " + t + "; |*T|=" + num(k);
}
// places is a list the caller has already joined; nothing here adds separators.
std::string non_safe_ini_mark(const std::string& places) {
  return "the initial marking is not safe: place(s) " + places;
}
std::string empty_tr_preset(unsigned k, const std::string& names) {
  return "the net contains " + num(k) + " transition(s) with empty preset: " + names;
}
std::string empty_tr_postset(unsigned k, const std::string& names) {
  return "the net contains " + num(k) + " transition(s) with empty postset: " + names;
}
std::string isolated_places(unsigned k, const std::string& names) {
  return "the net contains " + num(k) + " isolated place(s): " + names;
}
std::string empty_source_places(unsigned k, const std::string& names) {
  return "the net contains " + num(k) + " unmarked place(s) with no producing arcs: " + names;
}
std::string structurally_redundant_places(unsigned k, const std::string& names) {
  return "the net contains " + num(k) + " structurally redundant place(s) (removed): " + names;
}
std::string structurally_redundant_transitions(unsigned k, const std::string& names) {
  return "the net contains " + num(k) + " structurally redundant transition(s) (removed): " + names;
}
std::string cannot_open_file_outp(const std::string& file) {
  return "cannot open " + quoted(file) + " for output";
}
std::string cannot_open_file_inp(const std::string& file) { return "cannot open " + quoted(file) + " for input"; }
// The trace follows on its own line after an embedded newline, so under Error the message spans
// two lines; the strictly-safe variant below has the same layout.
std::string non_safe_net(const std::string& place, const std::string& trace) {
  return "the net is not safe: place " + place + "\ntrace: " + trace;
}
std::string non_strictly_safe_net(const std::string& place, const std::string& trace) {
  return "the net is not strictly safe: place " + place + "\ntrace: " + trace;
}
// The argument-free messages return fixed text, built anew on each call.
std::string empty_ini_mark() { return "the initial marking is empty"; }
std::string no_I_transitions() { return "the net contains no I-transitions"; }
std::string no_L_transitions() { return "the net contains no L-transitions"; }
std::string no_V_places() { return "the net contains no visible places"; }
std::string no_A_places() { return "the net contains no accepting buechi places"; }
std::string no_B_places() { return "the net contains no buechi places"; }
std::string write_error() { return "cannot write a file"; }
std::string incorr_synt_file(const std::string& file) { return "incorrect syntax of " + file; }
std::string dummy_with_sign(const std::string& t) { return "dummy transition " + t + " cannot have sign"; }
std::string tr_bad_type_prefix(const std::string& t) {
  return "transition " + t + " has incorrect type prefix and will be treated as dummy";
}
std::string dead_signal(const std::string& s) { return "signal " + s + " is dead"; }
std::string no_check_file(const std::string& file) {
  return "The file for correctness check does not exist: " + file;
}
std::string no_gap_check() { return "no-gap check failed"; }
std::string solution_not_conf() { return "the solution is not a configuration"; }
std::string doubly_produced_condition() {
  return "some mp-condition in the preset of the extension is not in the postset of exactly one event of the "
         "configuraiton";
}
std::string init_cond_in_ext_postset() { return "the postset of the extension contains an initial mp-condition"; }
std::string ext_postset_overlaps_consumed_cond() {
  return "the postset of the extension overlaps with the preset of some event in the configuration";
}
std::string ext_postset_overlaps_produced_cond() {
  return "the postset of the extension overlaps with the postset of some event in the configuration";
}
std::string ext_dupl_unrav_ev() {
  return "the extension is a duplicate of some event in the built part of the unravelling";
}
std::string ext_dupl_queue_ev() { return "the extension is a duplicate of some event in the queue"; }
std::string generic_error_ext() {
  return "generic error when validating an extension of the built part of the unravelling";
}
std::string not_extension() { return "the configuration+extension do not form a local configuraion"; }
std::string failed_check_against_expected(const std::string& text) {
  return "the check against the expected process failed: " + text;
}
// The leading newline puts the text on the line after the prefix: Error prints "\nError: %s\n", so
// this message appears as "Error: " followed by a new line starting "There is a problem".
std::string problem_with_solution() { return "\nThere is a problem with the computed solution"; }
