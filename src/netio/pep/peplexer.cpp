#include "netio/pep/peplexer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/error.h"
#include "core/stream_text.h"
#include "net/ll_nodes.h"
#include "netio/pep/pep_messages.h"

namespace {

// A postset this long is looked up in a hash set instead of being scanned.
constexpr unsigned long_postset = 16;

std::string text_of(std::string_view v) { return std::string(v); }

bool is_digit(char c) { return unsigned(c - '0') < 10; }

// The length of the run of digits at text[at...].
size_t digits_at(std::string_view text, size_t at) {
  const char* const from = text.data() + at;
  const char* const end = text.data() + text.size();
  const char* p = from;
  while (p != end && is_digit(*p)) ++p;
  return size_t(p - from);
}

// The value of the run of digits at text[at...] if it has one to nine digits (so that no
// overflow message is due), with at moved past it; false otherwise.
bool short_number_at(std::string_view text, size_t& at, unsigned& value) {
  const char* const from = text.data() + at;
  const char* const limit = from + std::min<size_t>(text.size() - at, 10);
  const char* p = from;
  unsigned v = 0;
  while (p != limit && is_digit(*p)) v = v * 10 + unsigned(*p++ - '0');
  const size_t digits = size_t(p - from);
  if (digits == 0 || digits > 9) return false;
  value = v;
  at += digits;
  return true;
}

// Digits (one to nine, so that no overflow message is due), "<" or ">", digits at text[at...]:
// the two numbers, the separator and the position after them, or false.
bool plain_arc_numbers(std::string_view text, size_t at, unsigned& a, char& sep, unsigned& b, size_t& end) {
  size_t k = at;
  if (!short_number_at(text, k, a) || k >= text.size() || (text[k] != '<' && text[k] != '>')) return false;
  sep = text[k++];
  if (!short_number_at(text, k, b)) return false;
  end = k;
  return true;
}

// Whether a record that ends with the LF at text[at] is followed directly by more text that no
// blank, line end or comment stands before: then the token that ends the record is that LF alone.
bool lone_line_feed(std::string_view text, size_t at) {
  if (at + 1 >= text.size() || text[at] != '\n') return false;
  const char next = text[at + 1];
  return next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '%';
}

}  // namespace

peplexer::peplexer(pro_net* n, TScan_mode m, const std::string& file, FILE* in)
    : net(n), mode(m), file_name(file), in_(in) {
  clear_place();
  clear_transition();
  clear_arc();
}

peplexer::~peplexer() {
  drop_tokens(pending_init_marking);
  drop_tokens(pending_cur_marking);
}

void peplexer::clear_place() {
  pending_id = 0;
  pending_name.clear();
  // Inserted markings have already moved into their place; what is left is freed.
  drop_tokens(pending_init_marking);
  drop_tokens(pending_cur_marking);
  pending_entry_exit = 1;
}

void peplexer::clear_transition() {
  pending_id = 0;
  pending_name.clear();
  pending_guard.clear();
  pending_line = -1;
}

void peplexer::clear_arc() {
  arc_first = 0;
  arc_second = 0;
  arc_inscription.clear();
  arc_line = -1;
}

void peplexer::error(const std::string& msg) {
  Error(msg);
}

void peplexer::warning(const std::string& msg) { Warning(msg); }

void peplexer::take_tokens(dyn_arr<PNToken*>*& pending, dyn_arr<PNToken*>& marking) {
  if (!pending) return;
  if (marking.empty())
    marking = std::move(*pending);  // the storage moves with the tokens
  else
    marking.append(*pending);
  delete pending;
  pending = nullptr;
}

void peplexer::drop_tokens(dyn_arr<PNToken*>*& pending) {
  if (!pending) return;
  for (PNToken* t : *pending) delete t;
  delete pending;
  pending = nullptr;
}

// ---- scanning ----

void peplexer::scan_net() {
  // The input is read into memory whole: a file that another process shortens meanwhile only
  // ends the input early.
  text_ = read_stream_text(in_);
  input_ = text_;
  while (step()) {
  }
}

