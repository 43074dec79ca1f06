// The ".mp" reader. The file is scanned and checked whole into plain records first, so that a
// file that does not read leaves nothing half-built behind; only then are the net and the nodes
// made. Line numbers in messages count one line per record (the header, each mp-condition, each
// mp-event, the length record, each name), however the records are laid out.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <type_traits>
#include <vector>

#include "core/error.h"
#include "core/messages.h"
#include "mproc/merged_process.h"
#include "mproc/mp_messages.h"
#include "netio/pep/peplexer.h"
#include "netio/read_messages.h"

namespace {

struct condition_record {
  unsigned place, depth, tokens;
};
struct event_record {
  unsigned transition;
  bool cutoff;
  std::vector<unsigned> preset, postset;  // 0-based mp-condition indices
};
struct mp_content {
  std::vector<condition_record> conditions;
  std::vector<event_record> events;
  std::vector<std::string> place_names, transition_names;
};

bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_space(int c) { return is_blank(c) || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The characters of an open file, read by the lexical rules of the format.
class mp_scanner {
 public:
  explicit mp_scanner(FILE* f) : in(f) {}

  // Whitespace, line breaks included.
  void skip_space() { skip_while(is_space); }
  // A decimal of at most 32 bits, starting right here.
  bool number(unsigned& out) {
    int c = getc(in);
    if (!is_digit(c)) return unget(c), false;
    uint64_t v = 0;
    for (; is_digit(c); c = getc(in)) {
      v = v * 10 + unsigned(c - '0');
      if (v > UINT32_MAX) return false;
    }
    unget(c);
    out = unsigned(v);
    return true;
  }
  // At least one blank or tab, then a number.
  bool next_number(unsigned& out) {
    int c = getc(in);
    unget(c);
    if (!is_blank(c)) return false;
    skip_while(is_blank);
    return number(out);
  }
  // After a record's last number: blanks and tabs, then another whitespace character (normally
  // the line break), then everything up to the next printing character.
  bool end_of_record() {
    skip_while(is_blank);
    if (!is_space(getc(in))) return false;
    skip_space();
    return true;
  }
  // After the length record: blanks, tabs or a carriage return, then the line break. The names
  // start on the next line, so an empty or blank-led first name stays what it is.
  bool end_of_line() {
    int c;
    while (is_blank(c = getc(in)) || c == '\r') {
    }
    return c == '\n';
  }
  // One line, without its line break, of at most max characters; false for a longer line or one
  // that the end of the file cuts short (an empty rest of the file included).
  bool line(std::string& out, uint64_t max) {
    out.clear();
    int c;
    while ((c = getc(in)) != EOF && c != '\n') {
      if (out.size() >= max) return false;
      out += char(c);
    }
    return c == '\n';
  }

 private:
  void unget(int c) {
    if (c != EOF) ungetc(c, in);
  }
  void skip_while(bool (*pred)(int)) {
    int c;
    while (pred(c = getc(in))) {
    }
    unget(c);
  }
  FILE* in;
};

// The bytes in the file, or nothing for a file whose size is unknown (a pipe, say).
uint64_t size_bound(FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) return uint64_t(st.st_size);
  return UINT64_MAX;
}

// Reads the whole file into m. Returns the message of the first fault, or the empty string.
std::string scan_content(FILE* f, const std::string& file, mp_content& m) {
  mp_scanner s(f);
  auto fail = [&](uint64_t line) { return syntax_error(file, line); };
  unsigned C, E, P, T;
  s.skip_space();
  if (!s.number(C) || !s.next_number(E) || !s.next_number(P) || !s.next_number(T) || !s.end_of_record())
    return fail(1);

  std::map<unsigned, uint64_t> place_tokens;  // the tokens given so far, by place number
  for (uint64_t k = 1; k <= C; ++k) {
    condition_record r;
    if (!s.number(r.place) || !s.next_number(r.depth) || !s.next_number(r.tokens) || !s.end_of_record())
      return fail(1 + k);
    if (r.place < 1 || r.place > P || r.depth < 1 || (r.tokens && r.depth != 1)) return fail(1 + k);
    uint64_t& total = place_tokens[r.place];
    total += r.tokens;
    if (total > peplexer::max_place_tokens)
      return too_many_tokens(std::to_string(total), peplexer::max_place_tokens, file, unsigned(1 + k));
    m.conditions.push_back(r);
  }

  for (uint64_t k = 1; k <= E; ++k) {
    const uint64_t line = 1 + C + k;
    event_record r;
    unsigned flag, pre, post;
    if (!s.number(r.transition) || !s.next_number(flag) || !s.next_number(pre) || !s.next_number(post))
      return fail(line);
    if (r.transition < 1 || r.transition > T || flag > 1 || pre < 1) return fail(line);
    r.cutoff = flag == 1;
    // Indices may stand on lines of their own; each costs the file at least one character.
    for (uint64_t i = 0; i < uint64_t(pre) + post; ++i) {
      unsigned index;
      s.skip_space();
      if (!s.number(index) || index >= C) return fail(line);
      std::vector<unsigned>& side = i < pre ? r.preset : r.postset;
      // An mp-condition stands at most once on each side of an event: named twice, it would
      // link the two nodes twice, which no well-formed net has (an arc is recorded once on each
      // end) and the encodings of merged processes do not expect.
      if (std::find(side.begin(), side.end(), index) != side.end()) return fail(line);
      side.push_back(index);
    }
    if (!s.end_of_record()) return fail(line);
    m.events.push_back(std::move(r));
  }

  // A name cannot be longer than the file that holds it.
  const uint64_t length_line = uint64_t(C) + E + 2;
  unsigned L;
  if (!s.number(L) || !s.end_of_line() || L > size_bound(f)) return fail(length_line);
  std::string name;
  for (uint64_t i = 1; i <= uint64_t(P) + T; ++i) {
    if (L == 0 || !s.line(name, L - 1)) return fail(length_line + i);
    (i <= P ? m.place_names : m.transition_names).push_back(name);
  }
  return std::string();
}

template <class T>
T* new_named_transition(const std::string& name, unsigned number) {
  if constexpr (std::is_same_v<T, STGtransition>)
    return new T(name, number, nullptr, 0, 0);
  else
    return new T(name, number, 0, 0);
}

}  // namespace

