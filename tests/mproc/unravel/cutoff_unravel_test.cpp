// The SAT unraveller end to end on nets with cycles, where cut-off constraints end the growth:
// the configurations of the result reach exactly the explorer's markings, the sorted result does
// not depend on the options, the solver, the verbosity or the callback, and a ring gives its
// known counts and lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "cutoff_nets.h"
#include "mproc/mp_dump.h"
#include "mproc/unravel/mp_builder.h"
#include "mproc/unravel/unravel_fixtures.h"
#include "support/mp_invariants.h"
#include "support/mp_oracle.h"
#include "support/proc.h"

namespace {

// The variations of one build that must not change its sorted result.
std::vector<unravel_settings> variations() {
  std::vector<unravel_settings> v(6);
  v[1].optimistic = 1;
  v[2].incremental = 1;
  v[3].backward = 1;
  v[4].solver = 0;
  v[5].restrict_branching = 1;
  return v;
}

}  // namespace

TEST(CutoffUnravelling, ConfigurationsReachTheExplorersMarkings) {
  for (const named_net& n : cyclic_nets()) {
    SCOPED_TRACE(n.title);
    expect_explorers_markings<ll_merged_process>(n, unravel_settings{});
    expect_explorers_markings<stg_merged_process>(n, unravel_settings{});
  }
}

TEST(CutoffUnravelling, SortedResultIsTheSameUnderEveryOption) {
  for (const named_net& n : cyclic_nets()) {
    SCOPED_TRACE(n.title);
    unravel_net<ll_merged_process> f(n);
    const std::string expected = mp_text(*f.build(unravel_settings{}));
    for (const unravel_settings& s : variations()) {
      SCOPED_TRACE(s.name());
      EXPECT_EQ(mp_text(*f.build(s)), expected);
      EXPECT_EQ(error_level(0), 0u);
    }
  }
}

TEST(CutoffUnravelling, VerbosityAndCallbackDoNotChangeTheResult) {
  for (const named_net& n : {ring_net(3), philosophers_net(2), conversion_nets()[3]}) {
    SCOPED_TRACE(n.title);
    unravel_net<ll_merged_process> f(n);
    const std::string expected = mp_text(*f.build(unravel_settings{}));
    proc_result loud = run_in_child([&] {
      verbosity_level(4);
      auto mp = f.build(unravel_settings{}, [](const char*) {});
      fputs(mp_text(*mp).c_str(), stdout);
      return int(error_level(0));
    });
    EXPECT_EQ(loud.status, 0);
    EXPECT_EQ(loud.out, expected);
    EXPECT_NE(loud.err.find("\nBase event: "), std::string::npos);
  }
}

TEST(CutoffUnravelling, RingGivesOneMpEventPerTransition) {
  for (unsigned n : {1u, 3u, 6u}) {
    SCOPED_TRACE(n);
    proc_result r = run_in_child([n] {
      static std::string last;
      unravel_net<ll_merged_process> f(ring_net(n));
      auto mp = f.build(unravel_settings{}, [](const char* s) { last = s; });
      fprintf(stdout, "%u %u %s", mp->transitions.size(), mp->places.size(), last.c_str());
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 0);
    const std::string counts = std::to_string(n) + " " + std::to_string(n + 1) + " ";
    EXPECT_EQ(r.out, counts + "|B|=" + std::to_string(n + 1) + " |E|=" + std::to_string(n) + " |Q|=0");
    // The last transition closes the ring: its local configuration is the whole configuration.
    EXPECT_NE(r.err.find("\nGenerating cut-off constraint for e" + std::to_string(n) + " and the initial marking"),
              std::string::npos);
    EXPECT_NE(r.err.find("\nThe configuration is CUT_OFF, new constraints have been added"), std::string::npos);
    EXPECT_EQ(r.err.find("internal error"), std::string::npos);
  }
}

TEST(CutoffUnravelling, RandomSafeNetsReachTheExplorersMarkings) {
  const std::vector<unravel_settings> settings = variations();
  unsigned found = for_random_safe_nets(11, 12, 60, [&](const named_net& n, unsigned attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const unravel_settings& s = settings[attempt % settings.size()];
    SCOPED_TRACE(s.name());
    expect_explorers_markings<ll_merged_process>(n, s);
  });
  EXPECT_EQ(found, 12u);
}
