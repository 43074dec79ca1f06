// Message texts of the prefix files: the reader's refusal of a file, the rebuilding of an STG's
// signals from the transition names of a reloaded prefix, and the high-level writer's cut-off
// values. Each builder returns the whole text, the caller's to keep.
#pragma once

#include <string>

// "\"F\" is not in the *.mci format (or not little-endian)".
std::string wrong_mci_file(const std::string& file);
std::string tr_no_type_prefix(const std::string& transition);
std::string non_dummy_without_sign(const std::string& transition);
std::string signal_multiple_types(const std::string& transition);
// A cut-off's output arc gives a (place, colour) pair that no condition carries, or no value.
std::string cutoff_colour_missing(const std::string& event, const std::string& place, const std::string& colour);
std::string cutoff_arc_without_value(const std::string& event, const std::string& place);
