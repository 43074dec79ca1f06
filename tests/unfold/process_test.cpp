// Prefixes as nets: the statistics line, the removal of the virtual initial event, destruction
// with cut-off marks, and the three prefix kinds over their nets.
#include <gtest/gtest.h>

#include <random>

#include "netio/hl/hl_net_builder.h"
#include "netio/stg/stg_support.h"
#include "support/proc.h"
#include "support/random_prefix.h"
#include "unfold/hl_prefix.h"
#include "unfold/stg_prefix.h"
#include "unfold/unfold_nets.h"

namespace {

typedef event::CorrespondingConfiguration mark;

std::string stats(unsigned b, unsigned e, unsigned c, unsigned be, unsigned eb) {
  return "\n Unfolding statistics: |B|=" + std::to_string(b) + " |E|=" + std::to_string(e) +
         " |C|=" + std::to_string(c) + " |BE|=" + std::to_string(be) + " |EB|=" + std::to_string(eb);
}

}  // namespace

TEST(PrefixStatistics, CountsCutoffPostsetPlacesWithoutConditions) {
  ll_fixture empty(false);
  EXPECT_EQ(statistics_of(empty.prefix), std::vector<std::string>{stats(0, 0, 0, 0, 0)});

  // e2 = t1 (c d), e3 = t3 (e), e4 = t4 a cut-off whose two conditions were never created, e5 = t2
  // not a cut-off and without its condition (counted nowhere).
  choice_fixture f;
  event* e2 = f.b.event(f.t1, {f.ca});
  event* e3 = f.b.event(f.t3, {f.cb});
  event* e4 = f.b.event(f.t4, {f.b.post(e2, "c"), f.b.post(e3, "e")}, false);
  e4->correspondent.set_event(f.b.virtual_event);
  f.b.event(f.t2, {f.ca}, false);
  EXPECT_EQ(statistics_of(f.prefix), std::vector<std::string>{stats(5 + 2, 5, 1, 5, 5 + 2)});

  // One of the cut-off's conditions numbered, the other one not yet: the unnumbered one counts
  // through its place.
  condition* numbered = new condition(f.prefix.places.size() + 1, f.b_, e4);
  f.prefix.add_place(numbered);
  condition unnumbered(0, f.a, e4);
  e4->postset.append(numbered);
  e4->postset.append(&unnumbered);
  EXPECT_EQ(statistics_of(f.prefix), std::vector<std::string>{stats(6 + 1, 5, 1, 5, 7 + 1)});
}

TEST(RemoveVirtualEvent, RenumbersUnlinksAndMarksEmptyCorrespondents) {
  unsigned to_virtual = 0, to_events = 0;  // the marks met, so that both kinds are seen
  for (unsigned seed = 1; seed <= 6; ++seed) {
    choice_fixture f;
    std::mt19937 rng(seed);
    grow_random_prefix(f.b, rng, {12, 40, 30});
    ASSERT_GE(f.prefix.transitions.size(), 4u) << seed;
    dyn_arr<event*> listed;
    listed.append(f.prefix.transitions[1]);
    listed.append(f.prefix.transitions[2]);
    f.prefix.transitions.last()->correspondent.assign(listed);

    event* v = f.b.virtual_event;
    plain_prefix before = plain_of(f.prefix);
    std::vector<event*> events(f.prefix.transitions.begin() + 1, f.prefix.transitions.end());
    std::vector<uintptr_t> words;
    for (event* e : events) words.push_back(e->correspondent.word());
    std::vector<event*> producers;
    for (condition* c : f.prefix.places) producers.push_back(c->pre_event == v ? nullptr : c->pre_event);

    f.b.finish();
    ASSERT_EQ(f.prefix.transitions.size(), events.size()) << seed;
    for (unsigned i = 0; i < events.size(); ++i) {
      event* e = f.prefix.transitions[i];
      EXPECT_EQ(e, events[i]);
      EXPECT_EQ(e->number, i + 1);
      bool virtual_mark = words[i] == reinterpret_cast<uintptr_t>(v);
      to_virtual += virtual_mark;
      to_events += !virtual_mark && words[i] > mark::UNRECORDED;
      uintptr_t want = virtual_mark ? uintptr_t(mark::EMPTY) : words[i];
      EXPECT_EQ(e->correspondent.word(), want) << seed << " e" << i + 1;
    }
    ASSERT_NE(f.prefix.transitions.last()->correspondent.holder(), nullptr);
    dyn_arr<event*> still;
    f.prefix.transitions.last()->correspondent.get_events(still);
    EXPECT_EQ(still.size(), 2u);
    EXPECT_EQ(still[0]->number, 1u);
    for (unsigned i = 0; i < f.prefix.places.size(); ++i) EXPECT_EQ(f.prefix.places[i]->pre_event, producers[i]);
    EXPECT_EQ(f.prefix.places[0]->get_init_marking(), 1u);

    // The same nets without the virtual event: one event fewer, its arcs gone.
    plain_prefix after = plain_of(f.prefix);
    before.events.erase(before.events.begin() + 1);
    ASSERT_EQ(after.events.size(), before.events.size());
    for (unsigned i = 1; i < after.events.size(); ++i) {
      EXPECT_EQ(after.events[i].pre, before.events[i].pre);
      EXPECT_EQ(after.events[i].post, before.events[i].post);
    }
  }
  EXPECT_GT(to_virtual, 0u);
  EXPECT_GT(to_events, 1u);
}

