// lm_pattern: a regular pattern over bytes that answers the length of the longest prefix of a
// text it matches. Hand-written scanners build their token rules from it, so that a rule's token
// is exactly the longest match, as a generated scanner would choose it. A pattern owns its node
// table; patterns are values.
#pragma once

#include <bitset>
#include <cstddef>
#include <vector>

class lm_pattern {
 public:
  // The literal text.
  static lm_pattern text(const char* s);
  // One byte of the set, or one byte not in it.
  static lm_pattern one_of(const char* chars);
  static lm_pattern none_of(const char* chars);
  // One byte from lo to hi.
  static lm_pattern range(unsigned char lo, unsigned char hi);

  // Concatenation and alternative.
  lm_pattern operator+(const lm_pattern& next) const;
  lm_pattern operator|(const lm_pattern& other) const;
  // Zero or more, one or more, zero or one repetitions.
  lm_pattern star() const;
  lm_pattern plus() const;
  lm_pattern opt() const;

  // The same pattern with its start state and first bytes worked out once, so that a match
  // that fails at the first byte costs nothing; for patterns tried at every token.
  lm_pattern prepared() const;

  // The length of the longest prefix of [begin, end) that the pattern matches, or -1 when none
  // (0 when only the empty prefix matches).
  long longest(const char* begin, const char* end) const;

 private:
  struct node {
    std::bitset<256> cls;  // a byte edge to `next` when not empty
    int next = -1;
    int eps1 = -1, eps2 = -1;  // empty edges
  };
  std::vector<node> nodes;
  int start = 0, exit = 0;  // exit has no edges of its own until the pattern is combined
  bool ready = false;       // set by prepared(): the two fields below hold
  std::bitset<256> first;   // the bytes that some match begins with
  bool nullable = false;    // whether the empty text matches

  static lm_pattern of_class(const std::bitset<256>& cls);
  // Appends other's nodes; returns the offset of its first node.
  int absorb(const lm_pattern& other);
  void link(int from, int to);
  void closure(std::vector<int>& set, std::vector<unsigned>& mark, unsigned stamp) const;
};
