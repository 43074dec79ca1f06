// Process-wide error and verbosity levels, message output and the memory-overflow path.
// The error level only rises (0 none, 1 warnings, 2 errors, 5 memory exhausted) and becomes the
// exit status; every component decides whether to go on by reading it. A reader judges its own
// read by the errors reported during it (error_watch), which the level cannot tell once it is 2.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

extern std::atomic<unsigned> err_lev;
extern std::atomic<int> verbosity_lev;
// The reserve freed by the overflow path; set by TESKAL_init, null before and after.
extern std::atomic<void*> memory_pool;

// Raises the level to max(current, level) and returns the previous level; 0 only reads.
unsigned error_level(unsigned level);
// A negative argument reads; any other value is stored and the old one returned.
int verbosity_level(int level);

void verbose_aux(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void print_message(FILE* f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

void Error(const char* msg);
void Warning(const char* msg);
inline void Error(const std::string& msg) { Error(msg.c_str()); }
inline void Warning(const std::string& msg) { Warning(msg.c_str()); }

// The errors reported through Error so far on the calling thread.
unsigned long errors_reported();

// Made when a read begins: whether an error has been reported on this thread since, by the reader
// or by anything it called. That is the read's own outcome, whatever the level was before.
class error_watch {
 public:
  error_watch() : start_(errors_reported()) {}
  bool errors_seen() const { return errors_reported() != start_; }

 private:
  unsigned long start_;
};

void report_memory_overflow();
// The allocator's new-handler: reports the overflow and exits with the error level.
[[noreturn]] void NewHandler();
