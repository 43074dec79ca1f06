// Cut-off detection: new events entered into the final-state table by hand, one after another,
// under each adequate order: who becomes a cut-off with which correspondent, what the bucket
// holds afterwards and what the queue holds; a new event that goes in front of a whole bucket;
// a new event that replaces one stored event and is then cut off by another; and the dummy rule
// of STGs, whose rejection leaves both events as they were.
#include "unfold/cutoff_detection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/stg_text.h"
#include "unfold/pe_fixtures.h"

namespace {

typedef std::vector<event*> events;

seq_options with_order(unsigned order) {
  seq_options o;
  o.order = order;
  return o;
}

// The correspondent of e as an event (null for none or a code).
template <class E>
const void* corr(const E* e) {
  return e->correspondent.get_event();
}

}  // namespace

TEST(CutoffDetection, EqualFinalStatesUnderEachOrder) {
  // a and b both lead from p to q: one event each, of one size and with one final state, told
  // apart only by their labels.
  net_outline choice{{{"p", 1}, {"q", 0}}, {{"a", {"p"}, {"q"}}, {"b", {"p"}, {"q"}}}};
  // Two routes to q, of one and of two events.
  net_outline routes{{{"p", 1}, {"q", 0}, {"r", 0}}, {{"a", {"p"}, {"q"}}, {"b", {"p"}, {"r"}}, {"c", {"r"}, {"q"}}}};
  for (unsigned order = 0; order <= 4; ++order) {
    SCOPED_TRACE("order " + std::to_string(order));
    {
      outline_fixture<ll_prefix> f(choice);
      seq_unfolder<ll_computer> d(f.prefix, with_order(order));
      d.adopt_prefix();
      ll_computer& pc = *d.computers[0];
      condition* cp = f.prefix.places[0];
      event* xa = extension<event>(f.net->transitions[0], {cp});
      event* xb = extension<event>(f.net->transitions[1], {cp});
      // The first event of a final state makes its bucket and is no cut-off.
      pc.insert_into_queue(xb);
      EXPECT_EQ(bucket_of(d, xb), events{xb});
      EXPECT_FALSE(xb->is_cutoff());
      EXPECT_EQ(xb->lc_size, 1u);
      EXPECT_EQ(pc.events_inserted, 1u);
      pc.insert_into_queue(xa);
      EXPECT_EQ(queued(pc.queue), (events{xb, xa}));
      EXPECT_EQ(pc.events_inserted, 2u);
      if (order <= 1) {
        // Neither order tells them apart: both stay, side by side.
        EXPECT_EQ(bucket_of(d, xa), (events{xa, xb}));
        EXPECT_FALSE(xa->is_cutoff());
        EXPECT_FALSE(xb->is_cutoff());
        EXPECT_EQ(pc.cutoffs_found, 0u);
      } else {
        // The smaller label wins: the new event takes the stored one's place.
        EXPECT_EQ(bucket_of(d, xa), events{xa});
        EXPECT_FALSE(xa->is_cutoff());
        EXPECT_EQ(corr(xb), xa);
        EXPECT_EQ(pc.cutoffs_found, 1u);
      }
    }
    {
      outline_fixture<ll_prefix> f(routes);
      seq_unfolder<ll_computer> d(f.prefix, with_order(order));
      event* eb = f.b.event(f.net->transitions[1], {f.prefix.places[0]});
      d.adopt_prefix();
      ll_computer& pc = *d.computers[0];
      event* xc = extension<event>(f.net->transitions[2], {eb->postset[0]});
      event* xa = extension<event>(f.net->transitions[0], {f.prefix.places[0]});
      pc.insert_into_queue(xc);
      pc.insert_into_queue(xa);
      EXPECT_EQ(queued(pc.queue), (events{xa, xc}));  // by size
      if (order == 0) {
        // Neither configuration includes the other.
        EXPECT_EQ(bucket_of(d, xa).size(), 2u);
        EXPECT_FALSE(xc->is_cutoff());
      } else {
        // The stored event, still queued, becomes a cut-off of the smaller new one.
        EXPECT_EQ(bucket_of(d, xa), events{xa});
        EXPECT_EQ(corr(xc), xa);
      }
      EXPECT_FALSE(xa->is_cutoff());
    }
  }
}

