// scan_pattern: a regular pattern over bytes for hand-written scanners, with the longest match at
// a position. Patterns are built from byte classes with sequence, choice and repetition (rx) and
// compiled into a position automaton of at most 64 positions, simulated with bit masks, so one
// match costs one step per byte looked at. Patterns and rx values own nothing outside themselves.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// A pattern expression under construction; cheap to copy (shares its nodes).
class rx {
 public:
  struct node;

  // Any one byte of the list.
  static rx any_of(std::string_view bytes);
  // Any one byte not in the list.
  static rx none_of(std::string_view bytes);
  // One byte in the range lo..hi.
  static rx range(unsigned char lo, unsigned char hi);
  // The bytes of the text, one after another.
  static rx text(std::string_view s);

  friend rx operator+(const rx& a, const rx& b);  // a, then b
  friend rx operator|(const rx& a, const rx& b);  // a or b
  friend rx star(const rx& a);                    // any number of a, none included
  friend rx plus(const rx& a);                    // one or more of a
  friend rx opt(const rx& a);                     // a or nothing

  const std::shared_ptr<const node>& root() const { return root_; }

 private:
  explicit rx(std::shared_ptr<const node> n) : root_(std::move(n)) {}
  std::shared_ptr<const node> root_;
};

class scan_pattern {
 public:
  // Compiles the expression; it must not match the empty text and must have at most 64 byte
  // classes (both are programming errors and abort).
  explicit scan_pattern(const rx& e);

  // Length of the longest prefix of text that the pattern matches; 0 when none does.
  size_t longest(std::string_view text) const;

 private:
  struct builder;
  uint64_t first_ = 0, last_ = 0;
  std::vector<uint64_t> follow_;  // per position: the positions that may come next
  uint64_t accepts_[256];         // per byte: the positions whose class holds it
};
