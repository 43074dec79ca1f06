#include "netio/scan_pattern.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>

struct rx::node {
  enum kind_t { CLASS, SEQ, ALT, STAR, PLUS, OPT } kind;
  std::bitset<256> bytes;                 // CLASS
  std::shared_ptr<const node> left, right;  // SEQ and ALT use both, the repetitions left only
};

namespace {

std::shared_ptr<const rx::node> make_class(const std::bitset<256>& b) {
  auto n = std::make_shared<rx::node>();
  n->kind = rx::node::CLASS;
  n->bytes = b;
  return n;
}

std::shared_ptr<const rx::node> make_node(rx::node::kind_t k, std::shared_ptr<const rx::node> l,
                                          std::shared_ptr<const rx::node> r = nullptr) {
  auto n = std::make_shared<rx::node>();
  n->kind = k;
  n->left = std::move(l);
  n->right = std::move(r);
  return n;
}

[[noreturn]] void bad_pattern(const char* why) {
  fprintf(stderr, "scan_pattern: %s\n", why);
  abort();
}

}  // namespace

rx rx::any_of(std::string_view bytes) {
  std::bitset<256> b;
  for (char c : bytes) b.set(static_cast<unsigned char>(c));
  return rx(make_class(b));
}

rx rx::none_of(std::string_view bytes) {
  std::bitset<256> b;
  b.set();
  for (char c : bytes) b.reset(static_cast<unsigned char>(c));
  return rx(make_class(b));
}

rx rx::range(unsigned char lo, unsigned char hi) {
  std::bitset<256> b;
  for (unsigned c = lo; c <= hi; ++c) b.set(c);
  return rx(make_class(b));
}

rx rx::text(std::string_view s) {
  if (s.empty()) bad_pattern("empty text");
  rx r = any_of(s.substr(0, 1));
  for (size_t i = 1; i < s.size(); ++i) r = r + any_of(s.substr(i, 1));
  return r;
}

rx operator+(const rx& a, const rx& b) { return rx(make_node(rx::node::SEQ, a.root_, b.root_)); }
rx operator|(const rx& a, const rx& b) { return rx(make_node(rx::node::ALT, a.root_, b.root_)); }
rx star(const rx& a) { return rx(make_node(rx::node::STAR, a.root_)); }
rx plus(const rx& a) { return rx(make_node(rx::node::PLUS, a.root_)); }
rx opt(const rx& a) { return rx(make_node(rx::node::OPT, a.root_)); }

// The deterministic automata of token patterns have a few dozen states; a pattern whose subsets
// grow past this many is a programming error.
constexpr size_t max_states = 4096;

// Glushkov's construction: every byte class of the expression is a position; a match is a walk
// from a first position through follow links to a last position.
struct scan_pattern::builder {
  scan_pattern& pat;
  std::vector<std::bitset<256>> classes;

  struct info {
    bool nullable;
    uint64_t first, last;
  };

  void link(uint64_t from, uint64_t to) {
    for (unsigned p = 0; p < 64; ++p)
      if (from >> p & 1) pat.follow_[p] |= to;
  }

  info walk(const rx::node& n) {
    switch (n.kind) {
      case rx::node::CLASS: {
        if (classes.size() == 64) bad_pattern("more than 64 byte classes");
        uint64_t bit = uint64_t(1) << classes.size();
        classes.push_back(n.bytes);
        pat.follow_.push_back(0);
        return {false, bit, bit};
      }
      case rx::node::SEQ: {
        info a = walk(*n.left), b = walk(*n.right);
        link(a.last, b.first);
        return {a.nullable && b.nullable, a.first | (a.nullable ? b.first : 0), b.last | (b.nullable ? a.last : 0)};
      }
      case rx::node::ALT: {
        info a = walk(*n.left), b = walk(*n.right);
        return {a.nullable || b.nullable, a.first | b.first, a.last | b.last};
      }
      case rx::node::STAR:
      case rx::node::PLUS: {
        info a = walk(*n.left);
        link(a.last, a.first);
        return {n.kind == rx::node::STAR || a.nullable, a.first, a.last};
      }
      case rx::node::OPT: {
        info a = walk(*n.left);
        return {true, a.first, a.last};
      }
    }
    bad_pattern("unknown node");
  }
};

scan_pattern::scan_pattern(const rx& e) {
  builder b{*this, {}};
  builder::info top = b.walk(*e.root());
  if (top.nullable) bad_pattern("the pattern matches the empty text");
  first_ = top.first;
  last_ = top.last;
  // Bytes that belong to the same positions behave alike: one column of the table serves them.
  std::vector<uint64_t> column_accepts;
  std::unordered_map<uint64_t, uint8_t> column_of;
  for (unsigned c = 0; c < 256; ++c) {
    uint64_t m = 0;
    for (size_t p = 0; p < b.classes.size(); ++p)
      if (b.classes[p].test(c)) m |= uint64_t(1) << p;
    accepts_[c] = m;
    auto [it, added] = column_of.emplace(m, uint8_t(column_accepts.size()));
    if (added) column_accepts.push_back(m);
    table_.column[c] = it->second;
  }
  table_.columns = unsigned(column_accepts.size());

  // Subset construction from the start; state s stands for the set sets[s] (the start for 0).
  std::vector<uint64_t> sets{0};
  std::unordered_map<uint64_t, int> state_of;
  for (size_t s = 0; s < sets.size(); ++s) {
    table_.next.resize(table_.columns * (s + 1), -1);
    const uint64_t reachable = s == 0 ? first_ : follow(sets[s]);
    for (unsigned k = 0; k < table_.columns; ++k) {
      uint64_t live = reachable & column_accepts[k];
      if (!live) continue;
      auto [it, added] = state_of.emplace(live, int(sets.size()));
      if (added) {
        if (sets.size() == max_states) bad_pattern("more than 4096 automaton states");
        sets.push_back(live);
      }
      table_.next[table_.columns * s + k] = it->second;
    }
  }
  for (size_t s = 0; s < sets.size(); ++s) table_.accepting.push_back(s != 0 && (sets[s] & last_) != 0 ? 1 : 0);
  table_.to_rows();
}

