// Helpers of the tests of the translator's analyses: a parsed process brought into the form the
// translator works on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/error.h"
#include "picalc/fcp_normalise.h"
#include "pi_test_util.h"

// Parses a text that must give neither errors nor warnings.
inline std::unique_ptr<pi_calc::PiCalculusProcess> parse_clean(const std::string& text) {
  unsigned before = error_level(0);
  std::unique_ptr<pi_calc::PiCalculusProcess> p = parse_text(text);
  EXPECT_TRUE(p) << text;
  EXPECT_EQ(error_level(0), before) << text;
  return p;
}

// The three normalisations, in the order the translator applies them.
inline void normalise(pi_calc::PiCalculusProcess& p) {
  pi_calc::fcp2safe(p);
  p.enforce_noclash();
  p.drop_restrictions();
}

// Parsed and normalised; null when the text does not parse cleanly.
inline std::unique_ptr<pi_calc::PiCalculusProcess> normalised(const std::string& text) {
  std::unique_ptr<pi_calc::PiCalculusProcess> p = parse_clean(text);
  if (p) normalise(*p);
  return p;
}

// The name object of the process with this text and kind, or null.
inline pi_calc::NameInfo* name_named(const pi_calc::PiCalculusProcess& p, const std::string& text, int kind) {
  for (pi_calc::NameInfo* n : p.names)
    if (n->kind == kind && n->text == text) return n;
  return nullptr;
}
