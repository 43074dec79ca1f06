// Message texts of the SAT-based checks: one builder per message. Each returns the whole text
// (the caller's to keep) without "Error:" and without a final line break.
#pragma once

#include <string>

// A replayed run put a second token on condition n, or consumed one it did not hold.
std::string safe_run_check(unsigned n);
// A literal array of a configuration group was asked for an entry it does not have.
std::string literal_index_out_of_range(const std::string& group, unsigned array, unsigned index, unsigned length);
