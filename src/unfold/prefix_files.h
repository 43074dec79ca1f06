// What a prefix kind says while no prefix-file format is linked in: its file operations report an
// Error with this text and neither read nor write anything.
#pragma once

#include <string>

inline std::string prefix_files_unavailable() { return "prefix files cannot be read or written"; }
