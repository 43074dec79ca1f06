// Every diagnostic of the PEP reader, each from a small file: the exact text, the line number,
// the exit status, no crash and no leak; the low-level cases are checked against the oracle too.
#include <gtest/gtest.h>

#include <string>

#include "netio/pep/pep_read_support.h"
#include "support/pep_oracle.h"

namespace {

const std::string HL = "PEP\nHLNet\nFORMAT_N\n";      // the same, high-level
const std::string NET = H + "PL\n0@0\nTR\n0@0\n";     // one place, one transition; TP is line 8

struct message_case {
  const char* label;
  TScan_mode mode;
  std::string text;
  bool error;           // an error (status 2), else a warning (status 1)
  std::string message;  // "@F" stands for the file name
  const char* oracle;   // the oracle's name for the diagnostic; null when it has none
  unsigned line;
};

std::string with_file(std::string s, const std::string& file) {
  for (size_t at; (at = s.find("@F")) != std::string::npos;) s.replace(at, 2, file);
  return s;
}

std::string long_name(size_t n) { return std::string(n, 'a'); }

const message_case cases[] = {
    // Token-level messages: the line counter after the token.
    {"invalid_char", SCAN_LL, H + "PL\n1\"a\"0@0 ?\n", true, "invalid character: ? (file @F, line 5)", "invalid_char", 5},
    {"invalid_line_end", SCAN_LL, H + "PL\nTR\nPT\n", true, "invalid character: \n (file @F, line 7)", "invalid_char", 7},
    {"eof_in_arcs", SCAN_LL, NET + "TP\n1<1\n", true, "unexpected EOF (file @F, line 10)", "unexpected_eof", 10},
    {"eof_no_pt", SCAN_LL, H + "PL\nTR\nTP\n", true, "unexpected EOF (file @F, line 7)", "unexpected_eof", 7},
    {"eof_header", SCAN_LL, "", true, "unexpected EOF (file @F, line 1)", "unexpected_eof", 1},
    {"long_string", SCAN_LL, H + "PL\n\"" + long_name(10000) + "\"0@0\n", true,
     "the string is too long (file @F, line 5)", "long_string", 5},
    {"long_field_string", SCAN_LL, H + "PL\n0@0b\"" + long_name(9999) + "\"\n", true,
     "the string is too long (file @F, line 5)", "long_string", 5},
    {"run_away", SCAN_LL, H + "PL\n\"abc\n0@0\n", true, "run-away string (file @F, line 6)", "run_away_str", 6},
    {"run_away_crlf", SCAN_LL, H + "PL\n0@0R'abc\r\n", true, "run-away string (file @F, line 6)", "run_away_str", 6},
    {"run_away_bare_cr", SCAN_LL, H + "PL\n\"abc\r0@0\n", true, "run-away string (file @F, line 5)", "run_away_str", 5},
    // Only LF counts lines, and before "PL" a line runs to the next LF: a file of bare-CR lines
    // is one skipped line.
    {"bare_cr_lines", SCAN_LL, "PEP\rPTNet\rFORMAT_N\rPL\rTR\rTP\rPT\r", true, "unexpected EOF (file @F, line 1)",
     "unexpected_eof", 1},
    {"hl_net_type", SCAN_LL, "PEP\nHLNet\nFORMAT_N\nPL\nTR\nTP\nPT\n", true,
     "construction HLNet is allowed only in high-level nets (file @F, line 2)", "allowed_only_in_hl_nets", 2},
    {"hl_place_field", SCAN_LL, H + "PL\n0@0z\"{1}\"\n", true,
     "construction z\"{1}\" is allowed only in high-level nets (file @F, line 5)", "allowed_only_in_hl_nets", 5},
    {"hl_position_field", SCAN_LL, H + "PL\n0@0B1@-2\n", true,
     "construction B1@-2 is allowed only in high-level nets (file @F, line 5)", "allowed_only_in_hl_nets", 5},
    {"hl_guard", SCAN_LL, H + "PL\nTR\n0@0 g\"x>1\"\n", true,
     "construction g\"x>1\" is allowed only in high-level nets (file @F, line 6)", "allowed_only_in_hl_nets", 6},
    {"hl_inscription", SCAN_LL, NET + "TP\n1<1p'x'\n", true,
     "construction p'x' is allowed only in high-level nets (file @F, line 9)", "allowed_only_in_hl_nets", 9},
    {"ll_net_type", SCAN_HL, "PEP\nPetriBox\nFORMAT_N\n", true,
     "construction PetriBox is allowed only in low-level nets (file @F, line 2)", nullptr, 0},
    {"ll_marking", SCAN_HL, HL + "PL\n0@0M1\n", true,
     "construction M1 is allowed only in low-level nets (file @F, line 5)", nullptr, 0},
    {"ll_weight", SCAN_HL, HL + "PL\n0@0\nTR\n0@0\nTP\n1<1w2\n", true,
     "construction w2 is allowed only in low-level nets (file @F, line 9)", nullptr, 0},
    {"weighted_arc", SCAN_LL, NET + "TP\nPT\n1>1 w2\n", true,
     "weighted arcs are not supported, they are redundant in safe nets (file @F, line 10)", "weighted_arc", 10},
    // Warnings: the reading goes on to the end.
    {"repeated_marking", SCAN_LL, H + "PL\n0@0M2M3\nTR\nTP\nPT\n", false, "repeated field: M3 (file @F, line 5)",
     "repeated_field", 5},
    {"repeated_entry", SCAN_LL, H + "PL\n0@0e e\nTR\nTP\nPT\n", false, "repeated field: e (file @F, line 5)",
     "repeated_field", 5},
    {"entry_and_exit", SCAN_LL, H + "PL\n0@0xe\nTR\nTP\nPT\n", false,
     "a place is declared as both entry and exit (file @F, line 5)", "entry_and_exit_place", 5},
    // Records: the line after the record's end and the blank and comment lines after it.
    {"no_place_id", SCAN_LL, H + "PL\n3\"a\"0@0\n0@0\nTR\n", true, "missing place ID (file @F, line 7)", "no_place_id", 7},
    {"duplicate_place_id", SCAN_LL, H + "PL\n1\"a\"0@0\n1\"b\"0@0\n\n% note\nTR\n", true,
     "duplicate place ID: 1 (file @F, line 9)", "duplicate_place_id", 9},
    // An id first given out of sequence, then reached by the sequence, is still taken.
    {"duplicate_id_after_gap", SCAN_LL, H + "PL\n1\"a\"0@0\n3\"c\"0@0\n2\"b\"0@0\n3\"d\"0@0\nTR\n", true,
     "duplicate place ID: 3 (file @F, line 9)", "duplicate_place_id", 9},
    {"no_transition_id", SCAN_LL, H + "PL\nTR\n2\"t\"0@0\n0@0\nTP\n", true, "missing transition ID (file @F, line 8)",
     "no_transition_id", 8},
    {"duplicate_transition_id", SCAN_LL, H + "PL\nTR\n1\"t\"0@0\n1 u 0@0\nTP\n", true,
     "duplicate transition ID: 1 (file @F, line 8)", "duplicate_transition_id", 8},
    // Arcs: the line of the arc itself.
    {"TP_bad_transition", SCAN_LL, NET + "TP\n2<1\n\nPT\n", true,
     "TP arc 2<1: incorrect transition ID: 2 (file @F, line 9)", "TParc_incorr_tran_id", 9},
    {"TP_zero_transition", SCAN_LL, NET + "TP\n0<1\n", true, "TP arc 0<1: incorrect transition ID: 0 (file @F, line 9)",
     "TParc_incorr_tran_id", 9},
    {"TP_bad_place", SCAN_LL, NET + "TP\n01<05 % leading zeros\n", true,
     "TP arc 1<5: incorrect place ID: 5 (file @F, line 9)", "TParc_incorr_place_id", 9},
    {"TP_duplicate", SCAN_LL, NET + "TP\n1<1\n% again\n1<1\nPT\n", false, "duplicate TP arc: 1<1 (file @F, line 11)",
     "TParc_duplicate", 11},
    {"PT_bad_place", SCAN_LL, NET + "TP\nPT\n5>1\n", true, "PT arc 5>1: incorrect place ID: 5 (file @F, line 10)",
     "PTarc_incorr_place_id", 10},
    {"PT_bad_transition", SCAN_LL, NET + "TP\nPT\n1>7", true,
     "PT arc 1>7: incorrect transition ID: 7 (file @F, line 10)", "PTarc_incorr_tran_id", 10},
    {"PT_duplicate_at_eof", SCAN_LL, NET + "TP\nPT\n1>1\n1>1 % last", false, "duplicate PT arc: 1>1 (file @F, line 11)",
     "PTarc_duplicate", 11},
    // Bounds on what a number may say.
    {"id_too_large", SCAN_LL, H + "PL\n4294967296\"a\"0@0\n", true, "number too large: 4294967296 (file @F, line 5)",
     nullptr, 0},
    {"arc_too_large", SCAN_LL, NET + "TP\n1<99999999999\n", true, "number too large: 1<99999999999 (file @F, line 9)",
     nullptr, 0},
    {"marking_too_large", SCAN_LL, H + "PL\n0@0m4294967296\n", true, "number too large: m4294967296 (file @F, line 5)",
     nullptr, 0},
    {"too_many_tokens", SCAN_LL, H + "PL\n0@0M10001\n", true,
     "too many tokens: M10001, a place may hold at most 10000 (file @F, line 5)", nullptr, 0},
    // The same diagnostics in records of the plain shape the writer gives (id, quoted name,
    // position, fields back to back, the next record on the next line).
    {"whole_repeated_marking", SCAN_LL, H + "PL\n1\"a\"0@0M2M3\nTR\nTP\nPT\n", false,
     "repeated field: M3 (file @F, line 5)", "repeated_field", 5},
    {"whole_entry_and_exit", SCAN_LL, H + "PL\n1\"a\"20@70ex\nTR\nTP\nPT\n", false,
     "a place is declared as both entry and exit (file @F, line 5)", "entry_and_exit_place", 5},
    {"whole_too_many_tokens", SCAN_LL, H + "PL\n1\"a\"0@0M10001\nTR\n", true,
     "too many tokens: M10001, a place may hold at most 10000 (file @F, line 5)", nullptr, 0},
    {"whole_marking_too_large", SCAN_LL, H + "PL\n1\"a\"-5@-7m4294967296\nTR\n", true,
     "number too large: m4294967296 (file @F, line 5)", nullptr, 0},
    {"whole_duplicate_place_id", SCAN_LL, H + "PL\n1\"a\"0@0\n1\"b\"0@0\nTR\n", true,
     "duplicate place ID: 1 (file @F, line 7)", "duplicate_place_id", 7},
    {"whole_duplicate_transition_id", SCAN_LL, H + "PL\nTR\n1\"t\"0@0\n1\"u\"0@0\nTP\n", true,
     "duplicate transition ID: 1 (file @F, line 8)", "duplicate_transition_id", 8},
    {"whole_TP_duplicate", SCAN_LL, NET + "TP\n1<1\n1<1\nPT\n", false, "duplicate TP arc: 1<1 (file @F, line 10)",
     "TParc_duplicate", 10},
    {"whole_TP_bad_place", SCAN_LL, NET + "TP\n1<2\nPT\n", true, "TP arc 1<2: incorrect place ID: 2 (file @F, line 9)",
     "TParc_incorr_place_id", 9},
    {"whole_PT_bad_place", SCAN_LL, NET + "TP\nPT\n5>1\nTX\n", true,
     "PT arc 5>1: incorrect place ID: 5 (file @F, line 10)", "PTarc_incorr_place_id", 10},
    {"whole_PT_duplicate", SCAN_LL, NET + "TP\nPT\n1>1\n1>1\nPPT\n", false,
     "duplicate PT arc: 1>1 (file @F, line 11)", "PTarc_duplicate", 11},
    {"whole_ll_marking", SCAN_HL, HL + "PL\n1\"a\"0@0eM1\nTR\n", true,
     "construction M1 is allowed only in low-level nets (file @F, line 5)", nullptr, 0},
    {"whole_arc_then_invalid", SCAN_LL, NET + "TP\n1<1\n?\n", true, "invalid character: ? (file @F, line 10)",
     "invalid_char", 10},
};

// Reads text in the case's mode and checks the status and the one message.
void expect_message(const message_case& c, const std::string& text) {
  temp_dir dir;
  std::string file = pep_file(dir, text);
  proc_result r = read_in_child(file, c.mode);
  EXPECT_EQ(r.status, c.error ? 2 : 1) << r.err;
  EXPECT_EQ(r.err, std::string(c.error ? "\nError: " : "\nWarning: ") + with_file(c.message, file) + "\n");
}

class PepReadMessage : public ::testing::TestWithParam<message_case> {};

TEST_P(PepReadMessage, ExactTextLineAndStatus) {
  const message_case& c = GetParam();
  expect_message(c, c.text);
  if (!c.oracle) return;
  oracle_read_result o = oracle_read_pep_text(c.text);
  std::string seen = c.error ? o.error : (o.warnings.empty() ? "" : o.warnings[0]);
  EXPECT_EQ(seen.rfind(c.oracle, 0), 0u) << seen;
  EXPECT_NE(seen.find("(line " + std::to_string(c.line) + ")"), std::string::npos) << seen;
  EXPECT_EQ(o.ok, !c.error);
}

// With a blank before every line end the reader goes token by token (it takes plain records
// whole otherwise); the diagnostics must not change.
TEST_P(PepReadMessage, SameWithBlanksBeforeLineEnds) {
  const message_case& c = GetParam();
  expect_message(c, with_blanks_before_line_ends(c.text));
}

INSTANTIATE_TEST_SUITE_P(All, PepReadMessage, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<message_case>& i) { return std::string(i.param.label); });

}  // namespace

TEST(PepReadMessages, FileThatCannotBeOpened) {
  temp_dir dir;
  std::string file = dir.file("missing.ll_net");
  proc_result r = read_in_child(file);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + file + "\" for input\n");
}

// The longest names and field strings that pass: the token may have 10001 characters.
TEST(PepReadMessages, LengthLimitCountsTheWholeToken) {
  temp_dir dir;
  proc_result r = read_in_child(
      pep_file(dir, H + "PL\n\"" + long_name(9999) + "\"0@0b\"" + long_name(9998) + "\"\nTR\nTP\nPT\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// A marking and a current marking are pending when the record goes wrong: they are freed.
TEST(PepReadMessages, PendingTokensAreFreedOnError) {
  temp_dir dir;
  proc_result r = read_in_child(pep_file(dir, H + "PL\n0@0M3m2M10000 ?"));
  EXPECT_EQ(r.status, 2) << r.err;
  r = read_in_child(pep_file(dir, H + "PL\n0@0M3m2"));  // end of file inside the record
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("unexpected EOF"), std::string::npos);
}
