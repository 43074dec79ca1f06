/*
 * Reads a low-level net from its text format and explores its reachable markings. A reader drives
 * a scanner with one state per part of the file. In each state it offers the matches of that
 * state's patterns, built from a patterns object that maps sets of start positions to sets of end
 * positions, takes the longest, and acts on the token. Place and transition records are collected
 * field by field and inserted at their record end, followed by the arcs. The first error stops
 * reading, while warnings pile up. The explorer runs a breadth-first search over markings,
 * optionally extended by signal bits, and records parents for traces, deadlocks, the first unsafe
 * firing, and the places and transitions met; the query functions read the resulting oracle_space.
 */
#include "support/pep_oracle.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------------------------------------
// Patterns. The scanner takes, in each state, the longest text one of the state's patterns
// matches (the earlier pattern on a tie). A comment may stop before any of its characters, so a
// pattern can match a text in several ways; a part therefore maps the set of positions where it
// may start to the set of positions where it may end (sorted, without repeats).

using ends = std::vector<size_t>;
// The largest size_t never equals a real end position, and longest() returns it for an empty set.
constexpr size_t no_match = static_cast<size_t>(-1);

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_white(char c) { return is_blank(c) || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// An underscore counts as a letter, so identifiers may start with it.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Sorts and drops repeats, so the back is the longest end.
void normalise(ends& e) {
  std::sort(e.begin(), e.end());
  e.erase(std::unique(e.begin(), e.end()), e.end());
}

// The scanner prefers the longest match, so only the largest end of a set matters to it.
size_t longest(const ends& e) { return e.empty() ? no_match : e.back(); }

// Keeps a reference to the text, which must outlive it. Set-valued methods take and return end
// sets; size_t-valued ones match from one position and return no_match on failure.
class patterns {
 public:
  explicit patterns(const std::string& text) : s(text), n(text.size()) {}

  // Each start where the word follows moves to just after it, keeping order.
  ends lit(const ends& from, const char* word) const {
    std::string w(word);
    ends out;
    for (size_t p : from)
      if (s.compare(p, w.size(), w) == 0) out.push_back(p + w.size());
    return out;
  }

  // Any run of blanks. What follows a run of blanks in every pattern never starts with a blank,
  // so the whole run is the only way on.
  ends blanks(const ends& from) const {
    ends out;
    for (size_t p : from) {
      while (p < n && is_blank(s[p])) ++p;
      // Starts inside the same run of blanks meet at the same end, which normalise merges.
      out.push_back(p);
    }
    normalise(out);
    return out;
  }

  // An LF ends the line at the next byte. A lone CR is a line end too, so a CR LF pair yields both
  // ends. Starts at the end of the text yield nothing.
  ends line_end(const ends& from) const {
    ends out;
    for (size_t p : from) {
      if (p >= n) continue;
      if (s[p] == '\n') {
        out.push_back(p + 1);
      } else if (s[p] == '\r') {
        out.push_back(p + 1);
        if (p + 1 < n && s[p + 1] == '\n') out.push_back(p + 2);
      }
    }
    normalise(out);
    return out;
  }

  // An optional comment: "%" and any characters but LF, stopping anywhere.
  ends opt_comment(const ends& from) const {
    // The comment is optional, so every start is also an end.
    ends out(from);
    size_t covered = 0;  // the comment ends below this are in out already
    for (size_t p : from) {
      if (p >= n || s[p] != '%') continue;
      size_t k = line_stop(p);
      // A comment starting at a "%" may end anywhere from just after the "%" up to its LF. covered
      // stops a later "%" inside the same comment from adding the same ends again.
      for (size_t q = std::max(p + 1, covered); q <= k; ++q) out.push_back(q);
      covered = std::max(covered, k + 1);
    }
    normalise(out);
    return out;
  }

  // Blanks, an optional comment, a line end.
  ends rest_of_line(const ends& from) const { return line_end(opt_comment(blanks(from))); }

  // Any sequence of white characters and comments. Positions only grow, so one sweep finds every
  // reachable one: a position is reachable from a reachable white character before it, or while
  // a comment started at a reachable "%" has not met its LF.
  ends skip(const ends& from) const {
    ends out;
    size_t i = 0;
    bool open = false, after_white = false;
    // With no start the loop never runs. Otherwise it walks forward from the first start, jumping
    // to the next start whenever nothing reaches the current position.
    size_t p = from.empty() ? n + 1 : from[0];
    while (p <= n) {
      bool reached = open || after_white;
      if (i < from.size() && from[i] == p) {
        reached = true;
        ++i;
      }
      if (!reached) {
        if (i == from.size()) break;
        p = from[i];
        continue;
      }
      out.push_back(p);
      // The end of the text is reachable but has no character to extend from.
      if (p == n) break;
      char c = s[p];
      // An LF closes a comment but, being white, still reaches the next position. A "%" keeps
      // every later position reachable until its LF.
      if (c == '\n') open = false;
      else if (c == '%') open = true;
      after_white = is_white(c);
      ++p;
    }
    return out;
  }

  // Any characters but LF, then a line end.
  size_t any_line(size_t p) const {
    // With an LF, the line ends just after it. At the end of the text without one, the line may
    // still end after the last CR: "ab\rcd" from 0 ends at 3. With neither, there is no match.
    size_t k = line_stop(p);
    if (k < n) return k + 1;
    for (size_t q = n; q > p; --q)
      if (s[q - 1] == '\r') return q;
    return no_match;
  }

  // At least one digit is needed, otherwise no_match.
  size_t digits(size_t p) const {
    size_t q = p;
    while (q < n && is_digit(s[q])) ++q;
    return q > p ? q : no_match;
  }
  // An optional minus and then digits, so "-" alone is no match.
  size_t signed_number(size_t p) const { return digits(p < n && s[p] == '-' ? p + 1 : p); }
  // Two signed numbers joined by "@": "12@-3" ends after the 3.
  size_t position(size_t p) const {
    size_t q = signed_number(p);
    if (q == no_match || q >= n || s[q] != '@') return no_match;
    return signed_number(q + 1);
  }
  // A letter or underscore first, then letters, underscores and digits.
  size_t identifier(size_t p) const {
    if (p >= n || !is_letter(s[p])) return no_match;
    size_t q = p + 1;
    while (q < n && (is_letter(s[q]) || is_digit(s[q]))) ++q;
    return q;
  }
  // A string in double quotes or apostrophes, closed by its own quote or cut by a line end (which
  // it then ends with).
  size_t string(size_t p) const {
    if (p >= n || (s[p] != '"' && s[p] != '\'')) return no_match;
    char quote = s[p];
    size_t q = p + 1;
    while (q < n && s[q] != quote && s[q] != '\r' && s[q] != '\n') ++q;
    // A quote left open up to the end of the text is no match at all.
    if (q == n) return no_match;
    // A string cut by CR LF takes both bytes.
    if (s[q] == '\r' && q + 1 < n && s[q + 1] == '\n') return q + 2;
    return q + 1;
  }
  // A non-empty run of characters that pred accepts.
  size_t run(size_t p, bool (*pred)(char)) const {
    size_t q = p;
    while (q < n && pred(s[q])) ++q;
    return q > p ? q : no_match;
  }
  // The first LF at or after p, or the end of the text.
  size_t line_stop(size_t p) const {
    size_t k = s.find('\n', p);
    return k == std::string::npos ? n : k;
  }

  const std::string& s;
  const size_t n;
};

// ---------------------------------------------------------------------------------------------
// The reader: a scanner with one state per place in the file, and the insertion of records.

enum class st {
  // Order of the file: header, net kind, format line, then blocks until a "PL" line; places, then
  // "TR" and transitions, then the arcs after "TP" and "PT". skip_to_tp skips lines after "PTR"
  // until "TP". Each record goes id, name, position, fields.
  header, net_kind, format_line, blocks, place_record, place_id, place_name, place_fields,
  transition_record, transition_id, transition_name, transition_fields, skip_to_tp, tp_arc,
  tp_fields, pt_arc, pt_fields
};

// What a matched token does.
enum class act {
  none, header, ll_kind, hl_kind, format, pl, number, name, position, blanks, field, record_end,
  tr, tp, ptr, skip_line, arc, pt, stop, comment_to_eof
};

// end stays no_match until some pattern matches.
struct match {
  act what = act::none;
  size_t end = no_match;
};

// Each step consumes one token at pos; run stops at the first error or at a stop token.
class reader {
 public:
  explicit reader(const std::string& text) : s(text), pat(text) {}

  // ok is set only here, and r is moved out, so each reader is run once.
  oracle_read_result run() {
    while (!failed && !finished) step();
    r.ok = !failed;
    return std::move(r);
  }

 private:
  // Offers a pattern's longest match; an earlier offer wins a tie.
  void offer(match& best, act what, size_t end) {
    // Only a strictly longer match replaces the best, so on a tie the pattern offered first wins;
    // for example, in blocks a "PL" line beats any_line.
    if (end != no_match && (best.end == no_match || end > best.end)) best = {what, end};
  }
  void offer(match& best, act what, const ends& e) { offer(best, what, longest(e)); }

  bool in(std::initializer_list<st> states) const {
    return std::find(states.begin(), states.end(), state) != states.end();
  }

  // Reads one token: the longest match among the patterns of the state, then its action.
  void step() {
    // The end of the text is a normal finish only in the PT arc part, and after an arc's fields it
    // still inserts that arc. In every other state it is an error.
    size_t n = s.size();
    if (pos == n) {
      if (state == st::pt_arc) {
        finished = true;
      } else if (state == st::pt_fields) {
        insert_arc(false);
        finished = true;
      } else {
        fail("unexpected_eof", "", line);
      }
      return;
    }
    // The one start position that the set patterns grow from.
    const ends here{pos};
    match best;
    switch (state) {
      case st::header:
        // The header is any white and comments, then "PEP", the rest of its line, and then more
        // white and comments.
        offer(best, act::header, pat.skip(pat.rest_of_line(pat.lit(pat.skip(here), "PEP"))));
        break;
      case st::net_kind:
        // "HLNet" is matched only so it can be rejected with its own error.
        offer(best, act::ll_kind, pat.lit(here, "PTNet"));
        offer(best, act::ll_kind, pat.lit(here, "PetriBox"));
        offer(best, act::hl_kind, pat.lit(here, "HLNet"));
        break;
      case st::format_line: {
        // After the kind's line comes white, then "FORMAT_N" with an optional "2". Both ends are
        // kept, so the longer overall match wins.
        ends f = pat.lit(pat.skip(pat.rest_of_line(here)), "FORMAT_N");
        ends with2 = pat.lit(f, "2");
        f.insert(f.end(), with2.begin(), with2.end());
        normalise(f);
        offer(best, act::format, pat.skip(pat.rest_of_line(f)));
        break;
      }
      case st::blocks:
        // A "PL" line opens the places; any other line in this state is skipped whole.
        offer(best, act::pl, pat.skip(pat.rest_of_line(pat.lit(pat.blanks(here), "PL"))));
        offer(best, act::skip_line, pat.any_line(pos));
        break;
      case st::skip_to_tp:
        offer(best, act::tp, pat.skip(pat.rest_of_line(pat.lit(pat.blanks(here), "TP"))));
        offer(best, act::skip_line, pat.any_line(pos));
        break;
      case st::tp_arc:
      case st::pt_arc:
        // An arc is two numbers joined by "<" in the TP part and by ">" in the PT part.
        offer(best, act::arc, arc_token(state == st::tp_arc ? '<' : '>'));
        offer(best, act::blanks, pat.run(pos, is_blank));
        if (state == st::tp_arc) {
          // In the TP part, "PT" starts the PT arcs. In the PT part, "TX", "PPT" or "PTP" ends the
          // reading.
          offer(best, act::pt, pat.skip(pat.rest_of_line(pat.lit(here, "PT"))));
        } else {
          for (const char* w : {"TX", "PPT", "PTP"}) offer(best, act::stop, pat.rest_of_line(pat.lit(here, w)));
        }
        break;
      case st::tp_fields:
        offer(best, act::blanks, pat.run(pos, is_blank));
        offer(best, act::field, field_token("wnpqvJ"));
        offer(best, act::record_end, pat.skip(pat.line_end(pat.opt_comment(here))));
        break;
      case st::pt_fields:
        offer(best, act::field, field_token("wnpqvJ"));
        offer(best, act::record_end, pat.skip(pat.line_end(pat.opt_comment(pat.blanks(here)))));
        offer(best, act::blanks, pat.run(pos, is_blank));
        // A "%" comment that runs to the end of the text without an LF ends the reading after this
        // arc. If an LF follows, record_end reaches past it, is longer, and wins.
        if (s[pos] == '%') offer(best, act::comment_to_eof, pat.line_stop(pos));
        break;
      case st::place_fields:
      case st::transition_fields:
        // Only the record kind's letters match, so an unknown field letter fails as an invalid
        // character.
        offer(best, act::field, field_token(state == st::place_fields ? "nbamMzyZBkRuex" : "nbavRuSPghij"));
        offer(best, act::blanks, pat.run(pos, is_blank));
        offer(best, act::record_end, pat.skip(pat.line_end(pat.opt_comment(here))));
        break;
      default: {  // the states of a record before its fields
        bool first = state == st::place_record || state == st::transition_record;
        bool before_name = first || state == st::place_id || state == st::transition_id;
        // Id, name and position are offered only in states before them, so they must come in that
        // order. The id and name may be left out, but a position is needed to reach the fields.
        if (first) offer(best, act::number, pat.digits(pos));
        if (before_name) {
          offer(best, act::name, pat.string(pos));
          offer(best, act::name, pat.identifier(pos));
        }
        offer(best, act::position, pat.position(pos));
        offer(best, act::blanks, pat.run(pos, is_blank));
        if (state == st::place_record) offer(best, act::tr, pat.skip(pat.rest_of_line(pat.lit(here, "TR"))));
        if (state == st::transition_record) {
          offer(best, act::tp, pat.skip(pat.rest_of_line(pat.lit(here, "TP"))));
          // A "PTR" line switches to skipping lines until "TP".
          offer(best, act::ptr, pat.line_end(pat.blanks(pat.lit(here, "PTR"))));
        }
        break;
      }
    }
    // No pattern matched: the character is consumed so line counting stays right, then reported.
    // fail ends the run.
    if (best.end == no_match) {
      advance(pos + 1);
      fail("invalid_char", std::string(1, s[pos - 1]), line);
      return;
    }
    // pos and line move past the token before act_on runs, so errors from act_on carry the line
    // after any LF in the token; arc errors use the arc's saved line.
    size_t start = pos;
    advance(best.end);
    act_on(best.what, s.substr(start, best.end - start));
  }

  // number, the separator, number
  size_t arc_token(char sep) const {
    // Digits, the separator, digits: "3<7" ends after the 7, and "3<" is no match.
    size_t q = pat.digits(pos);
    if (q == no_match || q >= s.size() || s[q] != sep) return no_match;
    return pat.digits(q + 1);
  }

  // A field letter among the allowed ones with its value; the kind of value depends on the
  // letter and, for "v", on the record.
  size_t field_token(const char* letters) const {
    // pos is below the text size here, as step returns at the end. A NUL is ruled out because
    // strchr would find the terminator.
    char c = s[pos];
    if (c == '\0' || !std::strchr(letters, c)) return no_match;
    size_t v = pos + 1;
    switch (value_of(c)) {
      case value::none: return v;
      case value::position: return pat.position(v);
      case value::string: return pat.string(v);
      case value::number: return pat.digits(v);
      case value::signed_number: return pat.signed_number(v);
    }
    return no_match;
  }

  enum class value { none, position, string, number, signed_number };
  // Flags take no value, names take strings, counts take unsigned numbers, and the rest take
  // positions. "v" is unsigned on arcs but signed on records, so it depends on the state.
  value value_of(char c) const {
    switch (c) {
      case 'e': case 'x': case 'S': return value::none;
      case 'b': case 'z': case 'y': case 'Z': case 'R': case 'u': case 'P': case 'g': case 'i':
      case 'p':
        return value::string;
      case 'm': case 'M': case 'w': return value::number;
      case 'v':
        return state == st::tp_fields || state == st::pt_fields ? value::number : value::signed_number;
      case 'k': return value::signed_number;
      default: return value::position;  // n a B h j q J
    }
  }

  void act_on(act what, const std::string& tok) {
    switch (what) {
      case act::header: state = st::net_kind; break;
      case act::ll_kind: state = st::format_line; break;
      // The high-level kind is an error at once.
      case act::hl_kind: fail("allowed_only_in_hl_nets", tok, line); break;
      case act::format: state = st::blocks; break;
      case act::pl: clear_place(); state = st::place_record; break;
      case act::skip_line: break;
      case act::blanks: break;
      case act::number:
        // An overflowing id fails and leaves the state unchanged; fail has already stopped the
        // run.
        if (!to_unsigned(tok, &pending_id)) return;
        state = state == st::place_record ? st::place_id : st::transition_id;
        break;
      case act::name:
        if (!valid_str(tok)) return;
        // An identifier is kept as is, while a quoted name loses its first and last byte, its
        // quotes.
        pending_name = is_letter(tok[0]) ? tok : tok.substr(1, tok.size() - 2);
        state = in({st::place_record, st::place_id}) ? st::place_name : st::transition_name;
        break;
      case act::position:
        state = in({st::place_record, st::place_id, st::place_name}) ? st::place_fields
                                                                      : st::transition_fields;
        break;
      case act::field: field(tok); break;
      case act::record_end:
        if (state == st::place_fields) {
          // On success the pending record is cleared for the next one. On an error it stays, and
          // the run has stopped.
          if (insert_place()) clear_place(), state = st::place_record;
        } else if (state == st::transition_fields) {
          if (insert_transition()) clear_transition(), state = st::transition_record;
        } else if (insert_arc(state == st::tp_fields)) {
          state = state == st::tp_fields ? st::tp_arc : st::pt_arc;
        }
        break;
      case act::tr: clear_transition(); state = st::transition_record; break;
      case act::tp: state = st::tp_arc; break;
      case act::ptr: state = st::skip_to_tp; break;
      case act::arc: {
        size_t sep = tok.find_first_of("<>");
        // The token is digits, one separator and digits, so find_first_of splits it at that
        // separator.
        if (!to_unsigned(tok.substr(0, sep), &arc_first) || !to_unsigned(tok.substr(sep + 1), &arc_second))
          return;
        // The text and line are saved for the errors insert_arc may report later.
        arc_text = tok;
        arc_line = line;
        state = state == st::tp_arc ? st::tp_fields : st::pt_fields;
        break;
      }
      case act::pt: state = st::pt_arc; break;
      case act::stop: finished = true; break;
      case act::comment_to_eof:
        insert_arc(false);
        finished = true;
        break;
      case act::none: break;
    }
  }

  // Only some fields take effect. On arcs, weights and high-level inscriptions fail. On records,
  // high-level letters fail, "M" and "m" set initial and current tokens, and "e" and "x" set the
  // entry/exit flag. All other letters are only checked.
  void field(const std::string& tok) {
    char c = tok[0];
    if (value_of(c) == value::string && !valid_str(tok)) return;
    if (state == st::tp_fields || state == st::pt_fields) {
      if (c == 'w') fail("weighted_arc", "", line);
      else if (c == 'p' || c == 'q') fail("allowed_only_in_hl_nets", tok, line);
      return;
    }
    if (std::strchr("zyZBghij", c)) {
      fail("allowed_only_in_hl_nets", tok, line);
    } else if (c == 'M' || c == 'm') {
      bool& present = c == 'M' ? init_given : cur_given;
      unsigned& count = c == 'M' ? pending_init : pending_cur;
      if (present) warn("repeated_field", tok, line);
      present = true;
      // A repeated field warns, and the later value wins.
      to_unsigned(tok.substr(1), &count);
    } else if (c == 'e' || c == 'x') {
      // pending_entry_exit is 1 for neither, 0 for entry and 2 for exit. The first letter sets its
      // value and the same letter again warns. The other letter warns and sets 2, where it stays.
      int flag = c == 'e' ? 0 : 2;
      if (pending_entry_exit == flag) {
        warn("repeated_field", tok, line);
      } else if (pending_entry_exit != 1) {
        warn("entry_and_exit_place", "", line);
        pending_entry_exit = 2;
      } else {
        pending_entry_exit = flag;
      }
    }
  }

  // The limit applies to the whole token, including quotes and any field letter.
  bool valid_str(const std::string& tok) {
    if (tok.size() > 10001) return fail("long_string", "", line);
    // Only a string cut by its line end ends in one.
    if (tok.back() == '\n' || tok.back() == '\r') return fail("run_away_str", "", line);
    return true;
  }

  // The check after each digit stops before the unsigned long long can overflow, so a value one
  // above UINT_MAX fails at its last digit.
  bool to_unsigned(const std::string& digits, unsigned* out) {
    unsigned long long v = 0;
    for (char c : digits) {
      v = v * 10 + unsigned(c - '0');
      if (v > UINT_MAX) return fail("number_too_large", digits, line);
    }
    *out = unsigned(v);
    return true;
  }

  // pending_entry_exit goes back to 1, which means neither entry nor exit.
  void clear_place() {
    pending_id = 0;
    pending_name.clear();
    init_given = cur_given = false;
    pending_init = pending_cur = 0;
    pending_entry_exit = 1;
  }
  void clear_transition() {
    pending_id = 0;
    pending_name.clear();
  }

  // Gives the pending record its id (checked against the ids given so far in its section) and
  // its default name; false after an error.
  bool take_id(size_t count, std::unordered_map<unsigned, unsigned>& by_id, const char* kind,
               const char* prefix) {
    // Once a record gives an id other than its position plus one, later records must give ids. For
    // example, places with ids 1 and 5 followed by one without an id fail. Records without an id
    // get position plus one.
    if (pending_id != 0 && pending_id != count + 1) ids_in_sequence = false;
    if (pending_id == 0) {
      if (!ids_in_sequence) return fail(std::string("no_") + kind + "_id", "", line);
      pending_id = unsigned(count + 1);
    }
    if (by_id.count(pending_id))
      return fail(std::string("duplicate_") + kind + "_id", std::to_string(pending_id), line);
    // A record without a name gets the prefix and its id: place id 3 becomes "P3".
    if (pending_name.empty()) pending_name = prefix + std::to_string(pending_id);
    by_id[pending_id] = unsigned(count);
    return true;
  }

  bool insert_place() {
    oracle_net& net = r.net;
    if (!take_id(net.place_names.size(), place_by_id, "place", "P")) return false;
    net.place_names.push_back(pending_name);
    net.initial_tokens.push_back(pending_init);
    net.current_tokens.push_back(pending_cur);
    net.entry_exit.push_back(pending_entry_exit);
    return true;
  }

  bool insert_transition() {
    oracle_net& net = r.net;
    // The first transition resets the sequence rule, so ids skipped among places do not force ids
    // on transitions.
    if (net.transition_names.empty()) ids_in_sequence = true;
    if (!take_id(net.transition_names.size(), transition_by_id, "transition", "T")) return false;
    net.transition_names.push_back(pending_name);
    net.preset.emplace_back();
    net.postset.emplace_back();
    return true;
  }

  // TP arcs are transition<place and PT arcs are place>transition, so arc_first and arc_second
  // swap roles. Id 0 and unknown ids fail, and a repeated arc warns instead of being listed twice.
  bool insert_arc(bool tp) {
    unsigned t_id = tp ? arc_first : arc_second, p_id = tp ? arc_second : arc_first;
    const char* kind = tp ? "TParc" : "PTarc";
    auto lookup = [&](auto& map, unsigned id, const char* what, unsigned* out) {
      auto it = map.find(id);
      if (id == 0 || it == map.end())
        return fail(std::string(kind) + "_incorr_" + what + "_id", arc_text, arc_line);
      *out = it->second;
      return true;
    };
    unsigned t = 0, p = 0;
    // The transition is looked up first for TP arcs and the place first for PT arcs, so that id is
    // the one reported when both are wrong.
    if (tp && !(lookup(transition_by_id, t_id, "tran", &t) && lookup(place_by_id, p_id, "place", &p)))
      return false;
    if (!tp && !(lookup(place_by_id, p_id, "place", &p) && lookup(transition_by_id, t_id, "tran", &t)))
      return false;
    // A TP arc adds the place to the transition's postset, a PT arc to its preset.
    std::vector<unsigned>& side = tp ? r.net.postset[t] : r.net.preset[t];
    if (std::find(side.begin(), side.end(), p) != side.end()) {
      warn(std::string(kind) + "_duplicate", arc_text, arc_line);
    } else {
      side.push_back(p);
    }
    return true;
  }

  // Lines are counted by LF only, so a lone CR does not start a new line.
  void advance(size_t to) {
    line += unsigned(std::count(s.begin() + long(pos), s.begin() + long(to), '\n'));
    pos = to;
  }

  static std::string message(const std::string& kind, const std::string& detail, unsigned at) {
    return kind + (detail.empty() ? "" : ": " + detail) + " (line " + std::to_string(at) + ")";
  }
  bool fail(const std::string& kind, const std::string& detail, unsigned at) {
    // Only the first error message is kept; later calls still return false.
    if (!failed) r.error = message(kind, detail, at);
    failed = true;
    return false;
  }
  void warn(const std::string& kind, const std::string& detail, unsigned at) {
    r.warnings.push_back(message(kind, detail, at));
  }

  const std::string& s;
  patterns pat;
  oracle_read_result r;
  st state = st::header;
  size_t pos = 0;
  unsigned line = 1;
  bool failed = false, finished = false;

  // The record being read: cleared for each record and moved into the net at its record end.
  unsigned pending_id = 0;
  std::string pending_name;
  bool init_given = false, cur_given = false;
  unsigned pending_init = 0, pending_cur = 0;
  int pending_entry_exit = 1;
  unsigned arc_first = 0, arc_second = 0, arc_line = 0;
  std::string arc_text;
  // Whether every record so far had id equal to position plus one; reset at the first transition.
  bool ids_in_sequence = true;
  std::unordered_map<unsigned, unsigned> place_by_id, transition_by_id;  // file id -> index
};

}  // namespace

