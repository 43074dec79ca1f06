// Message texts of the merged-process files and checks: one builder per message, each returning
// the whole text (the caller's to keep) without "Error:" and without a final line break.
#pragma once

#include <cstdint>
#include <string>

// "syntax error (file F, line N)"; line numbers count one line per record of the file.
std::string syntax_error(const std::string& file, uint64_t line);
// A node name that the line-oriented format cannot hold.
std::string mp_unwritable_name(const std::string& name);
// A trace of mp-events in which one consumes what it or a later one produces.
std::string acyclicity_check_failed();
// A trace that produces an mp-condition before every shallower one of its place.
std::string nogap_check_failed();
