// Conversion of prefixes into merged processes: the configurations of the result against the
// explorer's reachable markings, the shapes the conversion must give (rings, occurrence nets,
// merged cut-offs, depths), and independence from the order of the prefix's nodes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <type_traits>

#include "mp_dump.h"
#include "mp_test_nets.h"
#include "support/mp_invariants.h"
#include "support/mp_oracle.h"
#include "support/prefix_oracle.h"

namespace {

// The markings of the configurations of the merged process of the net's complete prefix, and the
// markings the explorer reaches.
template <class P>
void check_markings(const named_net& n, cutoff_layout layout) {
  prefix_of_net<P> f(n, layout);
  ASSERT_TRUE(f.ref.complete && !f.ref.unsafe);
  auto mp = convert(f.prefix);
  ASSERT_TRUE(mp_invariants_hold(*mp));
  EXPECT_EQ(mp->get_original_net(), f.net.get());
  mp_configurations confs = mp_enumerate_configurations(plain_mp_of(*mp));
  ASSERT_TRUE(confs.complete);
  oracle_space sp = oracle_explore(f.onet);
  ASSERT_TRUE(sp.complete && sp.safe);
  EXPECT_EQ(mp_marking_names(confs, f.onet), oracle_reachable(sp));
}

const char* layout_name(cutoff_layout l) {
  return l == cutoff_layout::unfolder ? "cut-offs last without postsets" : "cut-offs in place with postsets";
}

}  // namespace

TEST(MergedProcessConversion, ConfigurationsReachExactlyTheReachableMarkings) {
  for (const named_net& n : conversion_nets())
    for (cutoff_layout layout : {cutoff_layout::unfolder, cutoff_layout::in_place}) {
      SCOPED_TRACE(n.title + ", " + layout_name(layout));
      check_markings<ll_prefix>(n, layout);
      check_markings<STGPrefix>(n, layout);
    }
}

TEST(MergedProcessConversion, RandomSafeNetsReachExactlyTheReachableMarkings) {
  unsigned checked = for_random_safe_nets(32, 25, 60, [](const named_net& n, unsigned attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    check_markings<ll_prefix>(n, attempt % 2 ? cutoff_layout::unfolder : cutoff_layout::in_place);
  });
  EXPECT_EQ(checked, 25u);
}

TEST(MergedProcessConversion, RingGivesOneEventPerTransitionAndTheReturnedToken) {
  for (unsigned n : {1u, 2u, 5u})
    for (cutoff_layout layout : {cutoff_layout::in_place, cutoff_layout::unfolder}) {
      SCOPED_TRACE(std::to_string(n) + ", " + layout_name(layout));
      prefix_of_net<ll_prefix> f(ring_net(n), layout);
      auto mp = convert(f.prefix);
      ASSERT_TRUE(mp_invariants_hold(*mp));
      EXPECT_EQ(mp->transitions.size(), n);
      ASSERT_EQ(mp->places.size(), n + 1);
      // p1 at depths 1 and 2 (the second produced by the cut-off, also when the prefix holds no
      // condition for it), every other place once.
      EXPECT_EQ(mp->places[0]->depth, 1u);
      EXPECT_EQ(mp->places[0]->tokens, 1u);
      EXPECT_EQ(mp->places[1]->label, f.net->places[0]);
      EXPECT_EQ(mp->places[1]->depth, 2u);
      EXPECT_EQ(mp->places[1]->tokens, 0u);
      ASSERT_TRUE(mp->transitions.last()->is_cutoff());
      EXPECT_EQ(mp->transitions.last()->postset.size(), 1u);
      EXPECT_TRUE(mp->places[1]->is_post_cutoff());
    }
}

