// Reading PEP texts in tests. Messages raise the process-wide error level, which never falls, so
// reads that report anything run in a child process; the child frees the net and, under
// AddressSanitizer, looks for leaks before it exits.
#pragma once

#include <memory>
#include <string>

#include "core/error.h"
#include "net/ll_net.h"
#include "netio/pep/pep_read.h"
#include "support/proc.h"
#include "teskal.h"

#if defined(__SANITIZE_ADDRESS__)
#define PEP_TEST_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEP_TEST_LSAN 1
#endif
#endif
#ifdef PEP_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

// The exit status a child gives when it finds leaked memory.
constexpr int leak_status = 99;

// The header of a low-level net's file: lines 1 to 3.
const std::string H = "PEP\nPTNet\nFORMAT_N\n";

// Writes text to the file "net.ll_net" of dir and returns its path.
inline std::string pep_file(const temp_dir& dir, const std::string& text) {
  dir.write("net.ll_net", text);
  return dir.file("net.ll_net");
}

// Whether memory that nothing refers to any more has been found (always false without ASan).
inline bool leaked() {
#ifdef PEP_TEST_LSAN
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

// Reads the file in a child: low-level mode through TESKAL_read_ll_net, high-level mode with a
// plain peplexer (which checks the high-level grammar and makes low-level nodes). The status is
// the error level after the read, or leak_status.
inline proc_result read_in_child(const std::string& file, TScan_mode mode = SCAN_LL) {
  return run_in_child([&] {
    if (mode == SCAN_LL) {
      TESKAL_free_memory(TESKAL_read_ll_net(file.c_str()));
    } else {
      LLNet net;
      read_pep_file(file, [&](FILE* in) { return std::make_unique<peplexer>(&net, SCAN_HL, file, in); });
    }
    if (leaked()) return leak_status;
    return int(error_level(0));
  });
}

// The text with a blank before every LF and CR LF. The token rules read it as the text itself,
// but no record of it ends at its line feed, so the reader takes none of them whole and goes
// token by token.
inline std::string with_blanks_before_line_ends(const std::string& text) {
  std::string s;
  for (size_t k = 0; k < text.size(); ++k) {
    const bool crlf = text.compare(k, 2, "\r\n") == 0;
    if (crlf || text[k] == '\n') s += ' ';
    s += text[k];
    if (crlf) s += text[++k];
  }
  return s;
}
