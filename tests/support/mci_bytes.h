// Prefix files written out by hand in tests: the numbers as 4-byte little-endian words, then the
// name bytes as given (NULs included).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// The NUL byte that ends a name, and the name with it.
const std::string n0("\0", 1);
inline std::string nul(const std::string& s) { return s + n0; }

inline std::string mci_bytes(std::initializer_list<uint32_t> numbers, const std::string& names) {
  std::string s;
  for (uint32_t v : numbers)
    for (int k = 0; k < 4; ++k) s += char((v >> (8 * k)) & 0xFF);
  return s + names;
}