TEST(MergedProcessConversion, CutoffsWithoutConditionsGiveWhatCutoffsWithConditionsGive) {
  // The unfolder makes no conditions for its cut-offs; a prefix file holds them. Both prefixes
  // of a net give the same merged process, its cut-offs fused with equal events as they come.
  for (const named_net& n : conversion_nets()) {
    SCOPED_TRACE(n.title);
    prefix_of_net<ll_prefix> without(n, cutoff_layout::unfolder), with(n, cutoff_layout::in_place);
    EXPECT_EQ(mp_text(*convert(without.prefix)), mp_text(*convert(with.prefix)));
    prefix_of_net<STGPrefix> stg_without(n, cutoff_layout::unfolder), stg_with(n, cutoff_layout::in_place);
    EXPECT_EQ(mp_text(*convert(stg_without.prefix)), mp_text(*convert(stg_with.prefix)));
  }
}

TEST(MergedProcessConversion, OccurrenceNetGivesAnIsomorphicMergedProcess) {
  // a and b marked; t1 and t2 compete for a, t4 and t6 for e.
  named_net occ{"occurrence net",
                {{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 0}, {"f", 0}, {"g", 0}, {"h", 0}, {"i", 0}},
                {{"t1", {"a"}, {"c", "d"}},
                 {"t2", {"a"}, {"h"}},
                 {"t3", {"b"}, {"e"}},
                 {"t4", {"c", "e"}, {"f"}},
                 {"t5", {"d"}, {"g"}},
                 {"t6", {"h", "e"}, {"i"}}}};
  auto check = [&](auto& f) {
    ASSERT_EQ(f.ref.events.size(), 6u);
    auto mp = convert(f.prefix);
    ASSERT_TRUE(mp_invariants_hold(*mp));
    // One mp-condition per place and one mp-event per transition, in the net's order: with the
    // invariants (presets and postsets labelled as their transitions') this is an isomorphism.
    ASSERT_EQ(mp->places.size(), f.net->places.size());
    ASSERT_EQ(mp->transitions.size(), f.net->transitions.size());
    for (unsigned i = 0; i < mp->places.size(); ++i) {
      EXPECT_EQ(mp->places[i]->label, f.net->places[i]);
      EXPECT_EQ(mp->places[i]->depth, 1u);
    }
    for (unsigned j = 0; j < mp->transitions.size(); ++j) {
      EXPECT_EQ(mp->transitions[j]->label, f.net->transitions[j]);
      EXPECT_FALSE(mp->transitions[j]->is_cutoff());
    }
  };
  prefix_of_net<ll_prefix> ll(occ, cutoff_layout::unfolder);
  check(ll);
  prefix_of_net<STGPrefix> stg(occ, cutoff_layout::unfolder);
  check(stg);
}

TEST(MergedProcessConversion, MergedEventIsACutoffExactlyWhenAllItsMembersWere) {
  // a -> t0 | t1 | t2 -> b -> t3 -> d: the three events of t3 fall on the same mp-conditions.
  named_net n{"three ways to b",
              {{"a", 1}, {"b", 0}, {"d", 0}},
              {{"t0", {"a"}, {"b"}}, {"t1", {"a"}, {"b"}}, {"t2", {"a"}, {"b"}}, {"t3", {"b"}, {"d"}}}};
  for (unsigned mask = 0; mask < 8; ++mask) {
    SCOPED_TRACE(mask);
    hand_prefix<ll_prefix> h(n);
    for (unsigned k = 0; k < 3; ++k) {
      event* way = h.b.event(h.t(k), {h.initial(0)});
      event* e = h.b.event(h.t(3), {way->postset[0]});
      if (mask & (1u << k)) e->correspondent.set_event(way);
    }
    auto mp = convert(h.prefix);
    ASSERT_TRUE(mp_invariants_hold(*mp));
    ASSERT_EQ(mp->transitions.size(), 4u);
    EXPECT_EQ(mp->transitions[3]->label, h.t(3));
    EXPECT_EQ(mp->transitions[3]->is_cutoff(), mask == 7);
    EXPECT_EQ(mp->transitions[3]->correspondent.word(), mask == 7 ? 2u : 0u);
  }
}

