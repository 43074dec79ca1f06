// Helpers of the tests that drive the built morvel program: running it in a directory (also a
// copy built without sanitisers), the documented usage text, and reading the net it wrote into
// the net oracle.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "support/pep_oracle.h"
#include "test_config.h"
#include "support/proc.h"

// morvel with the arguments, run in dir.
inline proc_result run_morvel(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> argv{MORVEL_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, dir);
}

// A copy of the program built without sanitisers, started by posix_spawn: tests that run it
// many times check the translation itself in this process, and a sanitised start, or a fork of
// this sanitised process, per run would make them slow. Its two output streams go to the files
// "stdout" and "stderr" in dir. program names another build of morvel where a test allows that.
struct morvel_run {
  int status = -1;
  std::string out, err;
};

inline morvel_run run_unsanitized_morvel(const std::vector<std::string>& args, const temp_dir& dir,
                                         const std::string& program = MORVEL_UNSANITIZED) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  morvel_run r;
  pid_t pid;
  if (posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), environ) == 0) {
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.out = read_file(out);
    r.err = read_file(err);
  }
  posix_spawn_file_actions_destroy(&actions);
  return r;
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