oracle_read_result oracle_read_pep_text(const std::string& text) { return reader(text).run(); }

oracle_read_result oracle_read_pep_file(const std::string& path) {
  // Binary mode passes CR bytes to the scanner unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    oracle_read_result r;
    r.error = "cannot_open_file_inp: " + path;
    return r;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return oracle_read_pep_text(text);
}

// -----------------------------------------------------------------------------------------------
// The explorer.

namespace {

// Mixes each count in turn with xor and a multiply, so place order matters; keys with signal
// values appended hash the same way.
struct marking_hash {
  size_t operator()(const oracle_marking& m) const {
    uint64_t h = 1469598103934665603ull;
    for (uint64_t v : m) h = (h ^ v) * 1099511628211ull;
    return size_t(h);
  }
};

bool enabled(const oracle_net& net, const oracle_marking& m, unsigned t) {
  // A place listed k times in a preset needs k tokens.
  const std::vector<unsigned>& pre = net.preset[t];
  for (unsigned p : pre)
    if (m[p] < uint64_t(std::count(pre.begin(), pre.end(), p))) return false;
  return true;
}

// Does not check enabledness; every caller tests enabled first. A place in both preset and postset
// ends where it began.
oracle_marking fire(const oracle_net& net, const oracle_marking& m, unsigned t) {
  oracle_marking next(m);
  for (unsigned p : net.preset[t]) --next[p];
  for (unsigned p : net.postset[t]) ++next[p];
  return next;
}

// Follows parent links back to state 0, collecting the transition that reached each state, then
// reverses them into firing order. State 0 gives an empty trace.
std::vector<std::string> trace_names(const oracle_space& sp, size_t state) {
  std::vector<std::string> trace;
  for (; state != 0; state = sp.parent[state]) trace.push_back(sp.net.transition_names[sp.via[state]]);
  std::reverse(trace.begin(), trace.end());
  return trace;
}

}  // namespace