TEST(CutoffDetection, RepeatingTheInitialStateCorrespondsToTheVirtualEvent) {
  outline_fixture<ll_prefix> f({{{"p", 1}}, {{"t", {"p"}, {"p"}}}});
  seq_unfolder<ll_computer> d(f.prefix, with_order(3));
  event* e1 = f.b.event(f.net->transitions[0], {f.prefix.places[0]});
  d.adopt_prefix();
  store(d, f.b.virtual_event, {f.b.virtual_event});
  event* x = extension<event>(f.net->transitions[0], {e1->postset[0]});
  d.computers[0]->insert_into_queue(x);
  EXPECT_EQ(corr(x), f.b.virtual_event);
  EXPECT_EQ(bucket_of(d, x), events{f.b.virtual_event});
  EXPECT_EQ(x->lc_size, 2u);
  EXPECT_EQ(queued(d.computers[0]->queue), events{x});
}

namespace {

// Decides every event at once.
class immediate_computer : public ll_computer {
 public:
  using ll_computer::ll_computer;
  bool immediate_cut_off(event* e) override {
    e->correspondent.set_code(event::CorrespondingConfiguration::UNRECORDED);
    return true;
  }
};

}  // namespace

TEST(CutoffDetection, AnImmediateCutoffIsQueuedButNeverStored) {
  outline_fixture<ll_prefix> f({{{"p", 1}, {"q", 0}}, {{"a", {"p"}, {"q"}}}});
  seq_unfolder<immediate_computer> d(f.prefix, with_order(3));
  d.adopt_prefix();
  event* x = extension<event>(f.net->transitions[0], {f.prefix.places[0]});
  d.computers[0]->insert_into_queue(x);
  EXPECT_EQ(queued(d.computers[0]->queue), events{x});
  EXPECT_EQ(x->lc_size, 1u);
  for (auto* b : d.final_states.buckets) ASSERT_EQ(b, nullptr);
}

TEST(CutoffDetection, ANewEventCanGoInFrontOfTheWholeBucket) {
  // Events of other final states placed by hand in the slot of the new event's state, all
  // larger than it: the search ends below the first position.
  outline_fixture<ll_prefix> f({{{"p", 1}, {"q", 0}, {"r", 0}, {"s", 0}, {"u", 0}},
                             {{"a", {"p"}, {"q"}}, {"b", {"p"}, {"r"}}, {"c", {"p"}, {"s"}}, {"e", {"p"}, {"u"}}}});
  TLocal_conf<ll_prefix> lc(&f.prefix, 3);
  Final_State_LL_safe<ll_prefix> sa(&f.prefix), sb(&f.prefix);
  auto state_less = [&](event* x, event* y) {
    lc.compute(x);
    sa.compute(lc);
    lc.compute(y);
    sb.compute(lc);
    return sa.compare_states(sb) < 0;
  };
  for (unsigned stored = 1; stored <= 3; ++stored) {
    SCOPED_TRACE(std::to_string(stored) + " stored");
    seq_unfolder<ll_computer> d(f.prefix, with_order(3));
    d.adopt_prefix();
    events x;
    for (transition* t : f.net->transitions) x.push_back(extension<event>(t, {f.prefix.places[0]}));
    std::sort(x.begin(), x.end(), state_less);
    events bucket{x[0]};
    for (unsigned i = 1; i <= stored; ++i) {
      store(d, x[0], {x[i]});
      bucket.push_back(x[i]);
    }
    d.computers[0]->insert_into_queue(x[0]);
    EXPECT_EQ(bucket_of(d, x[0]), bucket);
    for (event* e : x) EXPECT_FALSE(e->is_cutoff());
    for (unsigned i = 1; i < x.size(); ++i) delete x[i];  // not queued
  }
}

