#include "netio/pep/peplexer.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/error.h"
#include "net/ll_nodes.h"
#include "netio/pep/pep_messages.h"

namespace {

// A postset this long is looked up in a hash set instead of being scanned.
constexpr unsigned long_postset = 16;

std::string text_of(std::string_view v) { return std::string(v); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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
  if (map_) munmap(map_, map_length_);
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
  failed_ = true;
  Error(msg);
}

void peplexer::warning(const std::string& msg) { Warning(msg); }

void peplexer::take_tokens(dyn_arr<PNToken*>*& pending, dyn_arr<PNToken*>& marking) {
  if (!pending) return;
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
  // A regular file is mapped whole and its pages are brought in at once; any other stream is
  // read into the text as it comes.
  struct stat st;
  const long at = ftell(in_);
  if (fstat(fileno(in_), &st) == 0 && S_ISREG(st.st_mode) && at >= 0 && st.st_size > at) {
    void* m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fileno(in_), 0);
    if (m != MAP_FAILED) {
      map_ = m;
      map_length_ = size_t(st.st_size);
      input_ = std::string_view(static_cast<const char*>(m) + at, size_t(st.st_size - at));
    }
  }
  if (!map_) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, in_)) > 0) text_.append(buf, n);
    input_ = text_;
  }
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

bool peplexer::new_arc(pro_node* from, pro_node* to) {
  auto it = long_postsets_.find(from);
  if (it != long_postsets_.end()) return it->second.insert(to).second;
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

void peplexer::hl_place_field(char, std::string_view, unsigned) {}
