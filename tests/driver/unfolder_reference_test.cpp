// Prefixes built by the library's unfolders through the exported interface, against the oracles:
// under the total orders the reference unfolder's prefix; under every order the reachable
// markings that the explorer finds, with every cut-off smaller than its correspondent; without
// cut-offs the same events less the cut-offs; nets that turn unsafe end the process naming the
// place.
#include <gtest/gtest.h>

#include "support/proc.h"
#include "support/unfolder_cases.h"

TEST(ClientUnfolderPrefixes, TotalOrdersGiveTheReferencePrefix) {
  for (const case_net& c : client_cases())
    for (unsigned order : {3u, 4u}) {
      SCOPED_TRACE(c.name + ", order " + std::to_string(order));
      const ref_prefix want = c.reference(order);
      ASSERT_TRUE(want.complete);
      ASSERT_FALSE(want.order_dependent);
      unfolder_options s;
      s.order = order;
      ref_prefix got = client_unfold(c, s);
      ASSERT_TRUE(got.complete);
      EXPECT_TRUE(same_prefix(got, want));
      EXPECT_TRUE(cutoffs_have_smaller_correspondents(got, order));
    }
  EXPECT_EQ(TESKAL_error_level(0), 0u);
}

TEST(ClientUnfolderPrefixes, EveryOrderRepresentsTheReachableMarkings) {
  for (const case_net& c : client_cases()) {
    if (!c.explorable) continue;
    const oracle_space sp = oracle_explore(c.oracle);
    ASSERT_TRUE(sp.safe && sp.complete) << c.name;
    for (unsigned order = 0; order <= 4; ++order) {
      SCOPED_TRACE(c.name + ", order " + std::to_string(order));
      unfolder_options s;
      s.order = order;
      ref_prefix got = client_unfold(c, s);
      ASSERT_TRUE(got.complete);
      EXPECT_TRUE(represents_reachable_markings(got, sp));
      EXPECT_TRUE(cutoffs_have_smaller_correspondents(got, order));
    }
  }
}

TEST(ClientUnfolderPrefixes, HighLevelNetsRepresentTheReachableColourMarkings) {
  for (hl_case& c : hl_unfolder_cases()) {
    const hl_space sp = hl_explore(*c.net);
    ASSERT_TRUE(sp.safe && sp.complete) << c.name;
    for (unsigned order = 0; order <= 4; ++order) {
      SCOPED_TRACE(c.name + ", order " + std::to_string(order));
      unfolder_options s;
      s.order = order;
      hl_outcome got = hl_unfold(*c.net, s);
      ASSERT_TRUE(got.built);
      EXPECT_EQ(got.markings, sp.markings);
      EXPECT_TRUE(got.cutoffs_ok) << got.why;
    }
  }
}

TEST(ClientUnfolderPrefixes, WithoutCutoffsThePrefixKeepsTheOtherEvents) {
  for (const case_net& c : client_cases()) {
    const oracle_space sp = c.explorable ? oracle_explore(c.oracle) : oracle_space{};
    for (unsigned order = 0; order <= 4; ++order) {
      SCOPED_TRACE(c.name + ", order " + std::to_string(order));
      unfolder_options s;
      s.order = order;
      s.no_cutoffs = true;
      ref_prefix got = client_unfold(c, s);
      ASSERT_TRUE(got.complete);
      EXPECT_EQ(ref_cutoffs_count(got), 0u);
      // The cut-offs repeat markings of other events, so the rest still reaches every marking.
      if (c.explorable) {
        EXPECT_TRUE(represents_reachable_markings(got, sp));
      }
      if (order < 3) continue;
      const ref_prefix want = c.reference(order);
      EXPECT_EQ(ref_events_count(got), ref_events_count(want) - ref_cutoffs_count(want));
      EXPECT_EQ(got.conditions.size(), want.conditions.size());
    }
  }
}

TEST(ClientUnfolderPrefixes, NetsThatTurnUnsafeEndTheProcessNamingThePlace) {
  // Every order sees these nets turn unsafe: a local configuration with two tokens, or two
  // concurrent conditions of one place met by the co-set search. The reference unfolder names the
  // place under a total order, where configurations that meet give it away as well.
  for (const named_outline& n : unsafe_small_nets()) {
    auto net = sorted_net_of<LLNet>(n.outline);
    const ref_prefix want = ref_unfold(ref_net_of(*net));
    ASSERT_TRUE(want.unsafe) << n.name;
    for (unsigned order : {1u, 3u, 4u}) {
      SCOPED_TRACE(n.name + ", order " + std::to_string(order));
      proc_result res = run_in_child([&] {
        unfolder_options s;
        s.order = order;
        bool built = with_unfolding(*net, s, [](ll_prefix&) {});
        return built ? int(TESKAL_error_level(0)) : 10;
      });
      EXPECT_EQ(res.status, 2);
      const std::string head = "\nError: the net is not safe: place " + want.unsafe_place + "\ntrace: ";
      EXPECT_EQ(res.err.substr(0, head.size()), head);
    }
  }
}

