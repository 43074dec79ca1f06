// Helpers of the tests that drive the built morvel program: running it in a directory, the
// documented usage text, and reading the net it wrote into the net oracle.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/pep_oracle.h"
#include "support/proc.h"

// morvel with the arguments, run in dir.
inline proc_result run_morvel(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> argv{MORVEL_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, dir);
}

// Whether text is exactly the usage text: the heading line with a version and a build date, the
// maker's notice lines, then the documented lines (the last one without a newline).
inline bool is_usage_text(const std::string& text) {
  static const std::string tail =
      "  Usage:\n"
      "    morvel [options] filename\n"
      "  Options: use +option or -option to switch the option on/off\n"
      "    +/-r  replicates the additional names pool for each concurrent process;\n"
      "          this reduces the number of conflicts and thus the size of the\n"
      "          unfolding prefix at the expence of increasing the size of the\n"
      "          net (off by default).\n"
      "    +/-s split communication actions to reduce the net size (on by default).\n"
      "    +/-t create a transition that loops at the proper termination state (off by default).";
  static const std::regex head(
      "\nmorvel pi-Calculus\\(FCP\\) to Petri net converter, version [0-9][0-9.]* Compiled "
      "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 1-3][0-9] [0-9]{4}\n([^\n]+\n)+");
  if (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail) != 0) return false;
  return std::regex_match(text.substr(0, text.size() - tail.size()), head);
}

// The net of a written PEP file, read by the oracle (a failed read fails the test).
inline oracle_net read_written_net(const std::string& path) {
  oracle_read_result r = oracle_read_pep_file(path);
  EXPECT_TRUE(r.ok) << path << ": " << r.error;
  return r.net;
}
