// Helpers of the pi-calculus tests: parsing a text held in memory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "picalc/pi_process.h"

// Parses the text as a whole file; null when the parser refused it.
inline std::unique_ptr<pi_calc::PiCalculusProcess> parse_text(const std::string& text) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!f) return nullptr;
  std::unique_ptr<pi_calc::PiCalculusProcess> p(pi_calc::PiCalculusProcess::parse(f));
  fclose(f);
  return p;
}
