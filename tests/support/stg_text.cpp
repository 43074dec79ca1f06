/*
 * Reads ".g" text as an STG through a temporary file, returning null when the read raises
 * error_level(0) from below 2.
 */
#include "support/stg_text.h"

#include "core/error.h"
#include "support/proc.h"

std::unique_ptr<STGNet> stg_of_g_text(const std::string& text) {
  temp_dir dir;
  dir.write("net.g", text);
  auto net = std::make_unique<STGNet>();
  const unsigned before = error_level(0);
  net->read_stg(dir.file("net.g"));
  // An error level already at 2 or more before the read does not make the result null.
  if (error_level(0) >= 2 && before < 2) return nullptr;
  return net;
}
