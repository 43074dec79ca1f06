/*
 * Opens the file in binary mode, lets the reader that make builds scan it, closes it, and reports
 * success from the error watch.
 */
#include "netio/pep/pep_read.h"

#include "core/error.h"
#include "core/messages.h"

bool read_pep_file(const std::string& file, const std::function<std::unique_ptr<peplexer>(FILE*)>& make) {
  FILE* in = fopen(file.c_str(), "rb");
  if (!in) {
    Error(cannot_open_file_inp(file));
    return false;
  }
  // The watch starts after opening, so only errors raised during the scan decide the result.
  const error_watch watch;
  make(in)->scan_net();
  fclose(in);
  return !watch.errors_seen();
}

bool read_pep_ll(pro_net* net, const std::string& file) {
  return read_pep_file(file, [&](FILE* in) { return std::make_unique<peplexer>(net, SCAN_LL, file, in); });
}
