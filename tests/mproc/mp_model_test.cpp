// The merged-process model: node texts and Graphviz hooks, cut-off marks, the post-cut-off test,
// the two orders, and what a merged process answers as a process.
#include <gtest/gtest.h>

#include <memory>

#include "mproc/merged_process.h"
#include "net/ll_net_builder.h"
#include "net/mp_order.h"
#include "support/mp_builder.h"
#include "support/mp_invariants.h"
#include "two_place_mp.h"

namespace {

// Builds dot options with only the place and number flags given here set; every other option keeps
// its default, so each case below varies just which parts of a label appear.
dot_options flags(bool place_names, bool place_numbers, bool condition_numbers, bool transition_numbers = false,
                  bool event_numbers = false) {
  dot_options o;
  o.place_names = place_names;
  o.place_numbers = place_numbers;
  o.condition_numbers = condition_numbers;
  o.transition_numbers = transition_numbers;
  o.event_numbers = event_numbers;
  return o;
}

}  // namespace

// Token counts from zero to three are drawn as that many stars, and four is drawn as "(4)". A
// condition's name is empty, while an event is named "e" plus its number.
TEST(MergedProcessModel, MarkingTextsAndNames) {
  place p("p", 1, 0, 0);
  struct {
    unsigned tokens;
    const char* marking;
  } cases[] = {{0, ""}, {1, "*"}, {2, "**"}, {3, "***"}, {4, "(4)"}};
  for (auto& c : cases) {
    // The arguments are number, place, depth and tokens, as the texts in the next test show.
    LL_MPcondition m(1, &p, 1, c.tokens);
    EXPECT_EQ(m.get_dot_marking(dot_options()), c.marking);
    EXPECT_EQ(m.get_init_marking(), c.tokens);
    EXPECT_EQ(m.is_initially_marked(), c.tokens != 0);
    EXPECT_EQ(m.get_name(), "");
  }
  LL_MPevent e(4, nullptr);
  EXPECT_EQ(e.get_name(), "e4");
  EXPECT_EQ(e.get_init_marking(), 0u);
}

TEST(MergedProcessModel, TextsOfConditionsAndEvents) {
  place p12("p", 12, 0, 0), p1("q", 1, 0, 0);
  transition t2("t", 2, 0, 0);
  LL_MPcondition plain(7, &p12, 3, 0), marked(7, &p12, 1, 1), c1(1, &p1, 1, 1), c3(3, &p12, 2, 0);
  // Number 7, place 12 at depth 3 and no tokens give "c7 P12^3"; a marked condition gets a leading
  // star instead.
  EXPECT_EQ(plain.to_str(), "c7[label=\"c7 P12^3\"]");
  EXPECT_EQ(marked.to_str(), "c7[label=\"*c7 P12^1\"]");
  LL_MPevent e(4, &t2);
  e.preset.append(&c1);
  // An event prints its preset in brackets, then "e" with its number and "T" with its transition's
  // number, then its postset, which is empty here.
  EXPECT_EQ(e.to_str(), "( c1[label=\"*c1 P1^1\"] ) e4(T2) ( )");
  e.preset.append(&c3);
  e.postset.append(&plain);
  EXPECT_EQ(e.to_str(), "( c1[label=\"*c1 P1^1\"] c3[label=\"c3 P12^2\"] ) e4(T2) ( c7[label=\"c7 P12^3\"] )");
}

