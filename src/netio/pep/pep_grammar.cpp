/*
 * Defines the scanner of PEP net files. For each scanner state it holds a list of rules, each a
 * byte pattern with the token it yields and, for record fields, a row of a field table, plus one
 * matcher built from that state's patterns. The grammar is built once, on first use, from named
 * pattern parts. pep_longest_match asks the state's matcher which pattern matches the longest
 * prefix of the text, and maps the index it returns back to the rule at that position of the same
 * list. Field tables give, per record kind, the field letters, the kind of value each takes and
 * two effects that this grammar stores but never reads.
 */
#include "netio/pep/pep_grammar.h"

#include <deque>
#include <memory>
#include <vector>

#include "netio/scan_pattern.h"

namespace {

// Rows have static storage for the whole program, so a field rule can keep a pointer to its row.
const pep_field place_fields[] = {
    {'n', VAL_POSITION, EFF_IGNORE, EFF_IGNORE},
    {'b', VAL_STRING, EFF_IGNORE, EFF_IGNORE},
    {'a', VAL_POSITION, EFF_IGNORE, EFF_IGNORE},
    {'m', VAL_NUMBER, EFF_CUR_MARKING, EFF_ONLY_LL},
    {'M', VAL_NUMBER, EFF_INIT_MARKING, EFF_ONLY_LL},
    {'z', VAL_STRING, EFF_ONLY_HL, EFF_HL_PLACE},
    {'y', VAL_STRING, EFF_ONLY_HL, EFF_HL_PLACE},
    {'Z', VAL_STRING, EFF_ONLY_HL, EFF_HL_PLACE},
    {'B', VAL_POSITION, EFF_ONLY_HL, EFF_IGNORE},
    {'k', VAL_SIGNED, EFF_IGNORE, EFF_ONLY_LL},
    {'R', VAL_STRING, EFF_IGNORE, EFF_IGNORE},
    {'u', VAL_STRING, EFF_IGNORE, EFF_IGNORE},
    {'e', VAL_NONE, EFF_ENTRY, EFF_ENTRY},
    {'x', VAL_NONE, EFF_EXIT, EFF_EXIT},
};

const pep_field transition_fields[] = {
    {'n', VAL_POSITION, EFF_IGNORE, EFF_IGNORE},   {'b', VAL_STRING, EFF_IGNORE, EFF_IGNORE},
    {'a', VAL_POSITION, EFF_IGNORE, EFF_IGNORE},   {'v', VAL_SIGNED, EFF_IGNORE, EFF_IGNORE},
    {'R', VAL_STRING, EFF_IGNORE, EFF_IGNORE},     {'u', VAL_STRING, EFF_IGNORE, EFF_IGNORE},
    {'S', VAL_NONE, EFF_IGNORE, EFF_IGNORE},       {'P', VAL_STRING, EFF_IGNORE, EFF_IGNORE},
    {'g', VAL_STRING, EFF_ONLY_HL, EFF_GUARD},     {'h', VAL_POSITION, EFF_ONLY_HL, EFF_IGNORE},
    {'i', VAL_STRING, EFF_ONLY_HL, EFF_IGNORE},    {'j', VAL_POSITION, EFF_ONLY_HL, EFF_IGNORE},
};

const pep_field arc_fields[] = {
    {'w', VAL_NUMBER, EFF_WEIGHTED, EFF_ONLY_LL}, {'n', VAL_POSITION, EFF_IGNORE, EFF_ONLY_LL},
    {'p', VAL_STRING, EFF_ONLY_HL, EFF_INSCRIPTION}, {'q', VAL_POSITION, EFF_ONLY_HL, EFF_IGNORE},
    {'v', VAL_NUMBER, EFF_IGNORE, EFF_IGNORE},     {'J', VAL_POSITION, EFF_IGNORE, EFF_IGNORE},
};

// The named parts of the format.
struct parts {
  rx blank = rx::any_of(" \t");
  // Three alternatives, so that "\r\n" is one line end: the longest match takes both bytes rather
  // than a lone "\r".
  rx line_end = rx::any_of("\n") | rx::any_of("\r") | rx::text("\r\n");
  rx white = rx::any_of(" \t\r\n");
  // A comment may stop before any of its characters, so text may follow it on its line.
  rx comment = rx::any_of("%") + star(rx::none_of("\n"));
  rx skip = star(white | comment);
  rx rest_of_line = star(blank) + opt(comment) + line_end;
  rx digit = rx::range('0', '9');
  rx number = plus(digit);
  rx signed_number = opt(rx::any_of("-")) + number;
  // Two signed numbers around "@", for example "-12@40".
  rx position = signed_number + rx::any_of("@") + signed_number;
  // Closed by its own quote, or run-away at a line end. A NUL byte ends no string and belongs to
  // none, so names never hold one.
  rx string = (rx::any_of("\"") + star(rx::none_of(std::string_view("\"\r\n\0", 4))) + (rx::any_of("\"") | line_end)) |
              (rx::any_of("'") + star(rx::none_of(std::string_view("'\r\n\0", 4))) + (rx::any_of("'") | line_end));
  rx letter = rx::range('A', 'Z') | rx::range('a', 'z') | rx::any_of("_");
  rx identifier = letter + star(letter | digit);
  rx any_line = star(rx::none_of("\n")) + line_end;
  rx blanks = plus(blank);