TEST(MergedProcessConversion, EqualPresetsWithOtherPostsetsStayApart) {
  // t1 marks q once before t3 runs, t2 does not: the two events of t3 consume the same
  // mp-conditions (b and s at depth 1) and produce q at depths 2 and 1.
  named_net n{"same preset, other postsets",
              {{"a", 1}, {"b", 0}, {"q", 0}, {"s", 0}},
              {{"t1", {"a"}, {"b", "q"}}, {"t2", {"a"}, {"b", "s"}}, {"t3", {"b", "s"}, {"q"}}, {"t5", {"q"}, {"s"}}}};
  check_markings<ll_prefix>(n, cutoff_layout::in_place);
  hand_prefix<ll_prefix> h(n);
  event* e1 = h.b.event(h.t(0), {h.initial(0)});
  event* e5 = h.b.event(h.t(3), {h.b.post(e1, "q")});
  h.b.event(h.t(2), {h.b.post(e1, "b"), e5->postset[0]});
  event* e2 = h.b.event(h.t(1), {h.initial(0)});
  h.b.event(h.t(2), {h.b.post(e2, "b"), h.b.post(e2, "s")});
  auto mp = convert(h.prefix);
  ASSERT_TRUE(mp_invariants_hold(*mp));
  std::vector<LL_MPevent*> t3;
  for (LL_MPevent* e : mp->transitions)
    if (e->label == h.t(2)) t3.push_back(e);
  ASSERT_EQ(t3.size(), 2u);
  EXPECT_EQ(t3[0]->preset.size(), 2u);
  EXPECT_TRUE(t3[0]->preset[0] == t3[1]->preset[0] && t3[0]->preset[1] == t3[1]->preset[1]);
  EXPECT_EQ(t3[0]->postset[0]->depth + t3[1]->postset[0]->depth, 3u);
}

TEST(MergedProcessConversion, DepthsCountTheMarkingsOfAPlaceAlongARun) {
  // p1 (marked) and p2 swap the token twice; u marks the unmarked q twice. Two branches (t and
  // t') put r at depth 1 each and are fused.
  named_net n{"depths",
              {{"p1", 1}, {"p2", 0}, {"q", 0}, {"x", 1}, {"r", 0}, {"z", 1}},
              {{"t1", {"p1"}, {"p2"}}, {"t2", {"p2"}, {"p1", "q"}}, {"t", {"z"}, {"r"}}, {"t'", {"z"}, {"r"}}}};
  hand_prefix<ll_prefix> h(n);
  condition* c = h.initial(0);
  for (int round = 0; round < 2; ++round) {
    event* go = h.b.event(h.t(0), {c});
    event* back = h.b.event(h.t(1), {go->postset[0]});
    c = h.b.post(back, "p1");
  }
  h.b.event(h.t(2), {h.initial(5)});
  h.b.event(h.t(3), {h.initial(5)});
  auto mp = convert(h.prefix);
  ASSERT_TRUE(mp_invariants_hold(*mp));
  std::vector<std::tuple<std::string, unsigned, unsigned>> got;
  for (LL_MPcondition* m : mp->places) got.push_back({m->label->name, m->depth, m->tokens});
  std::vector<std::tuple<std::string, unsigned, unsigned>> want{
      {"p1", 1, 1}, {"p1", 2, 0}, {"p1", 3, 0}, {"p2", 1, 0}, {"p2", 2, 0}, {"q", 1, 0},
      {"q", 2, 0},  {"x", 1, 1},  {"r", 1, 0},  {"z", 1, 1}};
  EXPECT_EQ(got, want);
}