// The enabled parts are joined by "\n" in the order condition number, place number, place name. A
// nameless place adds nothing, so bare gives only "c7".
TEST(MergedProcessModel, DotLabelsPeripheriesAndColours) {
  place p("pl", 12, 0, 0), nameless("", 5, 0, 0);
  LL_MPcondition c(7, &p, 1, 0), bare(7, &nameless, 1, 0);
  struct {
    dot_options o;
    const LL_MPcondition* c;
    const char* label;
  } cases[] = {
      {flags(false, false, false), &c, ""},
      {flags(true, true, false), &c, "P12\\npl"},
      {flags(true, false, true), &c, "c7\\npl"},
      {flags(false, false, true), &c, "c7"},
      {flags(true, false, true), &bare, "c7"},
      {flags(true, true, true), &c, "c7\\nP12\\npl"},
  };
  for (auto& k : cases) EXPECT_EQ(k.c->get_dot_label(k.o), k.label);
  EXPECT_EQ(c.get_dot_fontcolor(dot_options()), "black");

  // With transition names on, the label of "I.req+" is "req+", and its font colour is green3.
  STGtransition in("I.req+", 3, nullptr, 0, 0);
  STG_MPevent e(4, &in);
  EXPECT_EQ(e.get_dot_label(flags(false, false, false, true, false)), "T3");
  EXPECT_EQ(e.get_dot_label(flags(false, false, false, false, true)), "e4");
  EXPECT_EQ(e.get_dot_label(flags(false, false, false, true, true)), "e4\\nT3");
  dot_options names;
  names.transition_names = true;
  EXPECT_EQ(e.get_dot_label(names), "req+");
  EXPECT_EQ(e.get_dot_fontcolor(names), "green3");

  EXPECT_EQ(e.get_dot_peripheries(names), 1u);
  EXPECT_FALSE(e.is_cutoff());
  // The cut-off mark is kept in correspondent: setting it gives word 2 and two peripheries, and
  // clearing it gives word 0 and one periphery.
  e.set_cutoff(true);
  EXPECT_TRUE(e.is_cutoff());
  EXPECT_EQ(e.correspondent.word(), 2u);
  EXPECT_EQ(e.get_dot_peripheries(names), 2u);
  e.set_cutoff(false);
  EXPECT_EQ(e.correspondent.word(), 0u);
  EXPECT_EQ(e.get_dot_peripheries(names), 1u);
}

// join has three input places and one output place. The event reserves room for at least that many
// arcs but adds none, and an event without a transition reserves nothing.
TEST(MergedProcessModel, EventsReserveRoomForTheirTransitionsArcs) {
  two_place_mp s;
  place* p3 = add_ll_place(s.net, "p3");
  transition* join = add_ll_transition(s.net, "join", {s.p1, s.p2, p3}, {s.p1});
  LL_MPevent e(1, join), none(2, nullptr);
  EXPECT_GE(e.preset.capacity(), 3u);
  EXPECT_GE(e.postset.capacity(), 1u);
  EXPECT_TRUE(e.preset.empty() && e.postset.empty());
  EXPECT_EQ(none.preset.capacity(), 0u);
  EXPECT_EQ(none.postset.capacity(), 0u);
  EXPECT_FALSE(e.is_cutoff());
}

// A condition is post-cut-off when its producer is a cut-off. The initial condition has no
// producer, so it is not post-cut-off even though its consumer is a cut-off.
TEST(MergedProcessModel, PostCutoffAndImplicitConditions) {
  two_place_mp s;
  LL_MPcondition* initial = s.b.cond(s.p1, 1, 1);
  LL_MPcondition* mid = s.b.cond(s.p2);
  LL_MPcondition* back = s.b.cond(s.p1, 2);
  LL_MPevent* go = s.b.event(s.t1, {initial}, {mid}, true);
  LL_MPevent* ret = s.b.event(s.t2, {mid}, {back}, true);
  ASSERT_TRUE(mp_invariants_hold(s.mp));
  EXPECT_FALSE(initial->is_post_cutoff());  // no producer, though its consumer is a cut-off
  EXPECT_TRUE(mid->is_post_cutoff());
  EXPECT_TRUE(back->is_post_cutoff());
  ret->set_cutoff(false);
  EXPECT_FALSE(back->is_post_cutoff());
  // go is no longer a cut-off, so only the added producer of mid is one; mid then stays not
  // post-cut-off.
  go->set_cutoff(false);
  // A second producer that is a cut-off does not make the condition post-cut-off.
  LL_MPevent* other = s.b.event(s.t1, {back}, {mid}, true);
  (void)other;
  EXPECT_FALSE(mid->is_post_cutoff());
  EXPECT_FALSE(initial->is_implicit(false));  // one consumer, no producer, and tokens
  EXPECT_TRUE(back->is_implicit(false));      // one producer and one consumer
  EXPECT_FALSE(mid->is_implicit(false));      // two producers
}

