/*
 * Builds each check message by plain string concatenation, with every number written in decimal by
 * std::to_string.
 */
#include "check/check_messages.h"

std::string safe_run_check(unsigned n) { return "the safe run check failed on c" + std::to_string(n); }

std::string literal_index_out_of_range(const std::string& group, unsigned array, unsigned index, unsigned length) {
  return "literal array " + std::to_string(array) + " of group " + group + " has no entry " + std::to_string(index) +
         " (its length is " + std::to_string(length) + ")";
}
