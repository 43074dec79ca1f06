#include <gtest/gtest.h>

#include "support/proc.h"
#include "test_config.h"

// Memory exhausted after TESKAL_init: one overflow report, exit status 5.
TEST(MemoryOverflow, ExhaustionAfterInitExitsFive) {
  for (const char* mode : {"new", "dyn_arr"}) {
    proc_result r = run_program({OOM_CHILD, mode});
    EXPECT_EQ(r.status, 5) << mode;
    EXPECT_EQ(r.err, "\nError: memory overflow\n") << mode;
  }
}
