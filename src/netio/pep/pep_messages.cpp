/*
 * Builds the PEP reader's diagnostic texts from fixed wording, the offending token or numbers, and
 * the location suffix that file_line from read_messages.h supplies; each call returns a fresh
 * string. Arc messages spell the arc the way the file writes it: transition, '<', place for TP
 * arcs, and place, '>', transition for PT arcs.
 */
#include "netio/pep/pep_messages.h"

#include "netio/read_messages.h"

namespace {

// Joins the two numbers with the separator and no blanks, so arc(3, '<', 7) gives "3<7".
std::string arc(unsigned a, char sep, unsigned b) { return std::to_string(a) + sep + std::to_string(b); }

}  // namespace

std::string long_string(const std::string& file, unsigned line) {
  return "the string is too long" + file_line(file, line);
}

std::string run_away_str(const std::string& file, unsigned line) { return "run-away string" + file_line(file, line); }

std::string allowed_only_in_ll_nets(const std::string& token, const std::string& file, unsigned line) {
  return "construction " + token + " is allowed only in low-level nets" + file_line(file, line);
}

std::string allowed_only_in_hl_nets(const std::string& token, const std::string& file, unsigned line) {
  return "construction " + token + " is allowed only in high-level nets" + file_line(file, line);
}

// Takes no token, so the message carries only the location and not the weight that was read.
std::string weighted_arc(const std::string& file, unsigned line) {
  return "weighted arcs are not supported, they are redundant in safe nets" + file_line(file, line);
}

std::string repeated_field(const std::string& token, const std::string& file, unsigned line) {
  return "repeated field: " + token + file_line(file, line);
}

std::string entry_and_exit_place(const std::string& file, unsigned line) {
  return "a place is declared as both entry and exit" + file_line(file, line);
}

std::string no_place_id(const std::string& file, unsigned line) { return "missing place ID" + file_line(file, line); }

std::string duplicate_place_id(unsigned id, const std::string& file, unsigned line) {
  return "duplicate place ID: " + std::to_string(id) + file_line(file, line);
}

std::string no_transition_id(const std::string& file, unsigned line) {
  return "missing transition ID" + file_line(file, line);
}

std::string duplicate_transition_id(unsigned id, const std::string& file, unsigned line) {
  return "duplicate transition ID: " + std::to_string(id) + file_line(file, line);
}

// The transition id shows twice, inside the arc and after the colon: t=4, p=9 gives "TP arc 4<9:
// incorrect transition ID: 4" followed by the location.
std::string TParc_incorr_tran_id(unsigned t, unsigned p, const std::string& file, unsigned line) {
  return "TP arc " + arc(t, '<', p) + ": incorrect transition ID: " + std::to_string(t) + file_line(file, line);
}

std::string TParc_incorr_place_id(unsigned t, unsigned p, const std::string& file, unsigned line) {
  return "TP arc " + arc(t, '<', p) + ": incorrect place ID: " + std::to_string(p) + file_line(file, line);
}

std::string TParc_duplicate(unsigned t, unsigned p, const std::string& file, unsigned line) {
  return "duplicate TP arc: " + arc(t, '<', p) + file_line(file, line);
}

// Here the place comes first, as on a PT line, so p=9, t=4 gives "PT arc 9>4: incorrect place ID:
// 9" and then the location.
std::string PTarc_incorr_place_id(unsigned p, unsigned t, const std::string& file, unsigned line) {
  return "PT arc " + arc(p, '>', t) + ": incorrect place ID: " + std::to_string(p) + file_line(file, line);
}

std::string PTarc_incorr_tran_id(unsigned p, unsigned t, const std::string& file, unsigned line) {
  return "PT arc " + arc(p, '>', t) + ": incorrect transition ID: " + std::to_string(t) + file_line(file, line);
}

std::string PTarc_duplicate(unsigned p, unsigned t, const std::string& file, unsigned line) {
  return "duplicate PT arc: " + arc(p, '>', t) + file_line(file, line);
}

// The token text goes in unchanged, as whole as the caller passes it.
std::string number_too_large(const std::string& token, const std::string& file, unsigned line) {
  return "number too large: " + token + file_line(file, line);
}
