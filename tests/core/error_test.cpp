/*
 * Checks the process-wide error and verbosity levels and the memory-overflow report. Each case
 * runs in a child process through run_in_child, so the shared levels start fresh. Each case
 * returns an exit status, and its output streams and error level are compared with the expected
 * values.
 */
#include "core/error.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/proc.h"

TEST(ErrorLevel, RaisesReadsAndNeverLowers) {
  proc_result r = run_in_child([] {
    // error_level raises the level to its argument and returns the level it had before; 0 only
    // reads the level, and a lower value leaves it unchanged.
    if (error_level(0) != 0 || error_level(0) != 0) return 10;
    if (error_level(2) != 0) return 11;
    if (error_level(1) != 2 || error_level(0) != 2) return 12;
    if (error_level(5) != 2 || error_level(0) != 5) return 13;
    return 0;
  });
  EXPECT_EQ(r.status, 0);
}

TEST(ErrorLevel, ErrorThenWarningPrintsBothAndExitsTwo) {
  proc_result r = run_in_child([] {
    // The text is printed as given, percent sign included, and each report starts on a new line
    // after a blank one.
    Error("50% done");
    Warning("w");
    // The child's exit status is the final level: the error sets 2, and the later warning does not
    // lower it to 1.
    return int(error_level(0));
  });
  EXPECT_EQ(r.err, "\nError: 50% done\n\nWarning: w\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 2);
}

TEST(ErrorLevel, ExitStatusFollowsTheWorstReport) {
  struct row {
    bool warn, err;
    int status;
  } rows[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 2}};
  for (const row& c : rows) {
    proc_result r = run_in_child([&] {
      // The text is not used as a format string, so "%s %d" needs no arguments.
      if (c.warn) Warning("%s %d");
      if (c.err) Error(std::string("e"));
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, c.status) << c.warn << c.err;
  }
}

TEST(ErrorLevel, ConcurrentRaisesEndAtTheMaximum) {
  proc_result r = run_in_child([] {
    // Two threads raise the level to 1 and 2 at the same time, and the level must end at 2, so a
    // smaller raise never overwrites a larger one.
    std::thread a([] {
      for (int i = 0; i < 10000; ++i) error_level(1);
    });
    std::thread b([] {
      for (int i = 0; i < 10000; ++i) error_level(2);
    });
    a.join();
    b.join();
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
}

TEST(Verbosity, NegativeReadsAnyOtherValueSets) {
  proc_result r = run_in_child([] {
    // A negative argument only reads the verbosity; any other value, including 0, sets it and
    // returns the old value.
    if (verbosity_level(-1) != 0) return 10;
    if (verbosity_level(3) != 0) return 11;
    if (verbosity_level(-1) != 3) return 12;
    if (verbosity_level(0) != 3 || verbosity_level(-5) != 0) return 13;
    return 0;
  });
  EXPECT_EQ(r.status, 0);
}

TEST(Verbosity, TraceSitePrintsFromItsLeastLevel) {
  for (int v : {2, 3, 4}) {
    proc_result r = run_in_child([v] {
      verbosity_level(v);
      // Only levels 3 and above print the trace, and verbose_aux adds no newline of its own.
      if (verbosity_level(-1) >= 3) verbose_aux("trace %d", 7);
      return 0;
    });
    EXPECT_EQ(r.err, v >= 3 ? "trace 7" : "") << v;
  }
}

TEST(MemoryOverflow, SecondReportIsSilent) {
  proc_result r = run_in_child([] {
    // With a reserve block in memory_pool, the first report prints its message; the second report
    // prints nothing, and the level is 5 either way.
    memory_pool.store(malloc(8192));
    report_memory_overflow();
    report_memory_overflow();
    return int(error_level(0));
  });
  EXPECT_EQ(r.err, "\nError: memory overflow\n");
  EXPECT_EQ(r.status, 5);
}

TEST(MemoryOverflow, WithoutReserveOnlyRaisesTheLevel) {
  proc_result r = run_in_child([] {
    // Without a reserve block nothing is printed, but the level still becomes 5.
    report_memory_overflow();
    return int(error_level(0));
  });
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 5);
}