// Conditions are ordered by place, then depth; twin has another number, yet it compares equal to
// c5. Events are ordered by transition number, then preset size, then preset members, then
// postsets.
TEST(MergedProcessModel, OrdersOfNodes) {
  two_place_mp s;
  place* p3 = add_ll_place(s.net, "p3");
  transition* t3 = add_ll_transition(s.net, "t3", {s.p1}, {});
  LL_MPcondition* c1 = s.b.cond(s.p1, 1, 1);
  LL_MPcondition* c2 = s.b.cond(s.p2, 1);
  LL_MPcondition* c3 = s.b.cond(p3, 1);
  LL_MPcondition* c4 = s.b.cond(s.p1, 2);
  LL_MPcondition* c5 = s.b.cond(s.p2, 2);
  LL_MPcondition twin(9, s.p2, 2, 0);
  typedef cmp_MPconditions<LL_MPcondition> CC;
  // Neither condition is less than the other, so the number has no part in the order.
  EXPECT_FALSE(CC::less(c5, &twin));
  EXPECT_FALSE(CC::less(&twin, c5));
  EXPECT_TRUE(CC::eq(c5, &twin));
  EXPECT_TRUE(CC::less(c4, c2));  // place first
  EXPECT_TRUE(CC::less(c2, c5));  // then depth

  typedef cmp_MPevents<LL_MPevent> CE;
  LL_MPevent* big = s.b.event(s.t2, {c2, c3}, {});
  LL_MPevent* later = s.b.event(t3, {c1}, {});
  EXPECT_TRUE(CE::less(big, later));  // transition 2 before 3 whatever the presets
  EXPECT_FALSE(CE::less(later, big));
  LL_MPevent* one = s.b.event(s.t2, {c4}, {});
  EXPECT_TRUE(CE::less(one, big));  // a shorter preset first
  LL_MPevent* a = s.b.event(s.t1, {c1, c5}, {});
  LL_MPevent* b = s.b.event(s.t1, {c2, c3}, {});
  EXPECT_TRUE(CE::less(a, b));  // {1, 5} before {2, 3}
  EXPECT_FALSE(CE::less(b, a));
  LL_MPevent* a2 = s.b.event(s.t1, {c1, c5}, {c2});
  EXPECT_TRUE(CE::less(a, a2));  // equal presets: the postsets decide
  EXPECT_FALSE(CE::less(a, a));
}

// A merged process reports that it is not a branching process and keeps a pointer to its net.
TEST(MergedProcessModel, AnswersAsAProcess) {
  two_place_mp s;
  LL_MPcondition* initial = s.b.cond(s.p1, 1, 1);
  LL_MPcondition* mid = s.b.cond(s.p2);
  LL_MPcondition* back = s.b.cond(s.p1, 2);
  LL_MPevent* go = s.b.event(s.t1, {initial}, {mid});
  s.b.event(s.t2, {mid}, {back}, true);
  EXPECT_FALSE(s.mp.is_branching_process());
  EXPECT_EQ(s.mp.get_original_net(), &s.net);

  // The causal queries of prefixes leave their outputs as they were.
  dyn_arr<LL_MPevent*> required, excluded;
  required.append(go);
  // Bit 1 is set and bit 0 is clear before the queries; the checks below find the array, required
  // and excluded unchanged.
  BitArray bits(3);
  bits.set(1);
  s.mp.compute_event_environment(go, nullptr, required, excluded);
  s.mp.compute_event_environment_overapproximation(go, &bits, required, excluded);
  s.mp.downclose(required, bits);
  EXPECT_EQ(required.size(), 1u);
  EXPECT_TRUE(excluded.empty());
  EXPECT_TRUE(bits.test(1) && !bits.test(0));

  // Post-cut-off mp-conditions (back) are left out unless asked for.
  std::unique_ptr<dyn_arr<LL_MPcondition*>> live(s.mp.get_non_postcutoffs());
  ASSERT_EQ(live->size(), 2u);
  EXPECT_EQ((*live)[1], mid);
  dyn_arr<dyn_arr<LL_MPcondition*>*> lists;
  // There is one list per place. Without post-cut-offs, p1's list holds only initial; with them it
  // holds initial and back.
  s.mp.find_place_instances(lists, false);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->size(), 1u);
  s.mp.find_place_instances(lists, true);
  EXPECT_EQ(lists[0]->size(), 2u);
  EXPECT_EQ(lists[1]->size(), 1u);
  // The lists are heap-allocated and released here by the caller.
  for (auto* l : lists) delete l;
}

// Destroying the merged process at the end of the block leaves the net's places and arcs in place.
TEST(MergedProcessModel, ReleasingTheMergedProcessLeavesItsNet) {
  LLNet net;
  place* p = add_ll_place(net, "p", 1);
  transition* t = add_ll_transition(net, "t", {p}, {p});
  {
    auto mp = std::make_unique<ll_merged_process>(&net);
    mp_builder<ll_merged_process> b(*mp);
    LL_MPcondition* c1 = b.cond(p, 1, 1);
    b.event(t, {c1}, {b.cond(p, 2)}, true);
    ASSERT_TRUE(mp_invariants_hold(*mp));
  }
  EXPECT_EQ(net.places.size(), 1u);
  EXPECT_EQ(p->postset[0], t);
}