TEST(ClientUnfolderPrefixes, ArcsOutOfNodeOrderGiveTheSamePrefix) {
  // leave1's postset lists done1 before lock although lock is the first place; a net reader would
  // have sorted it.
  const net_outline outline = {{{"lock", 1}, {"idle1", 1}, {"ready1", 0}, {"cs1", 0}, {"done1", 0}},
                               {{"enter0", {"lock"}, {}},
                                {"work1", {"idle1"}, {"ready1"}},
                                {"enter1", {"ready1", "lock"}, {"cs1"}},
                                {"leave1", {"cs1"}, {"done1", "lock"}}}};
  for (int relation : {0, 1000}) {
    SCOPED_TRACE(relation);
    auto net = net_of<LLNet>(outline);
    const ref_prefix want = ref_unfold(ref_net_of(*net));
    ref_prefix got;
    ASSERT_TRUE(with_unfolding(*net, unfolder_options{.conc_rel_size = relation},
                               [&](ll_prefix& p) { got = ref_prefix_of(p); }));
    EXPECT_TRUE(same_prefix(got, want));
    EXPECT_EQ(got.events.size(), 5u);
  }
}

namespace {

// Nets that turn unsafe, the settings of the concurrency relation under which the unfolder sees
// it, and the report. Two concurrent producers of d: no local configuration holds both tokens,
// but the co-set search meets them when u needs x beside d, and the concurrency relation always
// does. y, z, t: [t] after z returns a token to q, which is still marked.
struct unsafe_case {
  std::string name;
  net_outline outline;
  std::vector<int> relations;
  std::string err;
};

std::vector<unsafe_case> concurrent_token_cases() {
  const net_outline producers = {{{"a", 1}, {"b", 0}, {"c", 0}, {"d", 0}},
                                 {{"t1", {"a"}, {"b", "c"}}, {"t2", {"b"}, {"d"}}, {"t3", {"c"}, {"d"}}}};
  net_outline consumer = producers;
  consumer.places.push_back({"x", 1});
  consumer.places.push_back({"y", 0});
  consumer.transitions.push_back({"u", {"d", "x"}, {"y"}});
  const net_outline returned = {{{"q", 1}, {"s", 1}, {"a", 0}, {"r", 0}},
                                {{"y", {"q", "s"}, {"a", "r"}}, {"z", {"s"}, {"a"}}, {"t", {"a"}, {"q"}}}};
  return {
      {"two producers, a consumer with another input", consumer, {0, 1000}, "place d\ntrace: t1,t2,t3"},
      {"two producers", producers, {1000}, "place d\ntrace: t1,t2,t3"},
      {"a token returned beside one left", returned, {0, 1000}, "place q\ntrace: z,t"},
  };
}

void expect_concurrent_tokens_reported(int threads) {
  for (const unsafe_case& c : concurrent_token_cases())
    for (int relation : c.relations)
      for (int order : {0, 3}) {
        SCOPED_TRACE(c.name + ", order " + std::to_string(order) + ", relation " + std::to_string(relation));
        auto net = sorted_net_of<LLNet>(c.outline);
        proc_result res = run_in_child([&] {
          unfolder_options s{.order = order, .threads = threads, .conc_rel_size = relation};
          bool built = with_unfolding(*net, s, [](ll_prefix&) {});
          return built ? int(TESKAL_error_level(0)) : 10;
        });
        EXPECT_EQ(res.status, 2);
        EXPECT_EQ(res.err, "\nError: the net is not safe: " + c.err + "\n");
      }
}

}  // namespace

TEST(ClientUnfolderPrefixes, ConcurrentConditionsOfOnePlaceEndTheProcess) { expect_concurrent_tokens_reported(1); }

TEST(ClientUnfolderPrefixesThreads, ConcurrentConditionsOfOnePlaceEndTheProcessFromAnyWorker) {
  expect_concurrent_tokens_reported(4);
}

TEST(ClientUnfolderPrefixes, ConcurrentConditionsOfOneHighLevelPlaceEndTheProcess) {
  // The high-level twin of two producers of d with a consumer that needs x beside d.
  for (int relation : {0, 1000}) {
    SCOPED_TRACE(relation);
    auto net = std::make_unique<HLNet>();
    HLplace *a = add_hl_place(*net, "a"), *b = add_hl_place(*net, "b"), *c = add_hl_place(*net, "c"),
            *d = add_hl_place(*net, "d"), *x = add_hl_place(*net, "x"), *y = add_hl_place(*net, "y");
    add_hl_transition(*net, "t1", {{a, "v"}}, {{b, "v"}, {c, "v + 1"}});
    add_hl_transition(*net, "t2", {{b, "v"}}, {{d, "v"}});
    add_hl_transition(*net, "t3", {{c, "v"}}, {{d, "v"}});
    add_hl_transition(*net, "u", {{d, "v"}, {x, "w"}}, {{y, "v"}});
    for (HLtransition* t : net->transitions) parse_tr_expr(t, "test");
    a->initial_marking.append(test_tokens::num(1));
    x->initial_marking.append(PNToken::dot.copy());
    proc_result res = run_in_child([&] {
      bool built = with_unfolding(*net, unfolder_options{.conc_rel_size = relation}, [](HLPrefix&) {});
      return built ? int(TESKAL_error_level(0)) : 10;
    });
    EXPECT_EQ(res.status, 2);
    EXPECT_EQ(res.err, "\nError: the net is not strictly safe: place d\ntrace: t1,t2,t3\n");
  }
}
