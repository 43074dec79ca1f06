#include <gtest/gtest.h>

#include <string>

#include "support/proc.h"
#include "teskal.h"
#include "unfold/ltl/ltl_fixtures.h"
#include "unfold/unfolder/unfolder_fixtures.h"

namespace {

// The verdict of the unfolder agrees with the explicit search, and its trace is a violation.
void expect_agrees(const ltl_case& c, const ltl_run_options& o) {
  auto net = c.net();
  ltl_oracle_verdict v = ltl_oracle_check(c.plain());
  ASSERT_TRUE(v.safe) << c.what;
  ltl_unfolder_run r(*net, o);
  ASSERT_TRUE(r.prefix) << c.what;
  EXPECT_EQ(r.violation, v.violation()) << c.what << " with " << o.threads << " threads";
  EXPECT_TRUE(r.cutoffs_have_no_successors()) << c.what;
  if (r.violation) {
    EXPECT_TRUE(ltl_oracle_is_violation(c.plain(), ltl_oracle_split(r.trace_prefix), ltl_oracle_split(r.trace_loop)))
        << c.what << ": " << r.trace_prefix << " | " << r.trace_loop;
  } else {
    EXPECT_EQ(r.trace_prefix, "");
    EXPECT_EQ(r.trace_loop, "");
  }
}

}  // namespace

TEST(LtlUnfolder, TinySystemsAgreeWithTheExplicitSearch) {
  const bool expected[] = {true, false, true, false, false, true};
  std::vector<ltl_case> cases = tiny_systems();
  for (unsigned i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ltl_oracle_check(cases[i].plain()).violation(), expected[i]) << cases[i].what;
    for (int order : {1, 3}) expect_agrees(cases[i], {1, order, 0, 0});
    expect_agrees(cases[i], {1, 3, 0, 16});
  }
}

TEST(LtlUnfolderThreads, EightThreadsGiveTheSameVerdicts) {
  for (const ltl_case& c : tiny_systems())
    for (int rep = 0; rep < 3; ++rep) expect_agrees(c, {8, 3, 0, 0});
}