// Without signals the key is the marking alone.
oracle_space oracle_explore(const oracle_net& net, size_t max_states) {
  return oracle_explore(net, oracle_signals{}, max_states);
}

oracle_space oracle_explore(const oracle_net& net, const oracle_signals& signals, size_t max_states) {
  oracle_space sp;
  sp.net = net;
  sp.place_marked.assign(net.place_names.size(), false);
  sp.fired.assign(net.transition_names.size(), false);
  // Signals take part only when flips are given. Each state's key then carries one value per
  // signal after the place counts.
  const bool coded = !signals.flips.empty();
  if (coded) sp.enabled_at.assign(net.transition_names.size(), 0);
  // A state's key is its marking followed by its signal values.
  const size_t places = net.place_names.size();
  oracle_marking init(net.initial_tokens.begin(), net.initial_tokens.end());
  if (coded) init.insert(init.end(), signals.initial.begin(), signals.initial.end());
  std::unordered_map<oracle_marking, size_t, marking_hash> index;
  auto meet = [&](const oracle_marking& m) {
    for (size_t p = 0; p < places; ++p)
      if (m[p] > 0) sp.place_marked[p] = true;
  };
  auto unsafe_marking = [&](const oracle_marking& m) {
    // Only the place part counts, not the signal values.
    return std::any_of(m.begin(), m.begin() + places, [](uint64_t v) { return v >= 2; });
  };
  // The full key goes into the index. The state keeps its signal values in codes and only the
  // place part in markings, while parent and via record how it was reached.
  auto store = [&](oracle_marking key, size_t parent, unsigned via) {
    index.emplace(key, sp.markings.size());
    if (coded) sp.codes.emplace_back(key.begin() + places, key.end());
    key.resize(places);
    sp.markings.push_back(std::move(key));
    sp.parent.push_back(parent);
    sp.via.push_back(via);
  };
  meet(init);
  if (unsafe_marking(init)) sp.safe = false;
  // The initial state's parent is oracle_none; trace_names stops at index 0 instead.
  store(init, oracle_none, 0);
  for (size_t i = 0; i < sp.markings.size(); ++i) {
    oracle_marking cur = sp.markings[i];  // a copy: the arrays grow below
    if (coded) cur.insert(cur.end(), sp.codes[i].begin(), sp.codes[i].end());
    bool any = false;
    for (unsigned t = 0; t < net.transition_names.size(); ++t) {
      if (!enabled(net, cur, t)) continue;
      any = true;
      sp.fired[t] = true;
      oracle_marking next = fire(net, cur, t);
      // A transition that flips a signal records in enabled_at whether it fired with value 1 (bit
      // 2) or 0 (bit 1), then flips it.
      if (coded && signals.flips[t] != oracle_none) {
        uint64_t& value = next[places + signals.flips[t]];
        sp.enabled_at[t] |= value ? 2 : 1;
        value ^= 1;
      }
      meet(next);
      // Only the first unsafe firing gets a trace: the path to state i, then t. An unsafe initial
      // marking clears safe without a trace.
      if (sp.safe && unsafe_marking(next)) {
        sp.safe = false;
        sp.unsafe_trace = trace_names(sp, i);
        sp.unsafe_trace.push_back(net.transition_names[t]);
      }
      // A known key adds nothing, as no edges are stored.
      if (index.count(next)) continue;
      // At least one state is kept even for max_states 0. Keys beyond the limit are dropped and
      // mark the space incomplete, though they were still met and checked for safety above.
      if (sp.markings.size() >= std::max<size_t>(max_states, 1)) {
        sp.complete = false;
        continue;
      }
      store(std::move(next), i, t);
    }
    // deadlocks holds state indices, so with signals one marking may appear more than once.
    if (!any) sp.deadlocks.push_back(i);
  }
  return sp;
}