template <class E, class N>
void MergedProcess<E, N>::readMP(const std::string& file) {
  FILE* f = fopen(file.c_str(), "rb");
  if (!f) {
    Error(cannot_open_file_inp(file));
    if (!this->original_net) this->original_net = new N;
    return;
  }
  mp_content m;
  std::string failure = scan_content(f, file, m);
  fclose(f);

  clear_nodes();
  N* net = new N;
  this->original_net = net;
  if (!failure.empty()) {
    Error(failure);
    return;
  }

  for (unsigned i = 0; i < m.place_names.size(); ++i) net->add_place(new PLACE(m.place_names[i], i + 1, 0, 0));
  for (unsigned j = 0; j < m.transition_names.size(); ++j)
    net->add_transition(new_named_transition<TRANSITION>(m.transition_names[j], j + 1));

  places.reserve_bulk(m.conditions.size());
  for (const condition_record& r : m.conditions) {
    PLACE* p = net->places[r.place - 1];
    places.append(new CONDITION(places.size() + 1, p, r.depth, r.tokens));
    for (unsigned t = 0; t < r.tokens; ++t) p->initial_marking.append(PNToken::dot.copy());
  }

  transitions.reserve_bulk(m.events.size());
  for (const event_record& r : m.events) {
    TRANSITION* t = net->transitions[r.transition - 1];
    E* e = new E(transitions.size() + 1, t);
    if (r.cutoff) e->set_cutoff(true);
    for (unsigned k : r.preset) {
      e->preset.append(places[k]);
      places[k]->postset.append(e);
    }
    for (unsigned k : r.postset) {
      e->postset.append(places[k]);
      places[k]->preset.append(e);
    }
    transitions.append(e);
    // A transition takes its arcs from its first mp-event, one arc per place even where the
    // event names several mp-conditions of that place: a net links two nodes at most once, as
    // the PEP reader keeps one arc of a repeated arc record.
    if (!t->preset.empty() || !t->postset.empty()) continue;
    for (CONDITION* c : e->preset)
      if (std::find(t->preset.begin(), t->preset.end(), c->label) == t->preset.end()) pt_arc(c->label, t);
    for (CONDITION* c : e->postset)
      if (std::find(t->postset.begin(), t->postset.end(), c->label) == t->postset.end()) tp_arc(t, c->label);
  }

  for (PLACE* p : net->places) {
    p->sort_preset();
    p->sort_postset();
  }
  for (TRANSITION* t : net->transitions) {
    t->sort_preset();
    t->sort_postset();
  }
}

template void MergedProcess<LL_MPevent, LLNet>::readMP(const std::string&);
template void MergedProcess<STG_MPevent, STGNet>::readMP(const std::string&);
