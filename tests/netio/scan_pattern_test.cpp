// Longest matches of byte patterns: alternatives, repetition, a class that may stop early.
#include "netio/scan_pattern.h"

#include <gtest/gtest.h>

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
