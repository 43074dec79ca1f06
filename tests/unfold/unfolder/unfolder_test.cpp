// The parallel unfolder on small nets: under the total orders its prefixes equal the reference
// unfolder's whatever the concurrency relation and the trees; under every order the cut-off-free
// configurations reach exactly the reachable markings; a high-level net against its colour
// markings; the same prefixes on 2 and 8 threads.
#include <gtest/gtest.h>

#include "support/hl_explorer.h"
#include "unfold/unfolder/unfolder_fixtures.h"

namespace {

// One way of running the unfolder, applied on top of the default options: the size given for the
// concurrency relation and whether the trees are left unoptimised.
struct run_mode {
  std::string name;
  int conc_rel_size;
  int unoptimized_trees;
};
// Every test here runs either all four modes or only the first two; the names label the scoped
// traces.
const run_mode modes[] = {
    {"freezing", 0, 0},
    {"relation", 100000, 0},
    {"unoptimised trees", 0, 1},
    {"relation abandoned", 6, 0},
};

// Everything not set here keeps the default of unfolder_options, so cut-offs stay on and no
// non-local or dummy cut-off option is asked for.
unfolder_options options_of(int order, const run_mode& m, int threads = 1) {
  unfolder_options o;
  o.order = order;
  o.threads = threads;
  o.conc_rel_size = m.conc_rel_size;
  o.unoptimized_trees = m.unoptimized_trees;
  return o;
}

}  // namespace

// The reference must be complete before comparing; ASSERT ends the test at the first incomplete
// one rather than comparing against a partial prefix.
TEST(Unfolder, TotalOrdersGiveTheReferencePrefix) {
  for (const case_net& c : case_nets())
    for (int order : {3, 4}) {
      SCOPED_TRACE(c.name + ", order " + std::to_string(order));
      const ref_prefix want = c.reference(unsigned(order));
      ASSERT_TRUE(want.complete);
      for (const run_mode& m : modes) {
        SCOPED_TRACE(m.name);
        ref_prefix got = unfold_case(c, options_of(order, m));
        EXPECT_TRUE(same_prefix(got, want));
        EXPECT_TRUE(cutoffs_have_smaller_correspondents(got, unsigned(order)));
      }
    }
}

// Only explorable case nets take part, and each net's oracle space is explored once and reused for
// all five orders and both modes.
TEST(Unfolder, EveryOrderRepresentsTheReachableMarkings) {
  for (const case_net& c : case_nets()) {
    if (!c.explorable) continue;
    const oracle_space sp = oracle_explore(c.oracle);
    ASSERT_TRUE(sp.safe && sp.complete) << c.name;
    for (int order = 0; order <= 4; ++order)
      for (const run_mode& m : {modes[0], modes[1]}) {
        SCOPED_TRACE(c.name + ", order " + std::to_string(order) + ", " + m.name);
        ref_prefix got = unfold_case(c, options_of(order, m));
        EXPECT_TRUE(represents_reachable_markings(got, sp));
        EXPECT_TRUE(cutoffs_have_smaller_correspondents(got, unsigned(order)));
      }
  }
}

// With no_cutoffs the prefix keeps the reference's non-cut-off events and all its conditions: a
// reference of 10 events with 3 cut-offs gives 7 events and none cut off. The one options object
// is reused, and only conc_rel_size changes between the two runs.
TEST(Unfolder, WithoutCutoffsThePrefixKeepsTheOtherEvents) {
  for (const case_net& c : case_nets()) {
    SCOPED_TRACE(c.name);
    const ref_prefix want = c.reference(3);
    unfolder_options o;
    o.no_cutoffs = 1;
    for (int relation : {0, 100000}) {
      o.conc_rel_size = relation;
      ref_prefix got = unfold_case(c, o);
      EXPECT_EQ(ref_cutoffs_count(got), 0u);
      EXPECT_EQ(ref_events_count(got), ref_events_count(want) - ref_cutoffs_count(want));
      EXPECT_EQ(got.conditions.size(), want.conditions.size());
    }
  }
}

// The set of markings of the cut-off-free configurations must equal the explored colour markings
// exactly, for orders 0 to 4 under all four modes.
TEST(Unfolder, HighLevelNetRepresentsTheReachableColourMarkings) {
  auto net = counter_hl_net();
  const hl_space sp = hl_explore(*net);
  ASSERT_TRUE(sp.safe && sp.complete);
  for (int order = 0; order <= 4; ++order)
    for (const run_mode& m : modes) {
      SCOPED_TRACE("order " + std::to_string(order) + ", " + m.name);
      unfolder_run<hl_unfolder> r(*net, options_of(order, m));
      ASSERT_TRUE(r.prefix);
      EXPECT_EQ(hl_cutoff_free_markings(*r.prefix), sp.markings);
      EXPECT_TRUE(hl_cutoffs_have_smaller_correspondents(*r.prefix, unsigned(order)));
    }
}

