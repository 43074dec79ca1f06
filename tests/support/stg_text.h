// Signal transition graphs for tests, read from ".g" text with the library's reader; the net
// returned belongs to the caller.
#pragma once

#include <memory>
#include <string>

#include "netio/stg/stg_net.h"

// The STG of the text (read through a temporary file), or null when the read reported an error.
std::unique_ptr<STGNet> stg_of_g_text(const std::string& text);