TEST(MergedProcessConversion, WrittenResultFollowsTheDocumentedOrder) {
  // t1 and t2 both lead to b; t3 from b twice, once as a cut-off: the two events of t3 merge
  // into one that is no cut-off. Nodes come out by (place, depth) and (transition, preset,
  // postset).
  named_net n{"choice that joins",
              {{"a", 1}, {"b", 0}, {"d", 0}},
              {{"t1", {"a"}, {"b"}}, {"t2", {"a"}, {"b"}}, {"t3", {"b"}, {"d"}}}};
  hand_prefix<ll_prefix> h(n);
  event* e2 = h.b.event(h.t(1), {h.initial(0)});
  event* e1 = h.b.event(h.t(0), {h.initial(0)});
  h.b.event(h.t(2), {e2->postset[0]})->correspondent.set_event(e1);
  h.b.event(h.t(2), {e1->postset[0]});
  auto mp = convert(h.prefix);
  ASSERT_TRUE(mp_invariants_hold(*mp));
  EXPECT_EQ(mp_text(*mp), "3 3 3 3\n1 1 1\n2 1 0\n3 1 0\n1 0 1 1 0 1\n2 0 1 1 0 1\n3 0 1 1 1 2\n3\na\nb\nd\nt1\nt2\nt3\n");
}

TEST(MergedProcessConversion, PrefixWithoutEventsGivesItsInitialConditions) {
  hand_prefix<ll_prefix> h(conversion_nets()[3]);
  auto mp = convert(h.prefix);
  ASSERT_TRUE(mp_invariants_hold(*mp));
  EXPECT_TRUE(mp->transitions.empty());
  ASSERT_EQ(mp->places.size(), 3u);
  for (LL_MPcondition* c : mp->places) {
    EXPECT_EQ(c->depth, 1u);
    EXPECT_EQ(c->tokens, 1u);
  }
}

TEST(MergedProcessConversion, TwoConversionsAreIndependentAndLeaveThePrefixAlone) {
  for (cutoff_layout layout : {cutoff_layout::unfolder, cutoff_layout::in_place}) {
    prefix_of_net<ll_prefix> f(conversion_nets()[5], layout);
    plain_prefix before = plain_of(f.prefix);
    auto a = convert(f.prefix);
    auto b = convert(f.prefix);
    ASSERT_TRUE(mp_invariants_hold(*a));
    EXPECT_EQ(mp_text(*a), mp_text(*b));
    for (unsigned i = 0; i < a->places.size(); ++i) EXPECT_NE(a->places[i], b->places[i]);
    a.reset();
    ASSERT_TRUE(mp_invariants_hold(*b));
    plain_prefix after = plain_of(f.prefix);
    ASSERT_EQ(after.events.size(), before.events.size());
    for (unsigned e = 1; e < after.events.size(); ++e) {
      EXPECT_EQ(after.events[e].pre, before.events[e].pre);
      EXPECT_EQ(after.events[e].post, before.events[e].post);
      EXPECT_EQ(after.events[e].cutoff, before.events[e].cutoff);
    }
    EXPECT_EQ(f.prefix.places.size(), before.conditions.size() - 1);
  }
}

TEST(MergedProcessConversion, OrderOfThePrefixNodesDoesNotMatter) {
  // Reversed arrays put every condition before the conditions it depends on, and the initial
  // conditions last.
  for (const named_net& n : conversion_nets()) {
    SCOPED_TRACE(n.title);
    prefix_of_net<ll_prefix> f(n, cutoff_layout::in_place);
    auto straight = convert(f.prefix);
    f.prefix.places.reverse();
    f.prefix.transitions.reverse();
    for (unsigned i = 0; i < f.prefix.places.size(); ++i) f.prefix.places[i]->number = i + 1;
    for (unsigned i = 0; i < f.prefix.transitions.size(); ++i) f.prefix.transitions[i]->number = i + 1;
    auto reversed = convert(f.prefix);
    ASSERT_TRUE(mp_invariants_hold(*reversed));
    EXPECT_EQ(mp_text(*reversed), mp_text(*straight));
  }
}