// One name per token, sorted: counts A 2 and B 1 give A, A, B.
std::vector<std::string> oracle_marking_names(const oracle_net& net, const oracle_marking& m) {
  std::vector<std::string> names;
  for (size_t p = 0; p < m.size(); ++p) names.insert(names.end(), m[p], net.place_names[p]);
  std::sort(names.begin(), names.end());
  return names;
}

// States that differ only in signal values collapse into one entry.
std::set<std::vector<std::string>> oracle_reachable(const oracle_space& sp) {
  std::set<std::vector<std::string>> all;
  for (const oracle_marking& m : sp.markings) all.insert(oracle_marking_names(sp.net, m));
  return all;
}

std::set<std::vector<std::string>> oracle_deadlocks(const oracle_space& sp) {
  std::set<std::vector<std::string>> all;
  for (size_t state : sp.deadlocks) all.insert(oracle_marking_names(sp.net, sp.markings[state]));
  return all;
}

namespace {

std::set<std::string> names_where(const std::vector<std::string>& names, const std::vector<bool>& flags) {
  std::set<std::string> out;
  for (size_t k = 0; k < names.size(); ++k)
    if (flags[k]) out.insert(names[k]);
  return out;
}

}  // namespace

std::set<std::string> oracle_marked_places(const oracle_space& sp) {
  return names_where(sp.net.place_names, sp.place_marked);
}

