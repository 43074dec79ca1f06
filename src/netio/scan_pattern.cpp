#include "netio/scan_pattern.h"

#include <cstdio>
#include <cstdlib>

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
  for (unsigned c = 0; c < 256; ++c) {
    uint64_t m = 0;
    for (size_t p = 0; p < b.classes.size(); ++p)
      if (b.classes[p].test(c)) m |= uint64_t(1) << p;
    accepts_[c] = m;
  }
}

size_t scan_pattern::longest(std::string_view text) const {
  size_t best = 0;
  uint64_t live = 0;  // positions reached by the bytes read so far
  for (size_t i = 0; i < text.size(); ++i) {
    uint64_t next;
    if (i == 0) {
      next = first_;
    } else {
      next = 0;
      for (uint64_t m = live; m; m &= m - 1) next |= follow_[__builtin_ctzll(m)];
    }
    live = next & accepts_[static_cast<unsigned char>(text[i])];
    if (!live) break;
    if (live & last_) best = i + 1;
  }
  return best;
}
