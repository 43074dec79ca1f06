// Message texts that every net file reader shares: the place in a file (" (file F, line N)") and
// the diagnostics of the scanners themselves. Each builder returns the whole text, the caller's
// to keep; a reader's own messages are built in its folder with file_line.
#pragma once

#include <string>

// " (file F, line N)".
std::string file_line(const std::string& file, unsigned line);

// The character is written as it is, a NUL byte as "\0".
std::string invalid_char(char c, const std::string& file, unsigned line);
std::string unexpected_eof(const std::string& file, unsigned line);
// A marking count in the token is above the limit per place.
std::string too_many_tokens(const std::string& token, unsigned limit, const std::string& file, unsigned line);
