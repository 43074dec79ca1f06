// Test helpers: run a program or a function in a child process and capture what it prints, and
// make a fresh temporary directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct proc_result {
  int status = -1;  // exit status, or 128 + signal number
  std::string out, err;
};

// Runs argv[0] with the arguments (looked up in PATH when it has no slash), in directory cwd
// when it is not empty.
proc_result run_program(const std::vector<std::string>& argv, const std::string& cwd = "");

// Runs fn in a forked child, which starts at error level 0 as a fresh process does; its return
// value is the exit status.
proc_result run_in_child(const std::function<int()>& fn);

// A directory under $TMPDIR made for one test and removed with everything in it afterwards.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

std::string read_file(const std::string& path);

// In a child process built with the leak checker: whether the memory left unreleased so far holds
// a leak (reported on the standard error stream). A child ends with _exit, which skips the
// checker's own look at exit.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
inline bool child_leaks() { return __lsan_do_recoverable_leak_check() != 0; }
#else
inline bool child_leaks() { return false; }
#endif
