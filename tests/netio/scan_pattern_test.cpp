// Longest matches of byte patterns: alternatives, repetition, a class that may stop early.
#include "netio/scan_pattern.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

TEST(ScanPattern, LongestMatch) {
  const rx digit = rx::range('0', '9');
  const rx line_end = rx::any_of("\n") | rx::any_of("\r") | rx::text("\r\n");
  const rx comment = rx::any_of("%") + star(rx::none_of("\n"));
  struct {
    rx pattern;
    const char* text;
    size_t length;
  } const cases[] = {
      {plus(digit), "123@4", 3},
      {plus(digit), "x1", 0},
      {line_end, "\r\nx", 2},
      {line_end, "\rx", 1},
      // The comment gives back what the rest of the pattern needs.
      {star(comment) + rx::text("PEP") + line_end, "% made by PEP\n", 14},
      {comment + rx::text("PEP"), "%PEPx PEPy", 9},
      // The longer alternative wins even when the shorter one is listed first.
      {rx::text("a") | rx::text("abc"), "abcd", 3},
      {opt(rx::any_of("-")) + plus(digit) + rx::any_of("@") + opt(rx::any_of("-")) + plus(digit), "-1@-2 3", 5},
      {rx::any_of("\"") + star(rx::none_of("\"\n")) + (rx::any_of("\"") | line_end), "\"ab\ncd\"", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(scan_pattern(c.pattern).longest(c.text), c.length) << c.text;
  EXPECT_EQ(scan_pattern(rx::text("PL")).longest(""), 0u);
}

// Rules matched at once give what matching them one by one gives: the longest match, the first
// rule on a tie, and a rule marked for the end of the text only when its match reaches it.
TEST(ScanRules, AgreeWithTheRulesOneByOne) {
  const rx digit = rx::range('0', '9');
  const rx letter = rx::range('a', 'c');
  const rx number = plus(digit);
  const std::vector<scan_pattern> patterns{
      scan_pattern(number),
      scan_pattern(letter + star(letter | digit)),
      scan_pattern(opt(rx::any_of("-")) + number + rx::any_of("@") + number),
      scan_pattern(rx::text("ab") + rx::any_of("\n")),
      scan_pattern(rx::any_of("%") + star(rx::none_of("\n"))),  // only at the end of the text
      scan_pattern(plus(rx::any_of(" -"))),
      scan_pattern(rx::text("a1")),  // never longer than the identifier, which comes first
  };
  const uint64_t eof_only = uint64_t(1) << 4;
  std::vector<const scan_pattern*> list;
  for (const scan_pattern& p : patterns) list.push_back(&p);
  const scan_rules rules(list, eof_only);

  std::mt19937 rng(5);
  const std::string alphabet = "0123abc@-% \n";
  for (int trial = 0; trial < 3000; ++trial) {
    std::string text;
    for (unsigned n = rng() % 9; n > 0; --n) text += alphabet[rng() % alphabet.size()];
    int expected = -1;
    size_t expected_length = 0;
    for (size_t r = 0; r < patterns.size(); ++r) {
      size_t n = patterns[r].longest(text);
      if ((eof_only >> r & 1) && n != text.size()) n = 0;
      if (n > expected_length) {
        expected_length = n;
        expected = int(r);
      }
    }
    size_t length = 99;
    EXPECT_EQ(rules.longest(text, length), expected) << "[" << text << "]";
    EXPECT_EQ(length, expected_length) << "[" << text << "]";
  }
}