bool peplexer::step() {
  std::string_view rest = input_.substr(pos_);
  if (rest.empty()) {
    if (state_ == PT_FIELDS) insert_PT_arc(file_name);
    if (state_ != PT_ARC && state_ != PT_FIELDS) error(unexpected_eof(file_name, line_no));
    return false;
  }
  bool go_on;
  if (whole_record(rest, go_on)) return go_on;
  size_t length;
  const pep_rule* rule = pep_longest_match(state_, rest, length);
  if (!rule) {
    ++pos_;
    if (rest[0] == '\n') ++line_no;
    error(invalid_char(rest[0], file_name, line_no));
    return false;
  }
  std::string_view token = rest.substr(0, length);
  pos_ += length;
  line_no += unsigned(std::count(token.begin(), token.end(), '\n'));
  return act(*rule, token);
}

// ---- whole records ----
//
// Most of a file is records of a few plain shapes, each one line followed directly by the next
// record. Their tokens are known without trying every rule of every state on the way: the
// longest-match rules give exactly these tokens for them, so the record is taken in one go, with
// the same actions in the same order. Anything else (blanks, comments, CR, identifiers as names,
// other fields, the end of the file) is left to the rules.

bool peplexer::whole_record(std::string_view rest, bool& go_on) {
  switch (state_) {
    case TP_ARC:
    case PT_ARC:
      return whole_arc(rest, go_on);
    case PLACE_RECORD:
    case TRANSITION_RECORD:
      return whole_node(rest, go_on);
    default:
      return false;
  }
}

// number "<" number LF in TP_ARC, number ">" number LF in PT_ARC.
bool peplexer::whole_arc(std::string_view rest, bool& go_on) {
  const bool tp = state_ == TP_ARC;
  unsigned a, b;
  char sep;
  size_t end;
  if (!counted_arc(a, sep, b, end) && !plain_arc_numbers(rest, 0, a, sep, b, end)) return false;
  if (sep != (tp ? '<' : '>') || !lone_line_feed(rest, end)) return false;
  arc_first = a;
  arc_second = b;
  arc_line = int(line_no);
  pos_ += end + 1;
  ++line_no;
  go_on = tp ? insert_TP_arc(file_name) : insert_PT_arc(file_name);
  if (go_on) clear_arc();
  return true;
}

// id, a closed double-quoted name, a position, any of the fields "e" and "x" and, in low-level
// reading, "M" number and "m" number back to back, LF. The id has at most nine digits (no overflow message is due); the name
// holds no quote, CR, LF or NUL and is short enough for the string check to pass.
bool peplexer::whole_node(std::string_view rest, bool& go_on) {
  const size_t id = digits_at(rest, 0);
  if (id == 0 || id > 9 || id >= rest.size() || rest[id] != '"') return false;
  const size_t name_at = id + 1;
  size_t k = name_at;
  while (k < rest.size() && rest[k] != '"' && rest[k] != '\n' && rest[k] != '\r' && rest[k] != '\0') ++k;
  if (k >= rest.size() || rest[k] != '"' || k - name_at + 2 > max_string_token) return false;
  const size_t name_end = k++;
  // The position: signed number "@" signed number.
  for (int part = 0; part < 2; ++part) {
    if (k < rest.size() && rest[k] == '-') ++k;
    const size_t d = digits_at(rest, k);
    if (d == 0) return false;
    k += d;
    if (part == 0) {
      if (k >= rest.size() || rest[k] != '@') return false;
      ++k;
    }
  }
  const size_t fields_at = k;
  const bool in_place = state_ == PLACE_RECORD;
  // Only the shape is checked here; the fields act below, once the record is known to be whole.
  while (k < rest.size() && rest[k] != '\n') {
    const char c = rest[k];
    if (in_place && mode == SCAN_LL && (c == 'M' || c == 'm')) {
      const size_t d = digits_at(rest, k + 1);
      if (d == 0) return false;
      k += 1 + d;
    } else if (in_place && (c == 'e' || c == 'x')) {
      ++k;
    } else {
      return false;
    }
  }
  if (!lone_line_feed(rest, k)) return false;

  unsigned value = 0;
  for (size_t j = 0; j < id; ++j) value = value * 10 + unsigned(rest[j] - '0');
  pending_id = value;
  pending_name.assign(rest.data() + name_at, name_end - name_at);
  if (!in_place) pending_line = int(line_no);
  for (size_t j = fields_at; j < k;) {
    const char c = rest[j];
    if (c == 'M' || c == 'm') {
      const size_t d = digits_at(rest, j + 1);
      const std::string_view token = rest.substr(j, 1 + d);
      if (!marking(c == 'M' ? pending_init_marking : pending_cur_marking, token)) {
        go_on = false;
        return true;
      }
      j += 1 + d;
    } else {
      entry_exit(c == 'e', rest.substr(j, 1));
      ++j;
    }
  }
  pos_ += k + 1;
  ++line_no;
  if (in_place) {
    go_on = insert_place(file_name, line_no);
    if (go_on) clear_place();
  } else {
    go_on = insert_transition(file_name, line_no);
    if (go_on) clear_transition();
  }
  return true;
}

