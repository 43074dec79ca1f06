// The token rules of the PEP net file format: for each scanner state, its patterns in priority
// order and the kind of token each one makes, and the fields that places, transitions and arcs
// may carry with what each does in low-level and in high-level reading. The tables are built once
// and only read afterwards; they belong to no reader.
#pragma once

#include <cstddef>
#include <string_view>

class scan_pattern;

// Where the scanner is in the file; the order of sections and records follows from the rules.
enum pep_state {
  HEADER,             // before the "PEP" line
  NET_KIND,           // at the net type
  FORMAT_LINE,        // the rest of the net type line and the "FORMAT_N" line
  BLOCKS,             // lines skipped up to "PL"
  PLACE_RECORD,       // at the start of a place record (or the "TR" line)
  PLACE_ID,           // after the id of a place record
  PLACE_NAME,         // after its name
  PLACE_FIELDS,       // after its position
  TRANSITION_RECORD,  // at the start of a transition record (or the "TP" or "PTR" line)
  TRANSITION_ID,
  TRANSITION_NAME,
  TRANSITION_FIELDS,
  SKIP_TO_TP,    // lines skipped after "PTR" up to "TP"
  TP_ARC,        // at the start of an arc from a transition to a place (or the "PT" line)
  TP_FIELDS,     // after the two numbers of such an arc
  PT_ARC,        // at the start of an arc from a place to a transition (or an end line)
  PT_FIELDS,     // after the two numbers of such an arc
  PEP_STATES
};

enum pep_token {
  TOK_HEADER,           // the "PEP" line, with what stands around it
  TOK_NET_LL,           // "PTNet" or "PetriBox"
  TOK_NET_HL,           // "HLNet"
  TOK_FORMAT,           // the rest of the net type line and the "FORMAT_N" line
  TOK_PL,               // the "PL" line
  TOK_SKIPPED_LINE,     // a line before "PL" or between "PTR" and "TP"
  TOK_ID,               // the id of a record
  TOK_NAME,             // a name: a string or an identifier
  TOK_POSITION,         // the position of a record
  TOK_BLANKS,           // blanks between the parts of a record
  TOK_PLACE_END,        // the end of a place record with the blank and comment lines after it
  TOK_TR,               // the "TR" line
  TOK_TRANSITION_END,   // the end of a transition record
  TOK_TP,               // the "TP" line
  TOK_PTR,              // the "PTR" line
  TOK_TP_ARC,           // t "<" p
  TOK_TP_END,           // the end of a TP arc
  TOK_PT,               // the "PT" line
  TOK_PT_ARC,           // p ">" t
  TOK_PT_END,           // the end of a PT arc
  TOK_PT_END_COMMENT,   // a comment that ends the file after a PT arc
  TOK_END,              // "TX", "PPT" or "PTP": the end of the net
  TOK_FIELD             // a field of a record or an arc
};

enum pep_value { VAL_NONE, VAL_NUMBER, VAL_SIGNED, VAL_POSITION, VAL_STRING };

// What a field does in one reading mode.
enum pep_effect {
  EFF_IGNORE,
  EFF_ONLY_LL,        // error allowed_only_in_ll_nets
  EFF_ONLY_HL,        // error allowed_only_in_hl_nets
  EFF_WEIGHTED,       // error weighted_arc
  EFF_INIT_MARKING,   // low-level initial token count
  EFF_CUR_MARKING,    // low-level current token count
  EFF_ENTRY,
  EFF_EXIT,
  EFF_HL_PLACE,       // a high-level place inscription (marking or type)
  EFF_GUARD,          // a high-level transition guard
  EFF_INSCRIPTION     // a high-level arc inscription
};

struct pep_field {
  char letter;
  pep_value value;  // the value follows the letter directly; a string value is string-tested
  pep_effect low_level, high_level;
};

struct pep_rule {
  const scan_pattern* pattern;
  pep_token token;
  const pep_field* field;  // for TOK_FIELD
  bool at_eof;             // the match counts only when it ends the file
};

// The rule of the state that matches the longest prefix of text, the first listed on ties, with
// the length of its match in length; null when no rule matches (length is then 0).
const pep_rule* pep_longest_match(pep_state state, std::string_view text, size_t& length);
