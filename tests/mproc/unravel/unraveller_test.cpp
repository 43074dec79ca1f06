// The unravelling manager through the library interface: a new merged process per build, the
// totals on standard output (the 2QBF lines too), the statistics readers, and release without a
// build.
#include <gtest/gtest.h>

#include "core/error.h"
#include "mproc/unravel/unravel_fixtures.h"
#include "sat/qbf2_solver.h"
#include "support/mp_invariants.h"
#include "support/proc.h"
#include "teskal.h"

namespace {

// t moves the token from a to b and u moves it from b to c, so a full build gives two mp-events.
const named_net chain{"chain", {{"a", 1}, {"b", 0}, {"c", 0}}, {{"t", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}}};

// The net goes to its abstract_object base before becoming void*, so this is the same pointer the
// TESKAL calls hand back, which lets TESKAL_get_mp_net be compared with it.
void* handle(pro_net* n) { return static_cast<abstract_object*>(n); }

}  // namespace

TEST(Unraveller, EachBuildGivesANewMergedProcessAndPrintsTheTotals) {
  // The child's exit status is the error level, and its output is captured apart from other tests.
  proc_result r = run_in_child([] {
    unravel_net<ll_merged_process> f(chain);
    void* b = TESKAL_new_unraveller_manager_ll_net(handle(f.net.get()), unravel_options().map(), nullptr);
    if (TESKAL_stat_building_time(b) != 0.0) return 10;
    void* first = TESKAL_build(b);
    // Two builds on one manager must give two distinct merged processes, and each one is freed on
    // its own below.
    void* second = TESKAL_build(b);
    if (!first || !second || first == second) return 11;
    if (TESKAL_get_mp_net(first) != handle(f.net.get())) return 12;
    if (TESKAL_get_number_of_transitons(second) != 2) return 13;
    // Even after building, preprocessing time and preset-tree weights stay zero, and the queue and
    // comparison readers give placeholder texts.
    if (TESKAL_stat_preprocessing_time(b) != 0.0 || TESKAL_stat_building_time(b) < 0.0) return 14;
    if (TESKAL_stat_preset_trees_weight(b) != 0 || TESKAL_stat_preset_trees_unoptimized_weight(b) != 0) return 15;
    if (TESKAL_stat_queue(b) != "No Queue Statistics Yet") return 16;
    if (TESKAL_stat_comparisons(b) != "No Comparisons Statistics Yet") return 17;
    TESKAL_free_memory(b);
    TESKAL_free_memory(first);
    TESKAL_free_memory(second);
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string totals =
      "\n 2QBF main/aux/total time: 0.00/0.00/0.00\n 2QBF qbf/main/aux calls: 0/0/0\n Average blocking clause "
      "length: 0.00";
  // Totals go to standard output, one block per build. The 2QBF lines are looked for after the
  // first block, and a second block after that.
  size_t at = r.out.find("\n Total SAT time: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(totals, at), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n Total SAT time: ", at + 1), std::string::npos) << "one block per build";
  EXPECT_EQ(r.err.find("\n Total SAT time"), std::string::npos);
}

TEST(Unraveller, AverageBlockingClauseLength) {
  struct average_case {
    unsigned aux_calls, total_length;
    std::string printed;
  };
  // The printed average divides the total length by one less than the aux calls. For example,
  // 5/(3-1) gives 2.50 and 10/(4-1) gives 3.33, while a single call prints 0.00.
  std::vector<average_case> cases = {{0, 0, "0.00"}, {1, 9, "0.00"}, {3, 5, "2.50"}, {4, 10, "3.33"}};
  for (const average_case& c : cases) {
    proc_result r = run_in_child([&] {
      // These solver statics are set before the build and read when the totals are printed; the
      // child keeps them out of other tests.
      QBF2_solver::slv_aux_calls = c.aux_calls;
      QBF2_solver::total_blocking_clause_len = c.total_length;
      unravel_net<stg_merged_process> f(chain);
      void* b = TESKAL_new_unraveller_manager_stg(handle(f.net.get()), unravel_options().map(), nullptr);
      void* mp = TESKAL_build(b);
      TESKAL_free_memory(b);
      TESKAL_free_memory(mp);
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n 2QBF qbf/main/aux calls: 0/0/" + std::to_string(c.aux_calls) +
                         "\n Average blocking clause length: " + c.printed),
              std::string::npos)
        << r.out;
  }
}

TEST(Unraveller, RunningStatisticsThroughTheFactoryAndReleaseWithoutBuild) {
  // The counter is static so the lambda can capture nothing and still convert to the callback
  // type.
  static unsigned calls;
  calls = 0;
  unravel_net<stg_merged_process> f(chain);
  void* b = TESKAL_new_unraveller_manager_stg(handle(f.net.get()), unravel_options().map(), [](const char*) { ++calls; });
  // An unwritable path for the preset trees must not raise the error level, which is checked at
  // the end.
  TESKAL_print_preset_trees(b, "/nonexistent/trees");
  void* mp = TESKAL_build(b);
  ASSERT_NE(mp, nullptr);
  EXPECT_GT(calls, 0u);
  EXPECT_TRUE(mp_invariants_hold(*static_cast<stg_merged_process*>(static_cast<abstract_object*>(mp))));
  TESKAL_free_memory(mp);
  TESKAL_free_memory(b);
  unravel_net<ll_merged_process> g(chain);
  // This manager is released without ever building.
  TESKAL_free_memory(TESKAL_new_unraveller_manager_ll_net(handle(g.net.get()), unravel_options().map(), nullptr));
  EXPECT_EQ(error_level(0), 0u);
}

// A handle without a net of the factory's kind gives no unraveller, but an Error naming the
// factory.
TEST(Unraveller, FactoriesRefuseNetsOfAnotherKind) {
  // All four factories share this signature.
  typedef void* (*factory)(void*, const mc_opt&, TESKAL_print_callback);
  enum given { LOW_LEVEL, AN_STG, HIGH_LEVEL, NOTHING };
  const struct {
    factory make;
    given net;
    const char* message;
  } cases[] = {
      {TESKAL_new_unraveller_manager_ll_net, AN_STG, "TESKAL_new_unraveller_manager_ll_net: the net given is not a low-level net"},
      {TESKAL_new_unraveller_manager_stg, LOW_LEVEL, "TESKAL_new_unraveller_manager_stg: the net given is not an STG"},
      {TESKAL_new_QBF_unraveller_manager_ll_net, HIGH_LEVEL,
       "TESKAL_new_QBF_unraveller_manager_ll_net: the net given is not a low-level net"},
      {TESKAL_new_QBF_unraveller_manager_stg, NOTHING, "TESKAL_new_QBF_unraveller_manager_stg: the net given is not an STG"},
  };
  for (const auto& c : cases) {
    proc_result r = run_in_child([&] {
      LLNet ll;
      STGNet stg;
      HLNet hl;
      // Each case's kind picks its net from this array by index; NOTHING gives a null handle.
      pro_net* nets[] = {&ll, &stg, &hl, nullptr};
      void* u = c.make(nets[c.net] ? handle(nets[c.net]) : nullptr, unravel_options().map(), nullptr);
      // A returned unraveller exits with 99; a refusal exits with the error level, which must be
      // 2.
      return u ? 99 : int(error_level(0));
    });
    EXPECT_EQ(r.status, 2) << c.message;
    // Standard error holds nothing but the one Error line naming the factory.
    EXPECT_EQ(r.err, std::string("\nError: ") + c.message + "\n");
  }
}