bool peplexer::act(const pep_rule& rule, std::string_view token) {
  const bool in_place = state_ <= PLACE_FIELDS;
  switch (rule.token) {
    case TOK_HEADER:
      state_ = NET_KIND;
      return true;
    case TOK_NET_LL:
      if (mode != SCAN_LL) {
        error(allowed_only_in_ll_nets(text_of(token), file_name, line_no));
        return false;
      }
      state_ = FORMAT_LINE;
      return true;
    case TOK_NET_HL:
      if (mode != SCAN_HL) {
        error(allowed_only_in_hl_nets(text_of(token), file_name, line_no));
        return false;
      }
      state_ = FORMAT_LINE;
      return true;
    case TOK_FORMAT:
      state_ = BLOCKS;
      return true;
    case TOK_PL:
      clear_place();
      state_ = PLACE_RECORD;
      return true;
    case TOK_SKIPPED_LINE:
    case TOK_BLANKS:
      return true;
    case TOK_ID:
      if (!number(token, token, pending_id)) return false;
      state_ = in_place ? PLACE_ID : TRANSITION_ID;
      return true;
    case TOK_NAME:
      if (!is_valid_str(unsigned(std::min<size_t>(token.size(), ~0u)), token.data(), file_name, line_no)) return false;
      if (token[0] == '"' || token[0] == '\'')
        pending_name = text_of(token.substr(1, token.size() - 2));
      else
        pending_name = text_of(token);
      state_ = in_place ? PLACE_NAME : TRANSITION_NAME;
      return true;
    case TOK_POSITION:
      if (in_place) {
        state_ = PLACE_FIELDS;
      } else {
        pending_line = int(line_no);
        state_ = TRANSITION_FIELDS;
      }
      return true;
    case TOK_PLACE_END:
      if (!insert_place(file_name, line_no)) return false;
      clear_place();
      state_ = PLACE_RECORD;
      return true;
    case TOK_TR:
      clear_transition();
      state_ = TRANSITION_RECORD;
      return true;
    case TOK_TRANSITION_END:
      if (!insert_transition(file_name, line_no)) return false;
      clear_transition();
      state_ = TRANSITION_RECORD;
      return true;
    case TOK_PTR:
      state_ = SKIP_TO_TP;
      return true;
    case TOK_TP:
      clear_arc();
      state_ = TP_ARC;
      if (mode == SCAN_LL && !arcs_counted_) count_arcs_ahead();
      return true;
    case TOK_PT:
      clear_arc();
      state_ = PT_ARC;
      return true;
    case TOK_TP_ARC:
    case TOK_PT_ARC: {
      size_t sep = token.find_first_of("<>");
      if (!number(token.substr(0, sep), token, arc_first) || !number(token.substr(sep + 1), token, arc_second))
        return false;
      arc_line = int(line_no);
      state_ = rule.token == TOK_TP_ARC ? TP_FIELDS : PT_FIELDS;
      return true;
    }
    case TOK_TP_END:
      if (!insert_TP_arc(file_name)) return false;
      clear_arc();
      state_ = TP_ARC;
      return true;
    case TOK_PT_END:
      if (!insert_PT_arc(file_name)) return false;
      clear_arc();
      state_ = PT_ARC;
      return true;
    case TOK_PT_END_COMMENT:
      insert_PT_arc(file_name);
      return false;
    case TOK_END:
      return false;
    case TOK_FIELD:
      return field(*rule.field, token);
  }
  return false;
}

