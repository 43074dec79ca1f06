// A process-wide total of wall-clock time (seconds and microseconds below one million), added to
// by solvers on several threads at once. One atomic microsecond count, so no addition is lost.
// Zero at start-up (constant-initialised); never reset.
#pragma once

#include <sys/time.h>

#include <atomic>
#include <cstdint>

class time_accumulator {
 public:
  constexpr time_accumulator() : usec(0) {}
  time_accumulator(const time_accumulator&) = delete;
  time_accumulator& operator=(const time_accumulator&) = delete;

  // Adds the time from start to end (end not before start).
  void add(const timeval& start, const timeval& end) {
    int64_t d = int64_t(end.tv_sec - start.tv_sec) * 1000000 + (end.tv_usec - start.tv_usec);
    if (d > 0) usec.fetch_add(uint64_t(d), std::memory_order_relaxed);
  }
  void add_microseconds(uint64_t d) { usec.fetch_add(d, std::memory_order_relaxed); }

  uint64_t seconds() const { return usec.load(std::memory_order_relaxed) / 1000000; }
  unsigned microseconds() const { return unsigned(usec.load(std::memory_order_relaxed) % 1000000); }
  // Seconds plus microseconds * 1e-6, as the totals are printed.
  double total_seconds() const { return double(usec.load(std::memory_order_relaxed)) * 1e-6; }

 private:
  std::atomic<uint64_t> usec;
};

// The wall-clock time now, as the accumulators measure it.
inline timeval wall_clock() {
  timeval t;
  gettimeofday(&t, nullptr);
  return t;
}
