#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unfold/ltl/ltl_fixtures.h"
#include "unfold/ltl/ltl_library_run.h"

namespace {

// Two ways from m0 to m1: x, or y and then the I-transition _I:z; w leads back. The only
// accepting loop is y, _I:z, w. [y _I:z] reaches the marking of [x], which is smaller, but holds
// one I-event more: the I-count rule keeps it, and so must the non-local check.
const char* two_ways_ll =
    "PEP\nPTNet\nFORMAT_N\nPL\n"
    "1\"m0\"10@0M1\n2\"m1\"10@10\n3\"ma\"10@20\n4\"_A:q\"10@30M1\n"
    "TR\n1\"x\"50@0\n2\"y\"50@10\n3\"_I:z\"50@20\n4\"w\"50@30\n"
    "TP\n1<2\n2<3\n3<2\n3<4\n4<1\n"
    "PT\n1>1\n1>2\n3>3\n4>3\n2>4\n";

const char* two_ways_stg =
    ".dummy x y _I:z w\n.graph\n"
    "m0 x\nx m1\nm0 y\ny ma\nma _I:z\n_I:z m1\n_A:q _I:z\n_I:z _A:q\nm1 w\nw m0\n"
    ".marking { m0 _A:q }\n.end\n";

const char* two_ways_hl =
    "PEP\nHLNet\nFORMAT_N\nPL\n"
    "1\"m0\"10@0z\"{1}\"Z\"{1}\"\n2\"m1\"10@10Z\"{1}\"\n3\"ma\"10@20Z\"{1}\"\n"
    "4\"_A:q\"10@30z\"{dot}\"Z\"{dot}\"\n"
    "TR\n1\"x\"50@0\n2\"y\"50@10\n3\"_I:z\"50@20\n4\"w\"50@30\n"
    "TP\n1<2p\"x\"\n2<3p\"x\"\n3<2p\"x\"\n3<4p\"y\"\n4<1p\"x\"\n"
    "PT\n1>1p\"x\"\n1>2p\"x\"\n3>3p\"x\"\n4>3p\"y\"\n2>4p\"x\"\n";

// The net in the three kinds at orders 2, 3 and 4, with and without the non-local check: every
// run finds the loop.
void expect_the_loop_of_two_ways(int threads) {
  std::vector<ltl_library_job> jobs;
  std::string expected;
  const struct {
    ltl_kind kind;
    const char* text;
    const char* trace;
  } kinds[] = {{ltl_kind::ll, two_ways_ll, "[] [y,_I:z,w]\n"},
               {ltl_kind::stg, two_ways_stg, "[] [d.y,d._I:z,d.w]\n"},
               {ltl_kind::hl, two_ways_hl, "[] [y,_I:z,w]\n"}};
  for (const auto& k : kinds)
    for (int order : {2, 3, 4})
      for (int non_local : {0, 1}) {
        jobs.push_back({k.kind, k.text, order, threads, non_local});
        expected += k.trace;
      }
  proc_result r = ltl_library_run(jobs);
  EXPECT_EQ(r.out, expected) << r.err;
  EXPECT_LE(r.status, 1) << r.err;
}

}  // namespace

TEST(LtlNonLocal, TheICountRuleKeepsTheLongerWayThroughAnIEvent) { expect_the_loop_of_two_ways(1); }

TEST(LtlNonLocalThreads, TheICountRuleKeepsTheLongerWayThroughAnIEvent) { expect_the_loop_of_two_ways(4); }

// After the L-event l, [l x] and [l y z] reach one marking; [l x] is smaller but not contained
// in [l y z], and after the same L-event the table takes only a configuration as large as the
// new one for a correspondent. So z after l stays, with the non-local check as without it.
TEST(LtlNonLocal, AfterAnLEventTheCheckAcceptsOnlyWhatTheTableWould) {
  ltl_case c{"two ways after an L-event",
             {{"_A:q", 1}, {"m0", 1}, {"m1", 0}, {"ma", 0}},
             {{"_L:l", {"_A:q"}, {}},
              {"_B:stay", {"_A:q"}, {"_A:q"}},
              {"x", {"m0"}, {"m1"}},
              {"y", {"m0"}, {"ma"}},
              {"z", {"ma"}, {"m1"}}}};
  auto net = c.net();
  for (int order : {2, 3, 4}) {
    ltl_unfolder_run local(*net, {.order = order});
    ltl_unfolder_run non_local(*net, {.order = order, .non_local = 1});
    ASSERT_TRUE(local.prefix && non_local.prefix);
    EXPECT_FALSE(non_local.violation);
    EXPECT_EQ(non_local.events(), local.events()) << "order " << order;
    // Before l, [y z] is a cut-off of [x] (same I-count); after l it is not.
    unsigned kept = 0;
    for (event* e : non_local.prefix->transitions) kept += e->label->get_name() == "z" && !e->is_cutoff();
    EXPECT_EQ(kept, 1u) << non_local.events();
  }
}
