/*
 * Checks mc_opt, a table of named integer options: keys match exactly, setting a key again
 * overwrites it, copies are separate, and reading an unset key reports an error and yields 0.
 */
#include "core/mc_opt.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "support/proc.h"

TEST(McOpt, SetOverwritesAndKeysAreExact) {
  mc_opt o;
  o.set("order", 1).set("order", 3);
  o.set("Order", 7);
  // Case and a trailing space make distinct keys, so three entries remain.
  o.set("order ", 9);
  EXPECT_EQ(o.get("order"), 3);
  EXPECT_EQ(o.get("Order"), 7);
  EXPECT_EQ(o.get("order "), 9);
  EXPECT_EQ(o.size(), 3u);
}

TEST(McOpt, CopiesAreIndependent) {
  mc_opt a;
  a.set("solver", 1);
  mc_opt b = a;
  a.set("solver", 0);
  b.set("min_cost", 1);
  EXPECT_EQ(b.get("solver"), 1);
  EXPECT_FALSE(a.has("min_cost"));
}

TEST(McOpt, MissingKeyIsReportedAndReadsZero) {
  proc_result r = run_in_child([] {
    mc_opt o;
    // Reading the unset key raises the error level to 2.
    int v = o.get("no_cutoffs");
    return v == 0 ? int(error_level(0)) : 99;
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: option \"no_cutoffs\" was read but never set\n");
}