TEST(CutoffDetection, AnEventThatReplacedAStoredOneAndIsThenCutOffLeavesTheBucket) {
  // Under McMillan's order the new event u (two events) lies between the stored e3 (three) and
  // e1 (one), all with the initial final state; e3 comes first in the bucket. u replaces e3 and
  // is then cut off by e1: it must not stay in the table.
  outline_fixture<ll_prefix> f({{{"p", 1}}, {{"t", {"p"}, {"p"}}, {"u", {"p"}, {"p"}}}});
  seq_unfolder<ll_computer> d(f.prefix, with_order(1));
  transition *t = f.net->transitions[0], *u = f.net->transitions[1];
  event* e1 = f.b.event(t, {f.prefix.places[0]});
  event* e2 = f.b.event(t, {e1->postset[0]});
  event* e3 = f.b.event(t, {e2->postset[0]});
  d.adopt_prefix();
  event* x = extension<event>(u, {e1->postset[0]});
  store(d, x, {e3, e1});
  ll_computer& pc = *d.computers[0];
  pc.insert_into_queue(x);
  EXPECT_EQ(bucket_of(d, x), events{e1});
  EXPECT_EQ(corr(e3), x);
  EXPECT_EQ(corr(x), e1);
  EXPECT_FALSE(e1->is_cutoff());
  EXPECT_EQ(pc.cutoffs_found, 2u);
}

TEST(CutoffDetection, AnEventThatReplacesSeveralStoredOnesStandsOnce) {
  // Under McMillan's order the new u (one event) is smaller than the stored e3 and e2 (three and
  // two), all with the initial final state: it replaces both and keeps one slot.
  outline_fixture<ll_prefix> f({{{"p", 1}}, {{"t", {"p"}, {"p"}}, {"u", {"p"}, {"p"}}}});
  seq_unfolder<ll_computer> d(f.prefix, with_order(1));
  transition *t = f.net->transitions[0], *u = f.net->transitions[1];
  event* e1 = f.b.event(t, {f.prefix.places[0]});
  event* e2 = f.b.event(t, {e1->postset[0]});
  event* e3 = f.b.event(t, {e2->postset[0]});
  d.adopt_prefix();
  event* x = extension<event>(u, {f.prefix.places[0]});
  store(d, x, {e3, e2});
  ll_computer& pc = *d.computers[0];
  pc.insert_into_queue(x);
  EXPECT_EQ(bucket_of(d, x), events{x});
  EXPECT_EQ(corr(e3), x);
  EXPECT_EQ(corr(e2), x);
  EXPECT_FALSE(x->is_cutoff());
  EXPECT_EQ(pc.cutoffs_found, 2u);
}

namespace {

// Three STGs with one output a and dummies:
//   loop:     p0 -a+-> q -d1-> q2 -d2-> q      (d2 repeats the state after a+, dummies between)
//   routes:   p0 -a+-> q,  p0 -a+/2-> r -d-> q (d repeats the state of the other a+)
//   shortcut: p0 -a+-> p1 -a--> p2,  p0 -d-> p2 (d reaches the state of a+ a- at once)
const char* const loop_g = ".outputs a\n.dummy d1 d2\n.graph\np0 a+\na+ q\nq d1\nd1 q2\nq2 d2\nd2 q\n"
                           ".marking { p0 }\n.end\n";
const char* const routes_g = ".outputs a\n.dummy d\n.graph\np0 a+ a+/2\na+ q\na+/2 r\nr d\nd q\n"
                             ".marking { p0 }\n.end\n";
const char* const shortcut_g = ".outputs a\n.dummy d\n.graph\np0 a+ d\na+ p1\np1 a-\na- p2\nd p2\n"
                               ".marking { p0 }\n.end\n";

struct stg_bench {
  std::unique_ptr<STGNet> net;
  std::unique_ptr<STGPrefix> prefix;
  std::unique_ptr<prefix_builder<STGPrefix>> b;
  std::unique_ptr<seq_unfolder<STG_PE_computer>> d;