std::set<std::string> oracle_fireable(const oracle_space& sp) {
  return names_where(sp.net.transition_names, sp.fired);
}

// A name listed twice means two tokens. An unknown name, or a name shared by two places, gives
// oracle_none. The linear search returns the first stored state with that marking, which matters
// when signals split one marking into several states.
size_t oracle_find(const oracle_space& sp, const std::vector<std::string>& marked) {
  const std::vector<std::string>& names = sp.net.place_names;
  oracle_marking want(names.size(), 0);
  for (const std::string& name : marked) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end() || std::find(it + 1, names.end(), name) != names.end()) return oracle_none;
    ++want[size_t(it - names.begin())];
  }
  auto it = std::find(sp.markings.begin(), sp.markings.end(), want);
  return it == sp.markings.end() ? oracle_none : size_t(it - sp.markings.begin());
}

// An index out of range gives an empty trace, the same as the initial state.
std::vector<std::string> oracle_trace(const oracle_space& sp, size_t state) {
  return state < sp.markings.size() ? trace_names(sp, state) : std::vector<std::string>();
}

std::optional<std::vector<std::string>> oracle_trace_to(const oracle_space& sp,
                                                        const std::vector<std::string>& marked) {
  size_t state = oracle_find(sp, marked);
  if (state == oracle_none) return std::nullopt;
  return trace_names(sp, state);
}

// Names joined by single spaces; an empty trace gives "".
std::string oracle_trace_text(const std::vector<std::string>& trace) {
  std::string text;
  for (const std::string& name : trace) text += (text.empty() ? "" : " ") + name;
  return text;
}

// Each name resolves to the first transition of that name enabled at the current marking. When
// none is enabled the replay ends with nullopt. Signals are not tracked.
std::optional<oracle_marking> oracle_replay(const oracle_net& net, const std::vector<std::string>& trace) {
  oracle_marking m(net.initial_tokens.begin(), net.initial_tokens.end());
  for (const std::string& name : trace) {
    unsigned t = 0;
    while (t < net.transition_names.size() && !(net.transition_names[t] == name && enabled(net, m, t))) ++t;
    if (t == net.transition_names.size()) return std::nullopt;
    m = fire(net, m, t);
  }
  return m;
}
