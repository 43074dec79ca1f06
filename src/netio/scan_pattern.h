// scan_pattern: a regular pattern over bytes for hand-written scanners, with the longest match at
// a position. Patterns are built from byte classes with sequence, choice and repetition (rx) and
// compiled into a position automaton of at most 64 positions, and that into a deterministic
// automaton with one table row per state, so one match costs one table step per byte looked at.
// Patterns and rx values own nothing outside themselves.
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

// A deterministic automaton as a table: state 0 is the start, before any byte; bytes that behave
// alike share a column; next[columns * s + column[b]] is the state after byte b, -1 when nothing
// can match any more. accepting holds per state a bit mask of what accepts there. Built with
// state numbers, the table then holds row offsets (columns * s) in next and is indexed by them in
// accepting, which spares a multiplication and a division per byte when it runs.
struct scan_table {
  uint8_t column[256];
  unsigned columns = 0;
  std::vector<int> next;
  std::vector<uint64_t> accepting;

  void to_rows();
  // The length of the longest accepted prefix of text and what accepts it (the `ignored` bits
  // count only at the end of the text); 0 and nothing when no prefix is accepted.
  size_t run(std::string_view text, uint64_t ignored, uint64_t& accepted) const;
};

class scan_pattern {
  friend class scan_rules;

 public:
  // Compiles the expression; it must not match the empty text, must have at most 64 byte classes
  // and at most 4096 states of its deterministic automaton (all programming errors that abort).
  explicit scan_pattern(const rx& e);

  // Length of the longest prefix of text that the pattern matches; 0 when none does.
  size_t longest(std::string_view text) const;

 private:
  struct builder;
  // The positions that may come after any of the live ones.
  uint64_t follow(uint64_t live) const;

  uint64_t first_ = 0, last_ = 0;
  std::vector<uint64_t> follow_;  // per position: the positions that may come next
  uint64_t accepts_[256];         // per byte: the positions whose class holds it
  scan_table table_;  // over sets of live positions; a state accepts with bit 0
};

// scan_rules: several patterns in priority order, matched at once: the longest match of any of
// them at a position, the first listed on a tie, in one pass over the bytes. It runs the product
// of the patterns' automata, built when the rules are made. The patterns must outlive it.
class scan_rules {
 public:
  // eof_only: the rules (bit i for rule i) whose match counts only when it ends the text.
  // At most 64 rules.
  scan_rules(const std::vector<const scan_pattern*>& patterns, uint64_t eof_only);

  // The rule with the longest match at the start of text, the first listed on a tie, and the
  // length of that match; -1 (and length 0) when none matches.
  int longest(std::string_view text, size_t& length) const;

 private:
  uint64_t eof_only_;
  scan_table table_;  // over tuples of the patterns' states; a state accepts with the rules' bits
};