bool peplexer::field(const pep_field& f, std::string_view token) {
  if (f.value == VAL_STRING &&
      !is_valid_str(unsigned(std::min<size_t>(token.size(), ~0u)), token.data(), file_name, line_no))
    return false;
  switch (mode == SCAN_LL ? f.low_level : f.high_level) {
    case EFF_IGNORE:
      return true;
    case EFF_ONLY_LL:
      error(allowed_only_in_ll_nets(text_of(token), file_name, line_no));
      return false;
    case EFF_ONLY_HL:
      error(allowed_only_in_hl_nets(text_of(token), file_name, line_no));
      return false;
    case EFF_WEIGHTED:
      error(weighted_arc(file_name, line_no));
      return false;
    case EFF_INIT_MARKING:
      return marking(pending_init_marking, token);
    case EFF_CUR_MARKING:
      return marking(pending_cur_marking, token);
    case EFF_ENTRY:
    case EFF_EXIT:
      entry_exit(f.low_level == EFF_ENTRY, token);
      return true;
    case EFF_HL_PLACE:
      hl_place_field(f.letter, token.substr(1), line_no);
      return true;
    case EFF_GUARD:
      pending_guard = text_of(token.substr(1));
      return true;
    case EFF_INSCRIPTION:
      arc_inscription = text_of(token.substr(1));
      return true;
  }
  return false;
}

bool peplexer::number(std::string_view digits, std::string_view token, unsigned& value) {
  unsigned long long v = 0;
  for (char c : digits) {
    if (!is_digit(c)) break;
    v = v * 10 + unsigned(c - '0');
    if (v > 0xFFFFFFFFull) {
      error(number_too_large(text_of(token), file_name, line_no));
      return false;
    }
  }
  value = unsigned(v);
  return true;
}

bool peplexer::marking(dyn_arr<PNToken*>*& pending, std::string_view token) {
  unsigned count;
  if (!number(token.substr(1), token, count)) return false;
  if (count > max_place_tokens) {
    error(too_many_tokens(text_of(token), max_place_tokens, file_name, line_no));
    return false;
  }
  if (pending) {
    warning(repeated_field(text_of(token), file_name, line_no));
    for (PNToken* t : *pending) delete t;
    pending->clear();
  } else {
    pending = new dyn_arr<PNToken*>();
  }
  for (unsigned i = 0; i < count; ++i) pending->append(new PNToken(PNToken::TOK_DOT));
  return true;
}

void peplexer::entry_exit(bool entry, std::string_view token) {
  const int mine = entry ? 0 : 2, other = entry ? 2 : 0;
  if (pending_entry_exit == mine) {
    warning(repeated_field(text_of(token), file_name, line_no));
  } else if (pending_entry_exit == other) {
    warning(entry_and_exit_place(file_name, line_no));
    pending_entry_exit = 2;  // exit wins, in either order
  } else {
    pending_entry_exit = mine;
  }
}

bool peplexer::is_valid_str(unsigned length, const char* text, const std::string& file, unsigned line) {
  if (length > max_string_token) {
    error(long_string(file, line));
    return false;
  }
  // A string starts at its quote (after the field letter, if any) and must end with the same.
  unsigned q = 0;
  while (q < length && text[q] != '"' && text[q] != '\'') ++q;
  if (q < length && (length - q < 2 || text[length - 1] != text[q])) {
    error(run_away_str(file, line));
    return false;
  }
  return true;
}