  // VAL_STRING and any other kind fall to the string pattern; fields() never asks for VAL_NONE.
  rx value(pep_value v) const {
    switch (v) {
      case VAL_NUMBER:
        return number;
      case VAL_SIGNED:
        return signed_number;
      case VAL_POSITION:
        return position;
      default:
        return string;
    }
  }
};

class grammar {
 public:
  grammar() {
    // Each rule() call adds one pattern to patterns_. A rule used in several states, such as
    // blanks, therefore shares one pattern, while place_end, transition_end and tp_end are
    // separate patterns with the same text but different tokens.
    parts x;
    const pep_rule header = rule(x.skip + rx::text("PEP") + x.rest_of_line + x.skip, TOK_HEADER);
    const pep_rule net_ll = rule(rx::text("PTNet") | rx::text("PetriBox"), TOK_NET_LL);
    const pep_rule net_hl = rule(rx::text("HLNet"), TOK_NET_HL);
    const pep_rule format = rule(x.rest_of_line + x.skip + rx::text("FORMAT_N") + opt(rx::any_of("2")) + x.rest_of_line + x.skip,
                                 TOK_FORMAT);
    const pep_rule pl = rule(star(x.blank) + rx::text("PL") + x.rest_of_line + x.skip, TOK_PL);
    const pep_rule skipped = rule(x.any_line, TOK_SKIPPED_LINE);
    const pep_rule id = rule(x.number, TOK_ID);
    const pep_rule name = rule(x.string | x.identifier, TOK_NAME);
    const pep_rule position = rule(x.position, TOK_POSITION);
    const pep_rule blanks = rule(x.blanks, TOK_BLANKS);
    const pep_rule place_end = rule(opt(x.comment) + x.line_end + x.skip, TOK_PLACE_END);
    const pep_rule tr = rule(rx::text("TR") + x.rest_of_line + x.skip, TOK_TR);
    const pep_rule transition_end = rule(opt(x.comment) + x.line_end + x.skip, TOK_TRANSITION_END);
    const pep_rule tp = rule(rx::text("TP") + x.rest_of_line + x.skip, TOK_TP);
    const pep_rule ptr = rule(rx::text("PTR") + star(x.blank) + x.line_end, TOK_PTR);
    const pep_rule tp_after_ptr = rule(star(x.blank) + rx::text("TP") + x.rest_of_line + x.skip, TOK_TP);
    const pep_rule tp_arc = rule(x.number + rx::any_of("<") + x.number, TOK_TP_ARC);
    const pep_rule tp_end = rule(opt(x.comment) + x.line_end + x.skip, TOK_TP_END);
    const pep_rule pt = rule(rx::text("PT") + x.rest_of_line + x.skip, TOK_PT);
    const pep_rule pt_arc = rule(x.number + rx::any_of(">") + x.number, TOK_PT_ARC);
    const pep_rule pt_end = rule(star(x.blank) + opt(x.comment) + x.line_end + x.skip, TOK_PT_END);
    pep_rule pt_end_comment = rule(x.comment, TOK_PT_END_COMMENT);
    // Not const, so at_eof can be set after rule() made it; of all the rules here, only this one
    // has it set.
    pt_end_comment.at_eof = true;
    const pep_rule end = rule((rx::text("TX") | rx::text("PPT") | rx::text("PTP")) + x.rest_of_line, TOK_END);

    std::vector<pep_rule> place_field_rules = fields(x, place_fields);
    std::vector<pep_rule> transition_field_rules = fields(x, transition_fields);
    std::vector<pep_rule> arc_field_rules = fields(x, arc_fields);

    // Each state's rules in priority order.
    rules_[HEADER] = {header};
    rules_[NET_KIND] = {net_ll, net_hl};
    rules_[FORMAT_LINE] = {format};
    // A "PL" line matches both pl and skipped. pl also takes the blank lines and comments that
    // follow through skip, so it is never the shorter of the two, and it is listed first.
    rules_[BLOCKS] = {pl, skipped};
    rules_[PLACE_RECORD] = {id, name, position, blanks, tr};
    rules_[PLACE_ID] = {name, position, blanks};
    rules_[PLACE_NAME] = {position, blanks};
    rules_[PLACE_FIELDS] = place_field_rules;
    // Field rules come first, then blanks and the record end; with 16 rules this is the longest
    // list of any state.
    rules_[PLACE_FIELDS].insert(rules_[PLACE_FIELDS].end(), {blanks, place_end});
    rules_[TRANSITION_RECORD] = {id, name, position, blanks, tp, ptr};
    rules_[TRANSITION_ID] = {name, position, blanks};
    rules_[TRANSITION_NAME] = {position, blanks};
    rules_[TRANSITION_FIELDS] = transition_field_rules;
    rules_[TRANSITION_FIELDS].insert(rules_[TRANSITION_FIELDS].end(), {blanks, transition_end});
    // After a PTR line, whole lines are skipped until a TP line.
    rules_[SKIP_TO_TP] = {tp_after_ptr, skipped};
    rules_[TP_ARC] = {tp_arc, blanks, pt};
    rules_[TP_FIELDS] = {blanks};
    rules_[TP_FIELDS].insert(rules_[TP_FIELDS].end(), arc_field_rules.begin(), arc_field_rules.end());
    rules_[TP_FIELDS].push_back(tp_end);
    rules_[PT_ARC] = {pt_arc, blanks, end};
    rules_[PT_FIELDS] = arc_field_rules;
    rules_[PT_FIELDS].insert(rules_[PT_FIELDS].end(), {pt_end, blanks, pt_end_comment});

    for (unsigned st = 0; st < PEP_STATES; ++st) {
      std::vector<const scan_pattern*> patterns;
      uint64_t eof_only = 0;
      for (const pep_rule& r : rules_[st]) {
        // The mask bit is the rule's position in patterns, so shifting 1 by it needs fewer than 64
        // rules per state.
        if (r.at_eof) eof_only |= uint64_t(1) << patterns.size();
        patterns.push_back(r.pattern);
      }
      // patterns is handed over in rule order, so a matched index is also an index into
      // rules_[st].
      matchers_[st] = std::make_unique<scan_rules>(patterns, eof_only);
    }
  }

