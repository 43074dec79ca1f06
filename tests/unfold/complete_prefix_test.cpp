// Complete prefixes built by the possible-extensions computers and cut-off detection, driven by
// the sequential stand-in for the unfolder: under the total orders equal to the reference
// unfolder's, whatever the number of workers, the search mode and the trees; under every order
// complete for the markings the explorer finds, with every cut-off smaller than its
// correspondent; unsafe nets end the process naming the place; a high-level net against the
// colour markings its explorer finds.
#include <gtest/gtest.h>

#include "support/hl_explorer.h"
#include "support/prefix_compare.h"
#include "support/proc.h"
#include "support/ref_library_nets.h"
#include "support/stg_text.h"
#include "unfold/case_nets.h"
#include "unfold/pe_fixtures.h"
#include "unfold/small_nets.h"

namespace {

// The ways of running the computers that must not change a prefix under a total order.
struct computer_mode {
  std::string name;
  unsigned workers;
  unsigned conc_rel_size;
  bool unoptimised;
};
const computer_mode computer_modes[] = {
    {"one worker, freezing", 1, 0, false},
    {"three workers, relation", 3, 10000, false},
    {"two workers, unoptimised trees", 2, 0, true},
    {"relation abandoned", 1, 6, false},
};

seq_options options_of(unsigned order, const computer_mode& m) {
  seq_options o;
  o.order = order;
  o.workers = m.workers;
  o.conc_rel_size = m.conc_rel_size;
  o.unoptimized_trees = m.unoptimised;
  return o;
}

// Unfolds a low-level net or an STG and reads the finished prefix back as a reference prefix.
template <class C, class NET>
ref_prefix unfold_with(NET& net, const seq_options& o, const ref_stg* stg) {
  typename C::PREFIX prefix(&net);
  seq_unfolder<C> d(prefix, o);
  EXPECT_TRUE(d.run());
  EXPECT_TRUE(d.complete);
  return ref_prefix_of(prefix, stg);
}

// A case net unfolded by the sequential stand-in and read back as a reference prefix.
ref_prefix unfold_case(const case_net& c, const seq_options& o) {
  return c.ll ? unfold_with<ll_computer>(*c.ll, o, nullptr) : unfold_with<STG_PE_computer>(*c.stg, o, &c.signals);
}

}  // namespace

TEST(CompletePrefix, TotalOrdersGiveTheReferencePrefix) {
  for (const case_net& c : case_nets())
    for (unsigned order : {3u, 4u}) {
      SCOPED_TRACE(c.name + ", order " + std::to_string(order));
      const ref_prefix want = c.reference(order);
      ASSERT_TRUE(want.complete);
      ASSERT_FALSE(want.order_dependent);
      for (const computer_mode& m : computer_modes) {
        SCOPED_TRACE(m.name);
        ref_prefix got = unfold_case(c, options_of(order, m));
        EXPECT_TRUE(same_prefix(got, want));
        EXPECT_TRUE(cutoffs_have_smaller_correspondents(got, order));
      }
    }
}

TEST(CompletePrefix, EveryOrderRepresentsTheReachableMarkings) {
  for (const case_net& c : case_nets()) {
    if (!c.explorable) continue;
    const oracle_space sp = oracle_explore(c.oracle);
    ASSERT_TRUE(sp.safe && sp.complete) << c.name;
    for (unsigned order = 0; order <= 4; ++order)
      for (const computer_mode& m : {computer_modes[0], computer_modes[1]}) {
        SCOPED_TRACE(c.name + ", order " + std::to_string(order) + ", " + m.name);
        ref_prefix got = unfold_case(c, options_of(order, m));
        EXPECT_TRUE(represents_reachable_markings(got, sp));
        EXPECT_TRUE(cutoffs_have_smaller_correspondents(got, order));
      }
  }
}

TEST(CompletePrefix, WithoutCutoffsThePrefixKeepsTheOtherEvents) {
  for (const named_outline& n : {safe_small_nets()[4], safe_small_nets()[7]}) {
    SCOPED_TRACE(n.name);
    auto net = net_of<LLNet>(n.outline);
    seq_options o;
    o.no_cutoffs = true;
    ref_prefix got = unfold_with<ll_computer>(*net, o, nullptr);
    const ref_prefix want = ref_unfold(ref_net_of(*net));
    EXPECT_EQ(ref_cutoffs_count(got), 0u);
    EXPECT_EQ(ref_events_count(got), ref_events_count(want) - ref_cutoffs_count(want));
    EXPECT_EQ(got.conditions.size(), want.conditions.size());
  }
}

TEST(CompletePrefix, UnsafeNetsEndTheProcessNamingThePlace) {
  // Every order sees these nets turn unsafe (a local configuration with two tokens, or two
  // concurrent conditions of one place met by the co-set search); the reference unfolder names
  // the place under a total order, where configurations that meet give it away as well.
  for (const named_outline& n : unsafe_small_nets()) {
    auto net = net_of<LLNet>(n.outline);
    const ref_prefix want = ref_unfold(ref_net_of(*net));
    ASSERT_TRUE(want.unsafe) << n.name;
    for (unsigned order = 0; order <= 4; ++order) {
      SCOPED_TRACE(n.name + ", order " + std::to_string(order));
      seq_options o;
      o.order = order;
      proc_result res = run_in_child([&] {
        ll_prefix prefix(net.get());
        seq_unfolder<ll_computer> d(prefix, o);
        return d.run() ? 0 : 1;
      });
      EXPECT_EQ(res.status, 2);
      const std::string head = "\nError: the net is not safe: place " + want.unsafe_place + "\ntrace: ";
      EXPECT_EQ(res.err.substr(0, head.size()), head);
    }
  }
}

TEST(CompletePrefix, HighLevelNetRepresentsTheReachableColourMarkings) {
  auto net = counter_hl_net();
  const hl_space sp = hl_explore(*net);
  ASSERT_TRUE(sp.safe && sp.complete);
  ASSERT_EQ(sp.markings.size(), 8u);  // p = 0, 1, 2 or q = 2, beside r or r2
  for (unsigned order = 0; order <= 4; ++order)
    for (const computer_mode& m : computer_modes) {
      SCOPED_TRACE("order " + std::to_string(order) + ", " + m.name);
      HLPrefix prefix(net.get());
      seq_unfolder<HL_PE_computer> d(prefix, options_of(order, m));
      ASSERT_TRUE(d.run());
      EXPECT_EQ(hl_cutoff_free_markings(prefix), sp.markings);
      EXPECT_TRUE(hl_cutoffs_have_smaller_correspondents(prefix, order));
      for (const HLevent* e : prefix.transitions) EXPECT_NE(e->label->get_name(), "never");
    }
}

TEST(CompletePrefixThreads, WorkersOnThreadsGiveTheSamePrefix) {
  for (const case_net& c : case_nets()) {
    SCOPED_TRACE(c.name);
    const ref_prefix want = c.reference(3);
    for (unsigned relation : {0u, 10000u}) {
      seq_options o;
      o.workers = 4;
      o.threads = true;
      o.conc_rel_size = relation;
      EXPECT_TRUE(same_prefix(unfold_case(c, o), want));
    }
  }
}