// ---- inserting records ----

bool peplexer::insert_place(const std::string& file, unsigned line) {
  const unsigned n = net->get_number_of_places();
  if (pending_id != 0 && pending_id != n + 1) ids_in_sequence = 0;
  if (pending_id == 0) {
    if (!ids_in_sequence) {
      error(no_place_id(file, line));
      return false;
    }
    pending_id = n + 1;
  }
  if (place_by_id.find(pending_id)) {
    error(duplicate_place_id(pending_id, file, line));
    return false;
  }
  if (pending_name.empty()) pending_name = "P" + std::to_string(pending_id);
  pro_node* p = new_place(pending_name, n + 1, line);
  place_by_id.insert(pending_id, p);
  net->add_place(p);
  clear_place();
  return true;
}

bool peplexer::insert_transition(const std::string& file, unsigned line) {
  const unsigned n = net->get_number_of_transitions();
  if (n == 0) ids_in_sequence = 1;
  if (pending_id != 0 && pending_id != n + 1) ids_in_sequence = 0;
  if (pending_id == 0) {
    if (!ids_in_sequence) {
      error(no_transition_id(file, line));
      return false;
    }
    pending_id = n + 1;
  }
  if (transition_by_id.find(pending_id)) {
    error(duplicate_transition_id(pending_id, file, line));
    return false;
  }
  if (pending_name.empty()) pending_name = "T" + std::to_string(pending_id);
  pro_node* t = new_transition(pending_name, n + 1);
  transition_by_id.insert(pending_id, t);
  net->add_transition(t);
  return true;
}

void peplexer::count_arcs_ahead() {
  arcs_counted_ = true;
  // By id, for the ids that index the id tables' arrays (ids 1, 2, 3 ... as files mostly give
  // them): no node is looked at while counting. Nodes of other ids get no reservation.
  const unsigned places = place_by_id.run_length(), transitions = transition_by_id.run_length();
  auto zeros = [](unsigned n) {
    dyn_arr<unsigned> a(n);
    a.extend(n);
    if (n) memset(a.data(), 0, sizeof(unsigned) * n);
    return a;
  };
  dyn_arr<unsigned> place_pre = zeros(places), place_post = zeros(places);
  dyn_arr<unsigned> transition_pre = zeros(transitions), transition_post = zeros(transitions);
  // Lines "t<p" and "p>t" (nine digits at most each); anything else is passed over. A record
  // counted here that the reading later refuses or finds repeated only leaves room unused.
  const std::string_view rest = input_.substr(pos_);
  for (size_t at = 0; at < rest.size();) {
    unsigned a, b;
    char sep;
    size_t end;
    if (plain_arc_numbers(rest, at, a, sep, b, end)) {
      plain_arcs_.push_back({pos_ + at, pos_ + end, a, b, sep});
      const bool tp = sep == '<';
      const unsigned t = tp ? a : b, p = tp ? b : a;
      if (t >= 1 && t <= transitions && p >= 1 && p <= places) {
        ++(tp ? transition_post : transition_pre)[t - 1];
        ++(tp ? place_pre : place_post)[p - 1];
      }
      at = end;
      if (at < rest.size() && rest[at] == '\n') {
        ++at;
        continue;
      }
    }
    const void* line_end = memchr(rest.data() + at, '\n', rest.size() - at);
    if (!line_end) break;
    at = size_t(static_cast<const char*>(line_end) - rest.data()) + 1;
  }
  for (unsigned i = 0; i < places; ++i)
    if (place_pre[i] || place_post[i]) reserve_arcs(place_by_id.run_node(i), true, place_pre[i], place_post[i]);
  for (unsigned i = 0; i < transitions; ++i)
    if (transition_pre[i] || transition_post[i])
      reserve_arcs(transition_by_id.run_node(i), false, transition_pre[i], transition_post[i]);
}