  stg_bench(const char* text, unsigned order, int dummy_cutoffs) : net(stg_of_g_text(text)) {
    prefix = std::make_unique<STGPrefix>(net.get());
    b = std::make_unique<prefix_builder<STGPrefix>>(*prefix);
    b->initial_cut();
    seq_options o;
    o.order = order;
    o.dummy_cutoffs = dummy_cutoffs;
    d = std::make_unique<seq_unfolder<STG_PE_computer>>(*prefix, o);
  }
  ~stg_bench() { d.reset(); }
  STGtransition* t(const char* name) { return named(net->transitions, name); }
  STGcondition* on(STGevent* e) { return e ? e->postset[0] : prefix->places[0]; }
  STG_PE_computer& pc() { return *d->computers[0]; }
};

}  // namespace

TEST(CutoffDetection, DummyEventsStayCutoffsOnlyAfterDummiesAlone) {
  for (unsigned order = 1; order <= 4; ++order)
    for (int dummy_cutoffs : {0, 1}) {
      SCOPED_TRACE("order " + std::to_string(order) + ", dummy_cutoffs " + std::to_string(dummy_cutoffs));
      const bool rule = dummy_cutoffs == 0;
      {
        // a+ is stored; d2 comes after it and d1: the cut-off stands.
        stg_bench s(loop_g, order, dummy_cutoffs);
        ASSERT_TRUE(s.net);
        STGevent* ea = s.b->event(s.t("O.a+"), {s.on(nullptr)});
        STGevent* ed1 = s.b->event(s.t("d.d1"), {s.on(ea)});
        s.d->adopt_prefix();
        store(*s.d, ea, {ea});
        STGevent* x = extension<STGevent>(s.t("d.d2"), {s.on(ed1)});
        s.pc().insert_into_queue(x);
        EXPECT_EQ(corr(x), ea);
        EXPECT_EQ(bucket_of(*s.d, ea), std::vector<STGevent*>{ea});
      }
      {
        // The stored a+ does not lie in the dummy event's configuration: with the rule neither is
        // a cut-off and both are stored.
        stg_bench s(routes_g, order, dummy_cutoffs);
        ASSERT_TRUE(s.net);
        STGevent* e2 = s.b->event(s.t("O.a+/2"), {s.on(nullptr)});
        s.d->adopt_prefix();
        STGevent* xa = extension<STGevent>(s.t("O.a+"), {s.on(nullptr)});
        STGevent* xd = extension<STGevent>(s.t("d.d"), {s.on(e2)});
        s.pc().insert_into_queue(xa);
        s.pc().insert_into_queue(xd);
        EXPECT_FALSE(xa->is_cutoff());
        EXPECT_EQ(corr(xd), rule ? nullptr : xa);
        EXPECT_EQ(bucket_of(*s.d, xa).size(), rule ? 2u : 1u);
        EXPECT_EQ(s.pc().cutoffs_found, rule ? 0u : 1u);
      }
      {
        // The stored a- (two events) is larger than the new dummy d (one event), which does not
        // lie in its configuration: with the rule both stay as they were, the stored event in
        // its slot and no cut-off; without it a- is a cut-off of d.
        stg_bench s(shortcut_g, order, dummy_cutoffs);
        ASSERT_TRUE(s.net);
        STGevent* ea = s.b->event(s.t("O.a+"), {s.on(nullptr)});
        s.d->adopt_prefix();
        STGevent* xm = extension<STGevent>(s.t("O.a-"), {s.on(ea)});
        STGevent* xd = extension<STGevent>(s.t("d.d"), {s.on(nullptr)});
        s.pc().insert_into_queue(xm);
        s.pc().insert_into_queue(xd);
        EXPECT_FALSE(xd->is_cutoff());
        EXPECT_EQ(corr(xm), rule ? nullptr : xd);
        std::vector<STGevent*> bucket = bucket_of(*s.d, xd);
        EXPECT_EQ(bucket.size(), rule ? 2u : 1u);
        EXPECT_NE(std::find(bucket.begin(), bucket.end(), xd), bucket.end());
        EXPECT_EQ(std::find(bucket.begin(), bucket.end(), xm) != bucket.end(), rule);
        EXPECT_EQ(s.pc().cutoffs_found, rule ? 0u : 1u);
      }
    }
}
