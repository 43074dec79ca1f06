/*
 * Scans a whole ".g" text, read into memory at once, with a table of longest-match token rules
 * filtered by the current scanner state, and fills the STGNet directly from the numbered actions
 * in run(). Signals are declared first. A name in the graph then resolves to a known transition, a
 * new transition of a declared signal, a known place or a new place. An arc between two
 * transitions gets a place of its own, named by pl_pair. read_stg clears the net, runs the lexer
 * and clears the net again on failure; on success it prefixes transition names by signal kind and
 * sorts signals and nodes.
 */
#include "netio/stg/stg_reader.h"

#include <cctype>
#include <vector>

#include "core/error.h"
#include "core/messages.h"
#include "core/stream_text.h"
#include "netio/pep/peplexer.h"
#include "netio/read_messages.h"
#include "netio/scan_pattern.h"
#include "netio/stg/stg_messages.h"

// A marking entry may give a place at most as many tokens as a PEP marking field.
static const unsigned max_marking_count = peplexer::max_place_tokens;

namespace {

// The token rules, numbered as the actions below refer to them. At each point the scanner takes
// the longest text that a rule of the current state matches, the earlier rule on a tie; any other
// single character is invalid. Rules that may match nothing are given in their non-empty form:
// an empty token never wins.
struct token_rule {
  // The action number that run() switches on; 25 is not a rule and serves there as the
  // invalid-character case.
  int id;
  unsigned states;  // bit per scanner state
  scan_pattern pattern;
};

// Gives a mask with bit s set for each listed state s, tested in run() as states & (1u << state);
// for example {HEADER, GRAPH} gives 1 | 4 = 5.
unsigned in(std::initializer_list<stglexer::state_t> states) {
  unsigned m = 0;
  for (stglexer::state_t s : states) m |= 1u << s;
  return m;
}

// Builds the alternation of the words in the order given; the list must hold at least one word,
// since the first is taken unchecked.
rx keywords(std::initializer_list<const char*> words) {
  rx p = rx::text(*words.begin());
  for (auto w = words.begin() + 1; w != words.end(); ++w) p = p | rx::text(*w);
  return p;
}

const std::vector<token_rule>& token_rules() {
  // Built once, on the first call, and shared by every later read.
  static const std::vector<token_rule> rules = [] {
    typedef stglexer L;
    rx blank = rx::any_of(" \t");
    rx line_end = rx::text("\n") | rx::text("\r\n");
    // A comment stops before its newline, so the line end is matched as a separator item of its
    // own.
    rx comment = rx::text("#") + star(rx::none_of("\n"));
    rx sep_item = blank | line_end | comment;
    rx sep = star(sep_item);
    rx digit = rx::range('0', '9');
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$:@";
    rx identifier = rx::any_of(letters) + star(rx::any_of(std::string(letters) + "0123456789"));
    // Matches an identifier with an optional sign and an optional "/number" instance, so "a+/2" is
    // one token.
    rx node_name = identifier + opt(rx::any_of("+-~")) + opt(rx::text("/") + plus(digit));
    rx blanks = star(blank);
    // Blanks may surround the names and the comma, but no line break may, because blanks holds
    // spaces and tabs only.
    rx pair = rx::text("<") + blanks + node_name + blanks + rx::text(",") + blanks + node_name + blanks + rx::text(">");
    // Takes everything up to and including the line end, so each directive token below swallows
    // its whole line.
    rx rest_of_line = star(rx::none_of("\r\n")) + line_end;
    return std::vector<token_rule>{
        {1, in({L::HEADER}), scan_pattern(keywords({".mode", ".name"}) + star(rx::none_of("\n")))},
        {2, in({L::HEADER, L::SIGNAL_LIST}), scan_pattern(plus(sep_item))},
        {3, in({L::HEADER, L::SIGNAL_LIST}), scan_pattern(keywords({".outputs", ".internal", ".inputs", ".dummy"}))},
        {4, in({L::SIGNAL_LIST}), scan_pattern(identifier)},
        {5, in({L::HEADER, L::SIGNAL_LIST}), scan_pattern(rx::text(".graph") + sep)},
        {6, in({L::GRAPH}), scan_pattern(plus(sep_item))},
        {7, in({L::GRAPH}), scan_pattern(rx::text(".end"))},
        {8, in({L::HEADER, L::GRAPH}), scan_pattern(rx::text(".capacity") + rest_of_line)},
        {9, in({L::HEADER, L::GRAPH}), scan_pattern(rx::text(".initial") + sep + rx::text("state") + rest_of_line)},
        {10, in({L::GRAPH}), scan_pattern(rx::text(".time") + rest_of_line)},
        {11, in({L::GRAPH}), scan_pattern(rx::text(".slow") + rest_of_line)},
        {12, in({L::GRAPH}), scan_pattern(rx::text(".implement") + rest_of_line)},
        {13, in({L::GRAPH}), scan_pattern(keywords({".concurrent", ".ordered", ".late"}) + sep + rx::text("{"))},
        {14, in({L::CONSTRAINT}), scan_pattern(plus(sep_item))},
        {15, in({L::CONSTRAINT}), scan_pattern(pair)},
        {16, in({L::CONSTRAINT}), scan_pattern(rx::text("}"))},
        {17, in({L::GRAPH}), scan_pattern(rx::text(".marking") + sep + rx::text("{") + sep)},
        {18, in({L::MARKING}), scan_pattern(plus(sep_item))},
        {19, in({L::MARKING}), scan_pattern((identifier | pair) + opt(sep + rx::text("=") + sep + plus(digit)))},
        {20, in({L::MARKING}), scan_pattern(rx::text("}"))},
        {21, in({L::GRAPH}), scan_pattern(node_name)},
        {22, in({L::ARC_LINE}), scan_pattern(plus(blank))},
        {23, in({L::ARC_LINE}), scan_pattern(line_end)},
        {24, in({L::ARC_LINE}), scan_pattern(node_name)},
    };
  }();
  return rules;
}

// len2type: the kind of a declaration keyword by its length less 6.
const int len2type[4] = {STG_DUMMY, STG_INPUT, STG_OUTPUT, STG_INTERNAL};

}  // namespace

