// The settings that must not change a prefix under a total order, through the exported
// interface: the number of threads, the size of the concurrency relation (none, large enough, too
// small so that it is abandoned) and the preset trees, down to the bytes of the prefix file.
// Builders with threads are released built and unbuilt, with and without cut-offs; the leak
// checker and ThreadSanitizer watch them.
#include <gtest/gtest.h>

#include "support/proc.h"
#include "support/unfolder_cases.h"

namespace {

std::vector<unfolder_options> settings_under(int order) {
  std::vector<unfolder_options> out;
  for (int threads : {1, 2, 8})
    for (int relation : {0, 100000}) out.push_back({.order = order, .threads = threads, .conc_rel_size = relation});
  out.push_back({.order = order, .threads = 8, .unoptimized_trees = 1});
  out.push_back({.order = order, .threads = 2, .conc_rel_size = 100000, .unoptimized_trees = 1});
  // A relation too small for the prefix, abandoned on the way.
  out.push_back({.order = order, .threads = 1, .conc_rel_size = 5});
  out.push_back({.order = order, .threads = 8, .conc_rel_size = 5});
  return out;
}

}  // namespace

// The prefix against the reference unfolder's, and its prefix file byte for byte against the one
// of the first setting.
TEST(ClientUnfolderThreads, SettingsDoNotChangeThePrefixUnderATotalOrder) {
  temp_dir dir;
  const std::string file = dir.file("prefix.mci");
  for (const case_net& c : client_cases()) {
    const ref_prefix want = c.reference(3);
    std::string first;
    for (const unfolder_options& s : settings_under(3)) {
      SCOPED_TRACE(c.name + ", " + options_text(s));
      ref_prefix got;
      auto use = [&](auto& prefix) {
        got = c.ll ? ref_prefix_of(prefix) : ref_prefix_of(prefix, &c.signals);
        TESKAL_write_net(&prefix, file, "mci");
      };
      ASSERT_TRUE(c.ll ? with_unfolding(*c.ll, s, use) : with_unfolding(*c.stg, s, use));
      EXPECT_TRUE(same_prefix(got, want));
      const std::string bytes = read_file(file);
      if (first.empty()) first = bytes;
      EXPECT_TRUE(bytes == first) << "the prefix file differs from the one of " << options_text(settings_under(3)[0]);
    }
  }
  EXPECT_EQ(TESKAL_error_level(0), 0u);
}

TEST(ClientUnfolderThreads, HighLevelSettingsKeepTheColourMarkingsAndThePrefix) {
  for (hl_case& c : hl_unfolder_cases()) {
    const hl_space sp = hl_explore(*c.net);
    const hl_outcome first = hl_unfold(*c.net, settings_under(4)[0]);
    for (const unfolder_options& s : settings_under(4)) {
      SCOPED_TRACE(c.name + ", " + options_text(s));
      hl_outcome got = hl_unfold(*c.net, s);
      ASSERT_TRUE(got.built);
      EXPECT_EQ(got.markings, sp.markings);
      EXPECT_TRUE(got.cutoffs_ok) << got.why;
      EXPECT_EQ(got.events, first.events);
      EXPECT_EQ(got.conditions, first.conditions);
    }
  }
}

TEST(ClientUnfolderThreads, ThreadsWithoutCutoffsKeepTheOtherEvents) {
  for (const case_net& c : client_cases()) {
    const ref_prefix want = c.reference(3);
    for (unsigned threads : {2u, 8u}) {
      SCOPED_TRACE(c.name + ", " + std::to_string(threads) + " threads");
      unfolder_options s;
      s.threads = threads;
      s.no_cutoffs = true;
      s.conc_rel_size = threads == 8 ? 100000 : 0;
      ref_prefix got = client_unfold(c, s);
      ASSERT_TRUE(got.complete);
      EXPECT_EQ(ref_cutoffs_count(got), 0u);
      EXPECT_EQ(ref_events_count(got), ref_events_count(want) - ref_cutoffs_count(want));
    }
  }
}

TEST(ClientUnfolderThreads, ReleasingBuildersJoinsTheirThreads) {
  auto net = sorted_net_of<LLNet>(philosophers(3, false));
  for (bool no_cutoffs : {false, true})
    for (bool build : {false, true}) {
      SCOPED_TRACE(std::string(no_cutoffs ? "no cut-offs" : "cut-offs") + (build ? ", built" : ", never built"));
      unfolder_options s;
      s.threads = 8;
      s.no_cutoffs = no_cutoffs;
      s.conc_rel_size = 1000;
      mc_opt o = s.map();
      void* builder = new_unfolder(*net, o);
      ASSERT_NE(builder, nullptr);
      void* prefix = build ? TESKAL_build(builder) : nullptr;
      EXPECT_EQ(prefix != nullptr, build);
      TESKAL_free_memory(builder);
      TESKAL_free_memory(prefix);
    }
  // Two builders side by side on one net, released in the other order than made.
  mc_opt o = unfolder_options{.threads = 4}.map();
  void* first = new_unfolder(*net, o);
  void* second = new_unfolder(*net, o);
  void* p1 = TESKAL_build(first);
  void* p2 = TESKAL_build(second);
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(from_handle<ll_prefix>(p1)->transitions.size(), from_handle<ll_prefix>(p2)->transitions.size());
  TESKAL_free_memory(second);
  TESKAL_free_memory(p2);
  TESKAL_free_memory(first);
  TESKAL_free_memory(p1);
  EXPECT_EQ(TESKAL_error_level(0), 0u);
}