uint64_t scan_pattern::follow(uint64_t live) const {
  uint64_t next = 0;
  for (uint64_t m = live; m; m &= m - 1) next |= follow_[__builtin_ctzll(m)];
  return next;
}

void scan_table::to_rows() {
  for (int& n : next)
    if (n >= 0) n *= int(columns);
  // Acceptance by row offset too, so that a step needs no division.
  std::vector<uint64_t> by_row(next.size() + 1, 0);
  for (size_t s = 0; s < accepting.size(); ++s) by_row[s * columns] = accepting[s];
  accepting = std::move(by_row);
}

// The last position at which the automaton accepts (with what it accepts there) before it dies
// or the text ends; `ignored` is taken from the acceptance everywhere but at the end of the text.
size_t scan_table::run(std::string_view text, uint64_t ignored, uint64_t& accepted) const {
  size_t best = 0;
  accepted = 0;
  const int* step = next.data();
  const uint64_t* accepts = accepting.data();
  const uint64_t kept = ~ignored;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  int state = 0;
  size_t i = 0;
  while (i < n) {
    const int to = step[size_t(state) + column[bytes[i]]];
    if (to < 0) return best;
    if (to == state) {
      // A run of bytes that keep the state (digits of a number, the text of a name): without a
      // change of state to wait for, the look-ups of the run need not follow one another.
      do
        ++i;
      while (i < n && step[size_t(state) + column[bytes[i]]] == state);
    } else {
      state = to;
      ++i;
    }
    if (uint64_t a = accepts[state] & kept) {
      best = i;
      accepted = a;
    }
  }
  // At the end of the text the ignored rules count as well.
  if (n && accepts[state]) {
    best = n;
    accepted = accepts[state];
  }
  return best;
}

size_t scan_pattern::longest(std::string_view text) const {
  uint64_t accepted;
  return table_.run(text, 0, accepted);
}

scan_rules::scan_rules(const std::vector<const scan_pattern*>& patterns, uint64_t eof_only) : eof_only_(eof_only) {
  if (patterns.size() > 64) bad_pattern("more than 64 rules");
  // The columns: bytes that fall into the same column of every pattern.
  std::map<std::string, uint8_t> column_of;  // the pattern's columns of a byte, one char each
  std::vector<std::string> columns;
  for (unsigned c = 0; c < 256; ++c) {
    std::string key(patterns.size(), '\0');
    for (size_t r = 0; r < patterns.size(); ++r) key[r] = char(patterns[r]->table_.column[c]);
    auto [it, added] = column_of.emplace(key, uint8_t(columns.size()));
    if (added) columns.push_back(key);
    table_.column[c] = it->second;
  }
  table_.columns = unsigned(columns.size());

  // Subset construction again, over tuples of the patterns' states (as row offsets of their
  // tables; -1 for a pattern that died).
  std::vector<std::vector<int>> tuples{std::vector<int>(patterns.size(), 0)};
  std::map<std::vector<int>, int> state_of{{tuples[0], 0}};
  std::vector<int> to(patterns.size());
  for (size_t s = 0; s < tuples.size(); ++s) {
    table_.next.resize(table_.columns * (s + 1), -1);
    uint64_t accepting = 0;
    for (size_t r = 0; r < patterns.size(); ++r)
      if (tuples[s][r] >= 0 && patterns[r]->table_.accepting[size_t(tuples[s][r])])
        accepting |= uint64_t(1) << r;
    table_.accepting.push_back(accepting);
    for (unsigned k = 0; k < table_.columns; ++k) {
      bool alive = false;
      for (size_t r = 0; r < patterns.size(); ++r) {
        const scan_table& t = patterns[r]->table_;
        to[r] = tuples[s][r] < 0 ? -1 : t.next[size_t(tuples[s][r]) + uint8_t(columns[k][r])];
        alive = alive || to[r] >= 0;
      }
      if (!alive) continue;
      auto it = state_of.find(to);
      if (it == state_of.end()) {
        if (tuples.size() == max_states) bad_pattern("more than 4096 automaton states");
        it = state_of.emplace(to, int(tuples.size())).first;
        tuples.push_back(to);
      }
      table_.next[table_.columns * s + k] = it->second;
    }
  }
  table_.to_rows();
}

int scan_rules::longest(std::string_view text, size_t& length) const {
  uint64_t accepted;
  length = table_.run(text, eof_only_, accepted);
  return accepted ? __builtin_ctzll(accepted) : -1;
}