  const std::vector<pep_rule>& rules(pep_state s) const { return rules_[s]; }
  const scan_rules& matcher(pep_state s) const { return *matchers_[s]; }

 private:
  pep_rule rule(const rx& e, pep_token t, const pep_field* f = nullptr) {
    patterns_.emplace_back(e);
    return pep_rule{&patterns_.back(), t, f, false};
  }

  template <size_t N>
  std::vector<pep_rule> fields(const parts& x, const pep_field (&table)[N]) {
    std::vector<pep_rule> out;
    for (const pep_field& f : table) {
      // A one-character view of the row's letter. For example, 'M' with VAL_NUMBER becomes "M"
      // followed by digits, matching "M1", and VAL_NONE rows such as 'e' match the letter alone.
      rx e = rx::text(std::string_view(&f.letter, 1));
      if (f.value != VAL_NONE) e = e + x.value(f.value);
      // f refers into the table, which is passed by reference, so the rule's pointer reaches the
      // static row itself.
      out.push_back(rule(e, TOK_FIELD, &f));
    }
    return out;
  }

  std::deque<scan_pattern> patterns_;  // a deque keeps the rules' pointers valid while it grows
  std::vector<pep_rule> rules_[PEP_STATES];
  std::unique_ptr<scan_rules> matchers_[PEP_STATES];  // the rules of each state, matched at once
};

const grammar& the_grammar() {
  // Built on the first call; C++ initializes a function-local static only once, even when threads
  // make that first call together.
  static const grammar g;
  return g;
}

}  // namespace

const pep_rule* pep_longest_match(pep_state state, std::string_view text, size_t& length) {
  // The returned rule lives in the static grammar, so the pointer stays valid. A negative index
  // means no rule of the state matches, and yields null.
  int r = the_grammar().matcher(state).longest(text, length);
  return r < 0 ? nullptr : &the_grammar().rules(state)[size_t(r)];
}
