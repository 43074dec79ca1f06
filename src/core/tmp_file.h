// Temporary files: created exclusively under $TMPDIR (default /tmp), recorded process-wide and
// removed by cleanup_tmp_files at the library's shut-down. The caller owns and closes the stream.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// An open read/write stream on a new temporary file, or null after an error.
FILE* create_tmp_file();
// Removes every recorded file, warning about each that cannot be removed; empties the record.
void cleanup_tmp_files();
// The names recorded so far, in creation order.
const std::vector<std::string>& tmp_file_names();
