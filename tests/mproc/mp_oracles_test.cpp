// The test oracles of merged processes catch what they are there for: the invariant checker each
// kind of broken merged process, the configuration search cycles, gaps and cut-offs.
#include <gtest/gtest.h>

#include <functional>

#include "two_place_mp.h"
#include "support/mp_invariants.h"
#include "support/mp_oracle.h"

namespace {

// The merged process of the cycle: c1 = p1^1, c2 = p1^2, c3 = p2^1, e1 = t1, e2 = t2 (a cut-off).
struct ring_mp : two_place_mp {
  LL_MPcondition *c1, *c2, *c3;
  LL_MPevent *e1, *e2;

  ring_mp() {
    c1 = b.cond(p1, 1, 1);
    c2 = b.cond(p1, 2);
    c3 = b.cond(p2, 1);
    e1 = b.event(t1, {c1}, {c3});
    e2 = b.event(t2, {c3}, {c2}, true);
  }
};

}  // namespace

TEST(MergedProcessOracles, CheckerFindsEveryKindOfFault) {
  ring_mp whole;
  ASSERT_TRUE(mp_invariants_hold(whole.mp));
  // A cut-off may lack its postset, as the unfolder leaves it; another event may not.
  for (bool cutoff : {true, false}) {
    LLNet net;
    place* p = add_ll_place(net, "p", 1);
    transition* t = add_ll_transition(net, "t", {p}, {p});
    ll_merged_process mp(&net);
    mp_builder<ll_merged_process> b(mp);
    b.event(t, {b.cond(p, 1, 1)}, {}, cutoff);
    EXPECT_EQ(bool(mp_invariants_hold(mp)), cutoff);
  }
  LLNet other;
  place* stranger = add_ll_place(other, "p", 1);
  struct {
    const char* what;
    std::function<void(ring_mp&)> spoil;
  } cases[] = {
      {"misnumbered", [](ring_mp& r) { r.c2->number = 5; }},
      {"a one-sided link", [](ring_mp& r) { r.c3->postset.clear(); }},
      {"a producer that produces nothing", [](ring_mp& r) { r.c1->preset.append(r.e2); }},
      {"a label from another net", [&](ring_mp& r) { r.c1->label = stranger; }},
      {"tokens at depth 2", [](ring_mp& r) { r.c2->tokens = 1; }},
      {"no tokens on the marked place", [](ring_mp& r) { r.c1->tokens = 0; }},
      {"a gap", [](ring_mp& r) { r.c2->depth = 3; }},
      {"a repeated place and depth", [](ring_mp& r) { r.c2->depth = 1; }},
      {"a preset of other places", [](ring_mp& r) { r.e1->label = r.t2; }},
      {"a postset missing from an event that is no cut-off",
       [](ring_mp& r) {
         r.e1->postset.clear();
         r.c3->preset.clear();
       }},
      {"a wrong depth where a place is given back",
       [](ring_mp& r) {
         transition* keep = add_ll_transition(r.net, "keep", {r.p1}, {r.p1});
         r.b.event(keep, {r.c1}, {r.b.cond(r.p1, 3)});
       }},
      {"two equal events", [](ring_mp& r) { r.b.event(r.t1, {r.c1}, {r.c3}); }},
      {"no original net", [](ring_mp& r) { r.mp.original_net = nullptr; }},
  };
  for (auto& c : cases) {
    ring_mp r;
    c.spoil(r);
    EXPECT_FALSE(mp_invariants_hold(r.mp)) << c.what;
    r.mp.original_net = &r.net;
  }
}

TEST(MergedProcessOracles, ConfigurationsExcludeCyclesGapsAndCutoffs) {
  // a -e1-> b -e2-> c -e3-> b d: {e1, e2, e3} is closed and conflict-free but e2 and e3 form a
  // cycle. a -e4-> q^2 r skips q^1, which e5 produces from a. e6 is a cut-off.
  plain_mp m;
  m.conditions = {{1, 1, 1}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}, {5, 2, 0}, {6, 1, 0}, {7, 1, 0}};
  m.events = {{1, false, {0}, {1}}, {2, false, {1}, {2}}, {3, false, {2}, {1, 3}},
              {4, false, {0}, {5, 6}}, {5, false, {0}, {4}}, {6, true, {0}, {7}}};
  mp_configurations c = mp_enumerate_configurations(m);
  EXPECT_TRUE(c.complete);
  std::set<std::vector<unsigned>> want{{1}, {2}, {3}, {5}};
  EXPECT_EQ(c.markings, want);
  EXPECT_EQ(c.count, 4u);
}