// Two threads run only the first two modes; eight threads run all four. All are compared with the
// reference prefix of order 3.
TEST(UnfolderThreads, ThreadsGiveTheSamePrefix) {
  struct threaded {
    int threads;
    run_mode mode;
  };
  const threaded runs[] = {{2, modes[0]}, {2, modes[1]}, {8, modes[0]}, {8, modes[1]}, {8, modes[2]}, {8, modes[3]}};
  for (const case_net& c : case_nets()) {
    SCOPED_TRACE(c.name);
    const ref_prefix want = c.reference(3);
    for (const threaded& t : runs) {
      SCOPED_TRACE(t.mode.name + ", " + std::to_string(t.threads) + " threads");
      EXPECT_TRUE(same_prefix(unfold_case(c, options_of(3, t.mode, t.threads)), want));
    }
  }
}

// Four threads at order 3; the marking sets must match as in the single-threaded test.
TEST(UnfolderThreads, HighLevelNetOnThreads) {
  auto net = counter_hl_net();
  const hl_space sp = hl_explore(*net);
  for (const run_mode& m : {modes[0], modes[1]}) {
    unfolder_run<hl_unfolder> r(*net, options_of(3, m, 4));
    ASSERT_TRUE(r.prefix);
    EXPECT_EQ(hl_cutoff_free_markings(*r.prefix), sp.markings);
  }
}

namespace {

// n processes that take a shared lock twice per round, the second time from another state; the
// outline lists the lock after the processes' places in "leave" postsets, out of number order.
net_outline two_round_locks(unsigned n) {
  // The lock goes in first, so it has position 0. Each process then adds six places, which gives 1
  // + 6n places and 6n transitions, 13 and 12 for n = 2.
  net_outline o;
  o.places.push_back({"lock", 1});
  for (unsigned i = 0; i < n; ++i) {
    const std::string k = ix(i);
    // Only the "i" place of a process is marked: the comparison gives 1 token for it and 0 for the
    // rest.
    for (const char* p : {"i", "w", "c", "j", "v", "d"}) o.places.push_back({p + k, p[0] == 'i'});
    o.transitions.push_back({"req" + k, {"i" + k}, {"w" + k}});
    o.transitions.push_back({"enter" + k, {"w" + k, "lock"}, {"c" + k}});
    o.transitions.push_back({"leave" + k, {"c" + k}, {"j" + k, "lock"}});
    o.transitions.push_back({"req2" + k, {"j" + k}, {"v" + k}});
    o.transitions.push_back({"enter2" + k, {"v" + k, "lock"}, {"d" + k}});
    o.transitions.push_back({"leave2" + k, {"d" + k}, {"i" + k, "lock"}});
  }
  return o;
}

}  // namespace

// Besides matching the reference, no event's preset may hold the same condition twice in
// neighbouring positions.
TEST(Unfolder, ArcsOutOfOrderAreSortedFirst) {
  for (unsigned n : {2u, 3u}) {
    auto net = net_of<LLNet>(two_round_locks(n));
    const ref_prefix want = ref_unfold(ref_net_of(*net));
    ASSERT_TRUE(want.complete);
    for (const run_mode& m : {modes[0], modes[1]}) {
      SCOPED_TRACE(std::to_string(n) + " processes, " + m.name);
      unfolder_run<ll_unfolder> r(*net, options_of(3, m));
      ASSERT_TRUE(r.prefix);
      EXPECT_TRUE(same_prefix(ref_prefix_of(*r.prefix), want));
      for (const event* e : r.prefix->transitions)
        for (unsigned k = 1; k < e->preset.size(); ++k) EXPECT_NE(e->preset[k - 1], e->preset[k]);
    }
  }
}

namespace {

// The prefix file of a case net's prefix.
std::string prefix_file_of(const case_net& c, const unfolder_options& o) {
  // open_memstream fills a malloc'd buffer whose text and size are only settled by fclose; the
  // buffer is freed once it has been copied into the string. A failed build writes nothing and so
  // gives an empty string.
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  if (c.ll) {
    unfolder_run<ll_unfolder> r(*c.ll, o);
    if (r.prefix) r.prefix->writeMCI(out);
  } else {
    unfolder_run<STG_PE_computer_set> r(*c.stg, o);
    if (r.prefix) r.prefix->writeMCI(out);
  }
  fclose(out);
  std::string s(text, size);
  free(text);
  return s;
}

}  // namespace

// The added net sets only ll, so prefix_file_of takes the low-level branch for it. Each file
// written with 2 and 8 threads must equal the one-thread file byte for byte, at the default order.
TEST(UnfolderThreads, TotalOrderPrefixFilesDoNotDependOnThreads) {
  std::vector<case_net> nets = case_nets();
  nets.emplace_back();
  nets.back().name = "three processes, one lock";
  nets.back().ll = net_of<LLNet>(two_round_locks(3));
  for (const case_net& c : nets) {
    SCOPED_TRACE(c.name);
    unfolder_options o;
    const std::string one = prefix_file_of(c, o);
    EXPECT_FALSE(one.empty());
    for (int threads : {2, 8}) {
      o.threads = threads;
      EXPECT_EQ(prefix_file_of(c, o), one) << threads << " threads";
    }
  }
}
