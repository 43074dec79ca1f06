// The unfolders through the exported interface, as a client sees them: refused initial markings,
// the empty initial marking, the progress lines and the statistics texts and times before and
// after building, the preset trees, the option checks and the rule for STGs without outputs.
// Whatever raises the process-wide error level runs in a child process.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/prefix_compare.h"
#include "support/proc.h"
#include "support/stg_text.h"
#include "support/unfolder_client.h"
#include "unfold/preset_trees.h"
#include "unfold/set_forest.h"
#include "support/unfold_families.h"

namespace {

std::vector<std::string> progress_lines;
void collect_progress(const char* text) { progress_lines.push_back(text); }

// a* -t-> b -u-> a
net_outline two_transition_cycle() { return {{{"a", 1}, {"b", 0}}, {{"t", {"a"}, {"b"}}, {"u", {"b"}, {"a"}}}}; }

const char* const queue_text_before = "max|Q|=0, ave/max|SP|=0.00/0, ave/max|Si|=0.00/0";
const char* const comparisons_before = "Comparisons: SetIncl/McM/SL/ERV/SAT = 0/0/0/0/0";

}  // namespace

TEST(ClientUnfolder, UnsafeInitialMarkingIsRefused) {
  // The first place with two tokens is named, the later one is not.
  auto net = sorted_net_of<LLNet>({{{"x", 1}, {"a", 2}, {"b", 2}}, {{"t", {"x"}, {"a"}}}});
  for (unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    proc_result r = run_in_child([&] {
      unfolder_options s;
      s.threads = threads;
      mc_opt o = s.map();
      void* builder = new_unfolder(*net, o);
      if (!builder) return 10;
      void* prefix = TESKAL_build(builder);
      TESKAL_free_memory(builder);
      if (prefix) return 11;
      if (child_leaks()) return 12;  // the prefix that was never handed out went with the builder
      return int(TESKAL_error_level(0));
    });
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "\nError: the initial marking is not safe: place(s) a\n");
  }
}