TEST(RemoveVirtualEvent, OnlyEventsAndAnEmptySlot) {
  // The virtual event alone goes with its initial conditions left without producer.
  choice_fixture f;
  f.b.finish();
  EXPECT_EQ(f.prefix.transitions.size(), 0u);
  EXPECT_EQ(f.ca->pre_event, nullptr);
  EXPECT_EQ(statistics_of(f.prefix), std::vector<std::string>{stats(2, 0, 0, 0, 0)});

  // A null first slot is dropped without deleting anything.
  choice_fixture g(false);
  g.prefix.transitions.append(nullptr);
  event* e = g.b.event(g.t3, {g.cb});
  g.prefix.remove_virtual_event();
  ASSERT_EQ(g.prefix.transitions.size(), 1u);
  EXPECT_EQ(g.prefix.transitions[0], e);
  EXPECT_EQ(e->number, 1u);
}

TEST(PrefixDestruction, HoldersGoOnceAndListedEventsWithThePrefix) {
  // The leak and double-free checks of the sanitiser see every node and holder.
  auto f = std::make_unique<choice_fixture>(false);
  event* e1 = f->b.event(f->t1, {f->ca});
  event* e2 = f->b.event(f->t3, {f->cb});
  event* e3 = f->b.event(f->t4, {f->b.post(e1, "c"), f->b.post(e2, "e")});
  event* e4 = f->b.event(f->t5, {f->b.post(e1, "d")});
  dyn_arr<event*> both;
  both.append(e2);
  both.append(e4);
  e1->correspondent.assign(both);  // points forward, at events deleted after it
  e3->correspondent.assign(both);
  e4->correspondent.set_event(e1);  // points back, at an event deleted before it
  f.reset();
}

TEST(PrefixKinds, OriginalNetsAndFileOperations) {
  choice_fixture ll;
  EXPECT_EQ(ll.prefix.get_original_net(), &ll.net);
  EXPECT_EQ(static_cast<pro_net&>(ll.prefix).get_original_net(), &ll.net);
  EXPECT_TRUE(ll.prefix.is_branching_process());
  ll.prefix.replicate_read_places();
  EXPECT_EQ(ll.prefix.get_number_of_places(), 2u);

  stg_builder sb;
  STGsignal* x = sb.signal(STG_OUTPUT, "x");
  STGplace* p0 = sb.place("p0", 1);
  STGplace* p1 = sb.place("p1");
  STGtransition* up = sb.transition("O.x+", x);
  pt_arc(p0, up);
  tp_arc(up, p1);
  std::unique_ptr<STGNet> stg = sb.done();
  STGPrefix sp(stg.get());
  prefix_builder<STGPrefix> stg_b(sp);
  stg_b.initial_cut();
  stg_b.event(up, {sp.places[0]});
  EXPECT_EQ(sp.get_original_net(), stg.get());
  EXPECT_TRUE(sp.is_branching_process());
  EXPECT_EQ(statistics_of(sp), std::vector<std::string>{stats(2, 2, 0, 1, 2)});
  stg_b.finish();
  EXPECT_EQ(sp.places[1]->pre_event->number, 1u);

  // High-level conditions own their colours; the prefix deletes them with the conditions.
  HLNet hl;
  HLplace* q0 = add_hl_place(hl, "q0");
  HLplace* q1 = add_hl_place(hl, "q1");
  HLtransition* t = add_hl_transition(hl, "t", {{q0, "x"}}, {{q1, "x"}});
  HLPrefix hp(&hl);
  prefix_builder<HLPrefix> hl_b(hp);
  HLcondition* c0 = hl_b.initial(q0, PNToken::new_number(4));
  HLevent* e = hl_b.event(t, {c0}, true, {PNToken::new_number(4)});
  EXPECT_EQ(e->postset[0]->get_color()->value.number, 4);
  EXPECT_EQ(hp.get_original_net(), &hl);
  EXPECT_TRUE(hp.is_branching_process());
  EXPECT_EQ(statistics_of(hp), std::vector<std::string>{stats(2, 2, 0, 1, 2)});
  hl_b.finish();
  EXPECT_EQ(c0->pre_event, nullptr);

  // A high-level prefix file is never read: nothing is opened, reported or changed.
  temp_dir dir;
  // (Tests run before this one in the same process may have left the level raised.)
  proc_result quiet = run_in_child([&] {
    const unsigned before = error_level(0);
    hp.read_fname(dir.file("p.mci"), "mci");
    return int(error_level(0) != before);
  });
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(ll.prefix.get_number_of_places(), 2u);
}