bool peplexer::counted_arc(unsigned& a, char& sep, unsigned& b, size_t& end) {
  while (next_plain_arc_ < plain_arcs_.size() && plain_arcs_[next_plain_arc_].at < pos_) ++next_plain_arc_;
  if (next_plain_arc_ == plain_arcs_.size() || plain_arcs_[next_plain_arc_].at != pos_) return false;
  const plain_arc& arc = plain_arcs_[next_plain_arc_++];
  a = arc.a;
  sep = arc.sep;
  b = arc.b;
  end = arc.end - pos_;
  return true;
}

bool peplexer::new_arc(pro_node* from, pro_node* to) {
  if (!long_postsets_.empty()) {
    auto it = long_postsets_.find(from);
    if (it != long_postsets_.end()) return it->second.insert(to).second;
  }
  node_span post = from->postset_items();
  for (pro_node* x : post)
    if (x == to) return false;
  if (post.size() + 1 >= long_postset) {
    std::unordered_set<const pro_node*>& set = long_postsets_[from];
    for (pro_node* x : post) set.insert(x);
    set.insert(to);
  }
  return true;
}

bool peplexer::insert_TP_arc(const std::string& file) {
  const unsigned line = unsigned(arc_line);
  pro_node* t = transition_by_id.find(arc_first);
  if (!t) {
    error(TParc_incorr_tran_id(arc_first, arc_second, file, line));
    return false;
  }
  pro_node* p = place_by_id.find(arc_second);
  if (!p) {
    error(TParc_incorr_place_id(arc_first, arc_second, file, line));
    return false;
  }
  if (!new_arc(t, p)) {
    warning(TParc_duplicate(arc_first, arc_second, file, line));
    return true;
  }
  link_TP(t, p);
  return arc_linked(true, t, p);
}

bool peplexer::insert_PT_arc(const std::string& file) {
  const unsigned line = unsigned(arc_line);
  pro_node* p = place_by_id.find(arc_first);
  if (!p) {
    error(PTarc_incorr_place_id(arc_first, arc_second, file, line));
    return false;
  }
  pro_node* t = transition_by_id.find(arc_second);
  if (!t) {
    error(PTarc_incorr_tran_id(arc_first, arc_second, file, line));
    return false;
  }
  if (!new_arc(p, t)) {
    warning(PTarc_duplicate(arc_first, arc_second, file, line));
    return true;
  }
  link_PT(p, t);
  return arc_linked(false, t, p);
}

// ---- the low-level mode ----

pro_node* peplexer::new_place(const std::string& name, unsigned number, unsigned /*line*/) {
  place* p = new place(name, number, 0, 0);
  take_tokens(pending_init_marking, p->initial_marking);
  take_tokens(pending_cur_marking, p->current_marking);
  p->entry_exit = unsigned(pending_entry_exit);
  return p;
}

pro_node* peplexer::new_transition(const std::string& name, unsigned number) {
  return new transition(name, number, 0, 0);
}

void peplexer::link_TP(pro_node* t, pro_node* p) { tp_arc(static_cast<transition*>(t), static_cast<place*>(p)); }

void peplexer::link_PT(pro_node* p, pro_node* t) { pt_arc(static_cast<place*>(p), static_cast<transition*>(t)); }

bool peplexer::arc_linked(bool, pro_node*, pro_node*) { return true; }

void peplexer::reserve_arcs(pro_node* node, bool is_place, unsigned preset, unsigned postset) {
  auto reserve = [](auto& arr, unsigned n) {
    if (arr.empty() && n) arr = std::remove_reference_t<decltype(arr)>(n);
  };
  if (is_place) {
    place* p = static_cast<place*>(node);
    reserve(p->preset, preset);
    reserve(p->postset, postset);
  } else {
    transition* t = static_cast<transition*>(node);
    reserve(t->preset, preset);
    reserve(t->postset, postset);
  }
}

void peplexer::hl_place_field(char, std::string_view, unsigned) {}