stglexer::stglexer(const std::string& f, FILE* input, STGNet* n) : file(f), in(input), net(n) {}

// Reports through Error and returns false, so an action can end with return fail(...).
bool stglexer::fail(const std::string& message) {
  Error(message);
  return false;
}

std::string stglexer::remove_spaces(const std::string& text) {
  std::string out;
  for (char c : text)
    if (!isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Decided by a name lookup, because places and transitions both reach add_arc as pro_node.
bool stglexer::is_place(const pro_node* node) const { return place_table.count(node->get_name()) != 0; }

// The net takes the new place, which starts without tokens, and place_table records it under its
// name.
STGplace* stglexer::new_place(const std::string& name) {
  STGplace* p = new STGplace(name, 0, 4, 4);
  net->places.append(p);
  place_table[name] = p;
  return p;
}

// A name that pl_pair has already made means the same transition pair was given before; the caller
// then only warns.
STGplace* stglexer::create_implicite_place(STGtransition* t1, STGtransition* t2) {
  std::string name = pl_pair(t1->get_name(), t2->get_name());
  if (place_table.count(name)) return nullptr;
  STGplace* p = new_place(name);
  tp_arc(t1, p);
  pt_arc(p, t2);
  return p;
}

// A name may be declared once across all kinds; the signal takes current_kind, which comes from
// the last declaration keyword.
bool stglexer::declare_signal(const std::string& name) {
  if (signal_table.count(name)) return fail(duplicate_signal_decl(name, file, line));
  STGsignal* s = new STGsignal(0, current_kind, name);
  net->signals.append(s);
  signal_table[name] = s;
  return true;
}

// Looks up the exact token among transitions first. Next it tries the signal part of the token,
// then places, and otherwise it makes a new place, so an undeclared name becomes a place. With
// signal a declared, "a+" and "a+/2" become two transitions of a, each under its own token.
pro_node* stglexer::resolve_node(const std::string& token) {
  auto t = transition_table.find(token);
  if (t != transition_table.end()) return t->second;
  std::string signal_name;
  char sign;
  unsigned instance;
  split_name(token, signal_name, sign, instance);
  auto s = signal_table.find(signal_name);
  if (s != signal_table.end()) {
    STGtransition* tr = new STGtransition(token, 0, s->second, 4, 4);
    tr->sign = sign;
    net->transitions.append(tr);
    transition_table[token] = tr;
    return tr;
  }
  auto p = place_table.find(token);
  if (p != place_table.end()) return p->second;
  return new_place(token);
}

// The source is the first name of the arc line and every later name is a target, so "p a+ b-"
// gives the arcs p->a+ and p->b-.
bool stglexer::add_arc(pro_node* target) {
  pro_node* source = arc_source;
  bool sp = is_place(source), tp = is_place(target);
  if (sp && tp) return fail(place_to_place_arc(source->get_name(), target->get_name(), file, line));
  if (sp) {
    pt_arc(static_cast<STGplace*>(source), static_cast<STGtransition*>(target));
  } else if (tp) {
    tp_arc(static_cast<STGtransition*>(source), static_cast<STGplace*>(target));
  } else {
    STGtransition* t1 = static_cast<STGtransition*>(source);
    STGtransition* t2 = static_cast<STGtransition*>(target);
    // A repeated transition-to-transition arc only warns, because its place already exists.
    if (!create_implicite_place(t1, t2)) Warning(duplicate_arc_declaration(t1->get_name(), t2->get_name(), file, line));
  }
  return true;
}

// Spaces are removed first, so "< a+ , b- > = 2" becomes "<a+,b->=2". The name part must then
// match a place name exactly.
bool stglexer::marking_entry(const std::string& token) {
  std::string entry = remove_spaces(token);
  std::string name = entry, digits;
  size_t d = entry.size();
  while (d > 0 && isdigit(static_cast<unsigned char>(entry[d - 1]))) --d;
  // Trailing digits count only after '=': "p12=3" gives the name "p12" and the count 3, while
  // "p12" stays a name because no '=' precedes its digits.
  if (d < entry.size() && d > 0 && entry[d - 1] == '=') {
    name = entry.substr(0, d - 1);
    digits = entry.substr(d);
  }
  auto it = place_table.find(name);
  if (it == place_table.end()) return fail(no_place(name, file, line));
  STGplace* p = it->second;

  // Without an "=n" part the place gets one token.
  unsigned count = 1;
  if (!digits.empty()) {
    count = 0;
    for (char c : digits) {
      count = count * 10 + unsigned(c - '0');
      // The limit is checked after each digit, so a long digit string fails before count can wrap.
      // "=0" gives no tokens, which also clears an earlier entry.
      if (count > max_marking_count) return fail(too_many_tokens(entry, max_marking_count, file, line));
    }
  }
  // A later entry replaces an earlier one, as the warning says.
  if (!p->initial_marking.empty()) {
    Warning(marking_assigned_several_times(name, file, line));
    // Both marking lists hold their own tokens, so both are freed before the new count is put in.
    for (PNToken* tok : p->initial_marking) delete tok;
    for (PNToken* tok : p->current_marking) delete tok;
    p->initial_marking.clear();
    p->current_marking.clear();
  }
  // The initial and current markings start out equal.
  for (unsigned i = 0; i < count; ++i) {
    p->initial_marking.append(new PNToken(PNToken::TOK_DOT));
    p->current_marking.append(new PNToken(PNToken::TOK_DOT));
  }
  return true;
}

// Returns true only on ".end", so text that ends before it is an error, and anything after ".end"
// is never looked at.
bool stglexer::run() {
  const std::string text = read_stream_text(in);

  const std::vector<token_rule>& rules = token_rules();
  size_t pos = 0;
  for (;;) {
    if (pos == text.size()) return fail(unexpected_eof(file, line));
    std::string_view rest = std::string_view(text).substr(pos);
    // The default stands for an invalid character: one character under rule 25.
    int rule = 25;
    size_t len = 1;
    for (const token_rule& r : rules) {
      if (!(r.states & (1u << state))) continue;
      size_t n = r.pattern.longest(rest);
      // A rule that matches one character still replaces the default, while a later rule wins only
      // with a longer match, so on a tie the earlier rule stays. Because len starts at 1, a match
      // of length zero never wins.
      if (n > len || (n == len && rule == 25)) {
        len = n;
        rule = r.id;
      }
    }
    std::string token(rest.substr(0, len));
    pos += len;
    // Lines are counted before the action runs, so a message for a token that spans line breaks
    // gives the line where the token ends.
    for (char c : token)
      if (c == '\n') ++line;

    switch (rule) {
      case 1:
      case 6:
      case 18:
      case 22:
        break;
      case 2:
        // A separator with a line break ends a signal list and goes back to HEADER. Blanks alone
        // keep SIGNAL_LIST, so the next name is declared too.
        if (token.find_first_of("\r\n") != std::string::npos) state = HEADER;
        break;
      case 3:
        // The keywords differ in length (".dummy" 6, ".inputs" 7, ".outputs" 8, ".internal" 9), so
        // size minus 6 indexes len2type; ".inputs" gives 1, which is STG_INPUT.
        current_kind = len2type[token.size() - 6];
        state = SIGNAL_LIST;
        break;
      case 4:
        if (!declare_signal(token)) return false;
        break;
      case 5:
        state = GRAPH;
        break;
      case 7:
        return true;
      case 8:
        Warning(ignored_capacity_info(token, file, line));
        break;
      case 9:
        Warning(ignored_initial_state_info(token, file, line));
        break;
      case 10:
      case 11:
        Warning(ignored_time_info(token, file, line));
        break;
      case 12:
        Warning(ignored_implementation_info(token, file, line));
        break;
      case 13:
        // A constraint block is gathered whole only so that a single warning can quote it when "}"
        // closes it.
        constraint_text = token;
        state = CONSTRAINT;
        break;
      case 14:
      case 15:
        constraint_text += token;
        break;
      case 16:
        constraint_text += token;
        Warning(ignored_concurrency_reduction_constraint(constraint_text, file, line));
        state = GRAPH;
        break;
      case 17:
        state = MARKING;
        break;
      case 19:
        if (!marking_entry(token)) return false;
        break;
      case 20:
        state = GRAPH;
        break;
      case 21:
        // The first name of a graph line becomes the source for the rest of that line.
        arc_source = resolve_node(token);
        state = ARC_LINE;
        break;
      case 23:
        // A line end closes the arc line; the next name starts a new source.
        state = GRAPH;
        break;
      case 24:
        if (!add_arc(resolve_node(token))) return false;
        break;
      default:
        return fail(invalid_char(token[0], file, line));
    }
  }
}

// Clearing before the read and again after a failed run leaves the net empty instead of half
// filled.
void STGNet::read_stg(const std::string& file) {
  clear_contents();
  FILE* f = fopen(file.c_str(), "rb");
  if (!f) {
    Error(cannot_open_file_inp(file));
    return;
  }
  bool ok;
  {
    stglexer lexer(file, f, this);
    ok = lexer.run();
  }
  fclose(f);
  // Success is this read's own outcome, not the process-wide level, which an earlier error may
  // have raised already.
  if (!ok) {
    clear_contents();
    return;
  }
  // The kind prefix is added only after reading, so the names match the file's tokens while the
  // file is being read.
  for (STGtransition* t : transitions) t->name = type2pref[t->signal->kind] + t->name;
  sort_signals();
  sort_nodes();
}