TEST(ClientUnfolder, HighLevelUnsafeInitialMarkingIsRefused) {
  auto net = counter_hl_net();
  // r holds two tokens; p, before it, has its condition by then.
  ASSERT_EQ(net->places[2]->get_name(), "r");
  net->places[2]->initial_marking.append(PNToken::dot.copy());
  proc_result r = run_in_child([&] {
    bool built = with_unfolding(*net, unfolder_options{}, [](HLPrefix&) {});
    if (built) return 11;
    if (child_leaks()) return 12;
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err, "\nError: the initial marking is not safe: place(s) r\n");
}

TEST(ClientUnfolder, EmptyInitialMarkingGivesAnEmptyPrefixAndTwoWarnings) {
  auto net = sorted_net_of<LLNet>({{{"a", 0}, {"b", 0}}, {{"t", {"a"}, {"b"}}}});
  proc_result r = run_in_child([&] {
    int shape = -1;
    bool built = with_unfolding(*net, unfolder_options{}, [&](ll_prefix& p) {
      shape = int(p.transitions.size() * 10 + p.places.size());
    });
    if (!built) return 10;
    if (shape != 0) return 11;
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err,
            "\nWarning: the initial marking is empty\n"
            "\nWarning: the prefix contains no non-cut-off events\n");
}

TEST(ClientUnfolder, PrefixOfOnlyCutoffsIsWarnedAbout) {
  // The one event repeats the initial marking.
  auto net = sorted_net_of<LLNet>({{{"a", 1}}, {{"t", {"a"}, {"a"}}}});
  proc_result r = run_in_child([&] {
    int cutoffs = -1;
    with_unfolding(*net, unfolder_options{}, [&](ll_prefix& p) {
      cutoffs = 0;
      for (event* e : p.transitions) cutoffs += e->is_cutoff();
      if (p.transitions.size() != 1) cutoffs = -2;
    });
    if (cutoffs != 1) return 10;
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "\nWarning: the prefix contains no non-cut-off events\n");
}

TEST(ClientUnfolder, TwoTransitionCycleStatisticsBeforeAndAfterBuilding) {
  auto net = sorted_net_of<LLNet>(two_transition_cycle());
  for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    unfolder_options s;
    s.threads = threads;
    mc_opt o = s.map();
    progress_lines.clear();
    void* builder = new_unfolder(*net, o, nullptr, collect_progress);
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(TESKAL_stat_building_time(builder), 0.0);
    EXPECT_GT(TESKAL_stat_preprocessing_time(builder), 0.0);
    EXPECT_EQ(TESKAL_stat_queue(builder), queue_text_before);
    EXPECT_EQ(TESKAL_stat_comparisons(builder), comparisons_before);
    const double preprocessing = TESKAL_stat_preprocessing_time(builder);

    void* prefix = TESKAL_build(builder);
    ASSERT_NE(prefix, nullptr);
    // One slice: t, taken when the prefix holds the virtual event and a's condition; u repeats
    // the initial marking and becomes a cut-off.
    EXPECT_EQ(progress_lines, std::vector<std::string>{"|B|=1 |E|=0 |C|=0 |Q|=1 |[e]|=1 |SP|/|Si|=1/1"});
    EXPECT_EQ(TESKAL_stat_queue(builder), "max|Q|=1, ave/max|SP|=1.00/1, ave/max|Si|=1.00/1");
    EXPECT_TRUE(std::regex_match(TESKAL_stat_comparisons(builder),
                                 std::regex("Comparisons: SetIncl/McM/SL/ERV/SAT = [0-9]+/[0-9]+/[0-9]+/[0-9]+/[0-9]+")))
        << TESKAL_stat_comparisons(builder);
    EXPECT_GT(TESKAL_stat_building_time(builder), 0.0);
    EXPECT_EQ(TESKAL_stat_preprocessing_time(builder), preprocessing);

    ref_prefix got = ref_prefix_of(*from_handle<ll_prefix>(prefix));
    ASSERT_EQ(got.events.size(), 2u);
    EXPECT_EQ(got.conditions.size(), 2u);
    EXPECT_FALSE(got.events[0].cutoff);
    EXPECT_TRUE(got.events[1].cutoff);
    EXPECT_EQ(got.events[1].correspondent, ref_empty);
    EXPECT_EQ(got.events[1].postset.size(), 0u);
    TESKAL_free_memory(builder);
    TESKAL_free_memory(prefix);
  }
  EXPECT_EQ(TESKAL_error_level(0), 0u);
}

TEST(ClientUnfolder, ProgressLinesCountConditionsEventsCutoffsAndQueue) {
  struct statistics_case {
    std::string name;
    net_outline net;
    std::vector<std::string> lines;
    std::string queue_text;
  };
  const statistics_case cases[] = {
      // The first slice {a0, a1} is one slice part (both follow the virtual event); b0 and b1
      // repeat the initial marking.
      {"two cycles",
       two_cycles(2),
       {"|B|=2 |E|=0 |C|=0 |Q|=2 |[e]|=1 |SP|/|Si|=1/2"},
       "max|Q|=2, ave/max|SP|=1.00/1, ave/max|Si|=2.00/2"},
      // t2 reaches t1's marking and is larger in the order: a cut-off before the first slice.
      {"choice",
       {{{"a", 1}, {"b", 0}, {"c", 0}}, {{"t1", {"a"}, {"b"}}, {"t2", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}}},
       {"|B|=1 |E|=1 |C|=1 |Q|=1 |[e]|=1 |SP|/|Si|=1/1", "|B|=2 |E|=2 |C|=1 |Q|=1 |[e]|=2 |SP|/|Si|=1/1"},
       "max|Q|=1, ave/max|SP|=1.00/1, ave/max|Si|=1.00/1"},
  };
  for (const statistics_case& c : cases) {
    SCOPED_TRACE(c.name);
    auto net = sorted_net_of<LLNet>(c.net);
    progress_lines.clear();
    mc_opt o = unfolder_options{}.map();
    void* builder = new_unfolder(*net, o, nullptr, collect_progress);
    void* prefix = TESKAL_build(builder);
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(progress_lines, c.lines);
    EXPECT_EQ(TESKAL_stat_queue(builder), c.queue_text);
    TESKAL_free_memory(builder);
    TESKAL_free_memory(prefix);
  }
}

TEST(ClientUnfolder, PresetTreesAreReportedAndWritten) {
  auto net = sorted_net_of<LLNet>(philosophers(3, false));
  for (bool unoptimised : {false, true}) {
    SCOPED_TRACE(unoptimised ? "unoptimised" : "optimised");
    unfolder_options s;
    s.unoptimized_trees = unoptimised;
    s.threads = 2;
    mc_opt o = s.map();
    void* builder = new_unfolder(*net, o);
    ASSERT_NE(builder, nullptr);

    dyn_arr<index_set_tree*> trees = build_preset_trees(*net, char(unoptimised), 1, nullptr);
    unsigned weight = 0, unoptimised_weight = 0;
    compute_set_trees_statistics(trees, weight, unoptimised_weight);
    EXPECT_EQ(TESKAL_stat_preset_trees_weight(builder), weight);
    EXPECT_EQ(TESKAL_stat_preset_trees_unoptimized_weight(builder), unoptimised_weight);
    temp_dir dir;
    print_set_forest(dir.file("want.txt"), trees);
    delete_set_forest(trees);
    TESKAL_print_preset_trees(builder, dir.file("trees.txt").c_str());
    EXPECT_EQ(dir.read("trees.txt"), dir.read("want.txt"));
    TESKAL_free_memory(builder);  // never built: nothing to join, the prefix goes with it
  }
  EXPECT_EQ(TESKAL_error_level(0), 0u);
}

TEST(ClientUnfolder, FewerThanOneThreadIsAnErrorNamingTheOption) {
  auto net = sorted_net_of<LLNet>(two_transition_cycle());
  for (int threads : {0, -1}) {
    SCOPED_TRACE(threads);
    proc_result r = run_in_child([&] {
      mc_opt o = unfolder_options{}.map();
      o.set("number_of_threads", threads);
      void* builder = new_unfolder(*net, o);
      void* prefix = builder ? TESKAL_build(builder) : nullptr;
      TESKAL_free_memory(builder);
      if (prefix) return 10;
      if (child_leaks()) return 11;
      return int(TESKAL_error_level(0));
    });
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("\nError: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("number_of_threads"), std::string::npos) << r.err;
  }
}

TEST(ClientUnfolder, MissingOptionIsAnError) {
  auto net = sorted_net_of<LLNet>(two_transition_cycle());
  proc_result r = run_in_child([&] {
    mc_opt o;
    o.set("number_of_threads", 1).set("order", 3).set("conc_rel_size", 0).set("unoptimized_trees", 0).set(
        "non_local_correspondents", 0);
    void* builder = new_unfolder(*net, o);  // "no_cutoffs" is missing
    void* prefix = builder ? TESKAL_build(builder) : nullptr;
    TESKAL_free_memory(builder);
    TESKAL_free_memory(prefix);
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("no_cutoffs"), std::string::npos) << r.err;
}

TEST(ClientUnfolder, AbandonedRelationIsToldOnceAtVerbosityTwo) {
  auto net = sorted_net_of<LLNet>(philosophers(3, false));
  const ref_prefix want = ref_unfold(ref_net_of(*net));
  for (int verbosity : {1, 2}) {
    SCOPED_TRACE(verbosity);
    proc_result r = run_in_child([&] {
      TESKAL_verbosity_level(verbosity);
      unfolder_options s;
      s.conc_rel_size = 6;
      s.threads = 2;
      bool same = false;
      with_unfolding(*net, s, [&](ll_prefix& p) { same = same_prefix(ref_prefix_of(p), want); });
      return same ? int(TESKAL_error_level(0)) : 10;
    });
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string message = "\n The concurrency relation is abandoned\n", all = r.out + r.err;
    size_t first = all.find(message);
    if (verbosity < 2) {
      EXPECT_EQ(first, std::string::npos) << all;
    } else {
      ASSERT_NE(first, std::string::npos) << all;
      EXPECT_EQ(all.find(message, first + 1), std::string::npos) << all;
    }
  }
}

TEST(ClientUnfolder, StgWithoutOutputsKeepsTheDummyRule) {
  // The dummy d closes a cycle: under the dummy rule it is no cut-off, without it it is one. An
  // STG of inputs alone follows the rule too unless the client turns it off.
  const std::string body = ".dummy d\n.graph\np0 a+\na+ p1\np1 a-\na- p2\np2 d\nd p0\n.marking { p0 }\n.end\n";
  auto inputs = stg_of_g_text(".inputs a\n" + body), outputs = stg_of_g_text(".outputs a\n" + body);
  ASSERT_TRUE(inputs && outputs);
  auto cutoffs_of = [](STGNet& net, int dummy_cutoffs) {
    unfolder_options s;
    s.dummy_cutoffs = dummy_cutoffs;
    ref_prefix r;
    EXPECT_TRUE(with_unfolding(net, s, [&](STGPrefix& p) { r = ref_prefix_of(p); }));
    return ref_cutoffs_count(r) * 100 + ref_events_count(r);
  };
  const size_t with_rule = cutoffs_of(*outputs, 0), without_rule = cutoffs_of(*outputs, 1);
  ASSERT_NE(with_rule, without_rule) << "the net does not tell the rule apart";
  EXPECT_EQ(cutoffs_of(*inputs, 0), with_rule);
  EXPECT_EQ(cutoffs_of(*inputs, 1), without_rule);
  EXPECT_EQ(TESKAL_error_level(0), 0u);
}
