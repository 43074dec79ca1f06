#include "core/error.h"

#include <cstdarg>
#include <cstdlib>

std::atomic<unsigned> err_lev{0};
std::atomic<int> verbosity_lev{0};
std::atomic<void*> memory_pool{nullptr};

namespace {
// Per thread: a read and the hooks it calls run on one thread, and another thread's error is no
// error of that read.
thread_local unsigned long error_count = 0;
}  // namespace

unsigned long errors_reported() { return error_count; }

unsigned error_level(unsigned level) {
  unsigned seen = err_lev.load();
  while (level > seen) {
    if (err_lev.compare_exchange_weak(seen, level)) break;
  }
  return seen;
}

int verbosity_level(int level) {
  if (level < 0) return verbosity_lev.load();
  return verbosity_lev.exchange(level);
}

void verbose_aux(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
  fflush(stderr);
}

void print_message(FILE* f, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(f, fmt, ap);
  va_end(ap);
  fflush(f);
}

void Error(const char* msg) {
  print_message(stderr, "\nError: %s\n", msg);
  ++error_count;
  error_level(2);
}

void Warning(const char* msg) {
  print_message(stderr, "\nWarning: %s\n", msg);
  error_level(1);
}

void report_memory_overflow() {
  void* reserve = memory_pool.exchange(nullptr);
  if (reserve) {
    // Free the reserve before anything else so that printing has room to work.
    free(reserve);
    Error("memory overflow");
  }
  error_level(5);
}

void NewHandler() {
  report_memory_overflow();
  fflush(stdout);
  _Exit(static_cast<int>(error_level(0)));
}
