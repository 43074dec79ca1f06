// Local configurations against the brute-force oracle on random prefixes being built (one
// object reused for every event, also once the prefix outgrows its first marks), and by hand:
// the virtual event, possible extensions, cuts, place histories, Foata levels, the Parikh
// vector text and the unsafety report.
#include "unfold/local_conf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "netio/hl/hl_net_builder.h"
#include "support/proc.h"
#include "support/random_prefix.h"
#include "support/written_text.h"
#include "unfold/final_state.h"
#include "unfold/unfold_nets.h"

namespace {

template <class E>
event_set set_of(const dyn_arr<E*>& events) {
  event_set s;
  for (E* e : events) s.insert(e->number);
  return s;
}

template <class E>
bool label_sorted(const dyn_arr<E*>& events) {
  for (unsigned i = 1; i < events.size(); ++i)
    if (events[i]->cmp_labels_less(events[i - 1])) return false;
  return true;
}

// Everything a local-configuration object derives, for one configuration it holds, against the
// oracle; conf is the configuration the object should hold (virtual event left out).
template <class P>
void check_derived(TLocal_conf<P>& lc, const prefix_oracle& o, const event_set& conf) {
  typedef typename P::EVENT E;
  EXPECT_EQ(set_of(lc), conf);
  EXPECT_EQ(lc.size(), conf.size());

  // The cut: as the oracle's, the virtual event counted in for the initial conditions.
  event_set with_virtual = conf;
  with_virtual.insert(1);
  condition_set cut;
  for (auto* c : lc.compute_partial_cut()) cut.insert(c->number);
  EXPECT_EQ(cut, o.cut(with_virtual));
  EXPECT_EQ(lc.cut.size(), cut.size());
  EXPECT_EQ(set_of(lc), conf);

  // Histories: the events touching each place, each once, and in a configuration each causally
  // after the one before.
  dyn_arr<dyn_arr<E*>*> histories;
  lc.compute_place_projections(histories);
  const auto& net = *lc.prefix->original_net;
  ASSERT_EQ(histories.size(), net.places.size());
  for (unsigned p = 0; p < histories.size(); ++p) {
    event_set touching;
    for (unsigned e : conf) {
      auto* t = lc.prefix->transitions[e - 1]->label;
      for (auto* q : t->preset) touching.insert(q->number == p + 1 ? e : 0);
      for (auto* q : t->postset) touching.insert(q->number == p + 1 ? e : 0);
    }
    touching.erase(0);
    const dyn_arr<E*>& h = *histories[p];
    EXPECT_EQ(set_of(h), touching) << "place " << p + 1;
    EXPECT_EQ(h.size(), touching.size());
    if (!o.is_configuration(with_virtual)) continue;  // events in conflict share places freely
    for (unsigned i = 1; i < h.size(); ++i) EXPECT_TRUE(o.precedes(h[i - 1]->number, h[i]->number));
  }
  for (auto* l : histories) delete l;

  // Foata levels, level 1 first, each level in list order.
  dyn_arr<E*> events;
  dyn_arr<unsigned> depths;
  lc.compute_ev_depths(events, depths);
  std::map<unsigned, unsigned> want = o.foata_levels(conf);
  ASSERT_EQ(events.size(), lc.size());
  ASSERT_EQ(depths.size(), lc.size());
  auto position = [&](const E* e) { return std::find(lc.begin(), lc.end(), e) - lc.begin(); };
  for (unsigned i = 0; i < events.size(); ++i) {
    EXPECT_EQ(depths[i], want[events[i]->number]) << events[i]->get_name();
    if (i == 0) continue;
    EXPECT_LE(depths[i - 1], depths[i]);
    if (depths[i - 1] == depths[i]) {
      EXPECT_LT(position(events[i - 1]), position(events[i]));
    }
  }
  EXPECT_EQ(set_of(events), conf);
}

// compute, compute_transition_vector and downclose with one object for the whole prefix.
template <class P>
void check_local_configurations(const P& prefix, TLocal_conf<P>& lc, std::mt19937& rng) {
  typedef typename P::EVENT E;
  prefix_oracle o(plain_of(prefix));
  for (E* e : prefix.transitions) {
    SCOPED_TRACE(e->get_name());
    event_set want = o.local_configuration(e->number);
    want.erase(1);
    e->lc_size = 12345;
    lc.compute(e);
    EXPECT_TRUE(label_sorted(lc));
    EXPECT_EQ(e->lc_size, want.size());
    check_derived(lc, o, want);
    lc.clear();
    lc.compute_transition_vector(e);
    EXPECT_EQ(set_of(lc), want);
    EXPECT_EQ(lc.size(), want.size());
  }
  for (int round = 0; round < 10; ++round) {
    lc.clear();
    event_set given;
    for (unsigned k = 1 + rng() % 4; k > 0; --k) {
      E* e = prefix.transitions[1 + rng() % (prefix.transitions.size() - 1)];
      if (given.insert(e->number).second) lc.append(e);
    }
    event_set want = o.closure(given);
    want.erase(1);
    lc.downclose();
    EXPECT_TRUE(label_sorted(lc));
    check_derived(lc, o, want);
  }
}

template <class P>
void check_random_prefixes(const net_outline& outline, unsigned seeds, unsigned events) {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    outline_fixture<P> f(outline);
    TLocal_conf<P> lc(&f.prefix, 3);
    std::mt19937 rng(seed);
    grow_random_prefix(f.b, rng, {events / 3, 10, 50});
    check_local_configurations(f.prefix, lc, rng);
    grow_random_prefix(f.b, rng, {events - events / 3, 10, 50});
    check_local_configurations(f.prefix, lc, rng);
  }
}

}  // namespace

TEST(LocalConf, AgreesWithTheOracleOnRandomPrefixes) {
  check_random_prefixes<ll_prefix>(choice_net(), 6, 24);
  check_random_prefixes<ll_prefix>(mutex_net(), 6, 24);
  check_random_prefixes<STGPrefix>(mutex_net(), 2, 24);
  check_random_prefixes<HLPrefix>(choice_net(), 2, 24);
}

// A configuration made in the walk's order and sorted on demand is the list compute makes, in
// the same order; its final state is the same before it is sorted, and the adequate orders sort
// it themselves before they compare.
template <class P, class FS>
void check_unordered_configurations(const net_outline& outline, unsigned seeds) {
  typedef typename P::EVENT E;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    outline_fixture<P> f(outline);
    std::mt19937 rng(seed);
    grow_random_prefix(f.b, rng, {30, 10, 50});
    TLocal_conf<P> sorted(&f.prefix, 3), later(&f.prefix, 3), other(&f.prefix, 3), other_later(&f.prefix, 3);
    FS state_sorted(&f.prefix), state_later(&f.prefix);
    for (E* e : f.prefix.transitions) {
      SCOPED_TRACE(e->get_name());
      sorted.compute(e);
      later.compute_unordered(e);
      EXPECT_EQ(e->lc_size, sorted.size());
      EXPECT_EQ(set_of(later), set_of(sorted));
      state_sorted.compute(sorted);
      state_later.compute(later);
      EXPECT_EQ(state_later.compare_states(state_sorted), 0);
      EXPECT_EQ(state_later.compute_hash_code(), state_sorted.compute_hash_code());
      for (unsigned k = 0; k < 3; ++k) {
        E* g = f.prefix.transitions[rng() % f.prefix.transitions.size()];
        if (g == e) continue;  // equal configurations under a total order end the process
        other.compute(g);
        other_later.compute_unordered(g);
        EXPECT_EQ(other_later.compare_configurations(later), other.compare_configurations(sorted)) << g->get_name();
      }
      later.put_in_label_order();
      EXPECT_TRUE(std::equal(later.begin(), later.end(), sorted.begin(), sorted.end()));
    }
  }
}

TEST(LocalConf, UnorderedConfigurationsSortOnDemand) {
  check_unordered_configurations<ll_prefix, Final_State_LL_safe<ll_prefix>>(choice_net(), 4);
  check_unordered_configurations<ll_prefix, Final_State_LL_safe<ll_prefix>>(mutex_net(), 4);
  check_unordered_configurations<STGPrefix, Final_State_STG_safe<STGPrefix>>(mutex_net(), 2);
}

TEST(LocalConf, PrefixesBeyondTheFirstMarks) {
  // A run of more than 80 events and 100 conditions: an object made for the run's start grows
  // its marks and agrees with a fresh one and with the oracle.
  outline_fixture<ll_prefix> f(mutex_net());
  TLocal_conf<ll_prefix> reused(&f.prefix, 3);
  std::mt19937 rng(7);
  grow_random_run(f.b, rng, 10);
  check_local_configurations(f.prefix, reused, rng);
  grow_random_run(f.b, rng, 90);
  ASSERT_GT(f.prefix.transitions.size(), 90u);
  ASSERT_GT(f.prefix.places.size(), 100u);
  check_local_configurations(f.prefix, reused, rng);
  EXPECT_GE(reused.ev_marks.size(), f.prefix.transitions.size());
  EXPECT_GE(reused.cond_marks.size(), f.prefix.places.size());
  unsigned deepest = 0;
  for (event* e : f.prefix.transitions) {
    TLocal_conf<ll_prefix> fresh(&f.prefix, 3);
    reused.compute(e);
    fresh.compute(e);
    EXPECT_EQ(set_of(reused), set_of(fresh));
    dyn_arr<event*> a, b;
    dyn_arr<unsigned> da, db;
    reused.compute_ev_depths(a, da);
    fresh.compute_ev_depths(b, db);
    EXPECT_EQ(set_of(a), set_of(b));
    EXPECT_EQ(std::vector<unsigned>(da.begin(), da.end()), std::vector<unsigned>(db.begin(), db.end()));
    if (!db.empty()) deepest = std::max(deepest, db.last());
  }
  EXPECT_GT(deepest, 20u);
}

TEST(LocalConf, VirtualEventExtensionsAndCuts) {
  choice_fixture f;
  TLocal_conf<ll_prefix> lc(&f.prefix, 3);
  EXPECT_EQ(lc.ev_marks.size(), 80u);
  EXPECT_EQ(lc.cond_marks.size(), 100u);
  EXPECT_EQ(lc.order, 3u);
  EXPECT_EQ(lc.SetIncl + lc.McM + lc.SL + lc.ERV + lc.SAT, 0u);

  // The virtual event's configuration is empty; its cut is the initial cut.
  f.b.virtual_event->lc_size = 9;
  lc.compute(f.b.virtual_event);
  EXPECT_TRUE(lc.empty());
  EXPECT_EQ(f.b.virtual_event->lc_size, 0u);
  dyn_arr<condition*>& cut = lc.compute_partial_cut();
  EXPECT_EQ(&cut, &lc.cut);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0], f.ca);
  EXPECT_EQ(cut[1], f.cb);

  // Preset conditions all initial: the event alone.
  event* e2 = f.b.event(f.t1, {f.ca});
  event* e3 = f.b.event(f.t3, {f.cb});
  lc.compute(e2);
  EXPECT_EQ(set_of(lc), (event_set{2}));
  EXPECT_EQ(e2->lc_size, 1u);

  // A possible extension, numbered 0 and not yet in the prefix, with no conditions of its own:
  // its configuration holds it, its cut lacks what it would produce.
  event ext(0, f.t4);
  ext.preset.append(f.b.post(e2, "c"));
  ext.preset.append(f.b.post(e3, "e"));
  lc.compute(&ext);
  EXPECT_EQ(lc.size(), 3u);
  EXPECT_EQ(ext.lc_size, 3u);
  EXPECT_EQ(lc[2], &ext);  // label order: t1, t3, t4
  lc.compute_partial_cut();
  ASSERT_EQ(lc.cut.size(), 1u);
  EXPECT_EQ(lc.cut[0], f.b.post(e2, "d"));
  dyn_arr<event*> events;
  dyn_arr<unsigned> depths;
  lc.compute_ev_depths(events, depths);
  EXPECT_EQ(events.last(), &ext);
  EXPECT_EQ(depths.last(), 2u);
}

TEST(LocalConf, FoataLevelsPlaceHistoriesAndParikhText) {
  // e2 < e3 with e4 concurrent to both: levels 1, 1, 2 with e3 last.
  ll_fixture f;
  place *p = f.p("p", 1), *q = f.p("q"), *r = f.p("r", 1), *s = f.p("s");
  transition* loop = f.t("loop", {p}, {p, q});
  transition* use = f.t("use", {q}, {});
  transition* side = f.t("side", {r}, {s});
  condition* cp = f.b.initial(p);
  condition* cr = f.b.initial(r);
  event* e2 = f.b.event(loop, {cp});
  event* e3 = f.b.event(use, {f.b.post(e2, "q")});
  event* e4 = f.b.event(side, {cr});
  TLocal_conf<ll_prefix> lc(&f.prefix, 3);
  lc.append(e2);
  lc.append(e3);
  lc.append(e4);
  lc.downclose();
  dyn_arr<event*> events;
  dyn_arr<unsigned> depths;
  lc.compute_ev_depths(events, depths);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], e2);
  EXPECT_EQ(events[1], e4);
  EXPECT_EQ(events[2], e3);
  EXPECT_EQ(std::vector<unsigned>(depths.begin(), depths.end()), (std::vector<unsigned>{1, 1, 2}));

  // A place both consumed and produced by one transition lists its event once.
  dyn_arr<dyn_arr<event*>*> h;
  h.append(new dyn_arr<event*>);  // deleted by the call
  lc.compute_place_projections(h);
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[0]->size(), 1u);
  EXPECT_EQ((*h[1])[0], e2);
  EXPECT_EQ((*h[1])[1], e3);
  for (auto* l : h) delete l;

  // Three occurrences of transition 5 and one of transition 7, listed out of order.
  ll_fixture g;
  transition* t[8];
  for (unsigned i = 1; i <= 7; ++i) t[i] = g.t("t" + std::to_string(i), {}, {});
  TLocal_conf<ll_prefix> fi(&g.prefix, 3);
  event *x7 = g.b.event(t[7], {}), *x5a = g.b.event(t[5], {}), *x5b = g.b.event(t[5], {}), *x5c = g.b.event(t[5], {});
  for (event* e : {x5a, x7, x5b, x5c}) fi.append(e);
  EXPECT_EQ(written_text([&](FILE* out) { fi.print_fi(out); }), " 3t5 1t7");
  fi.clear();
  EXPECT_EQ(written_text([&](FILE* out) { fi.print_fi(out); }), "");
}

namespace {

// The unsafe net a* -> t1 -> p, b* -> t2 -> p, p -> t3: two tokens on p once t1 and t2 have
// fired. e2 = t1, e3 = t2, e4 = t3 on e2's p, e5 = t3 on e3's p.
struct unsafe_fixture : ll_fixture {
  event *e2, *e3, *e4, *e5;
  unsafe_fixture() {
    place *a = p("a", 1), *b_ = p("b", 1), *pl = p("p");
    transition* t1 = t("t1", {a}, {pl});
    transition* t2 = t("t2", {b_}, {pl});
    transition* t3 = t("t3", {pl}, {});
    condition* ca = b.initial(a);
    condition* cb = b.initial(b_);
    e2 = b.event(t1, {ca});
    e3 = b.event(t2, {cb});
    e4 = b.event(t3, {b.post(e2, "p")});
    e5 = b.event(t3, {b.post(e3, "p")});
  }
};

// What report_unsafety of the two configurations writes, and the error level it leaves.
template <class P>
proc_result unsafety_report(TLocal_conf<P>& x, TLocal_conf<P>& y) {
  return run_in_child([&] {
    x.report_unsafety(y);
    return int(error_level(0));
  });
}

}  // namespace

TEST(LocalConf, ReportUnsafety) {
  unsafe_fixture f;
  TLocal_conf<ll_prefix> x(&f.prefix, 3), y(&f.prefix, 3);
  struct row {
    std::vector<event*> a, b;
    std::string place, trace;
  };
  const row rows[] = {
      // Equal Parikh vectors and levels; t3 consumes the one or the other token of p.
      {{f.e4, f.e3}, {f.e5, f.e2}, "p", "t1,t2"},
      // No condition of one place at the first difference: the trace leads to the two events.
      {{f.e2}, {f.e3}, "", "t1,t2"},
      // The same configuration twice: no difference, the trace is the configuration.
      {{f.e4, f.e3}, {f.e4, f.e3}, "", "t1,t2,t3"},
  };
  for (const row& r : rows) {
    x.clear();
    y.clear();
    for (event* e : r.a) x.append(e);
    for (event* e : r.b) y.append(e);
    x.downclose();
    y.downclose();
    proc_result res = unsafety_report(x, y);
    EXPECT_EQ(res.status, 2);
    EXPECT_EQ(res.err, "\nError: the net is not safe: place " + r.place + "\ntrace: " + r.trace + "\n");
  }

  // High-level conditions of two places with the same colour do not name a place.
  HLNet net;
  HLplace *a = add_hl_place(net, "a"), *b = add_hl_place(net, "b");
  HLtransition* t1 = add_hl_transition(net, "t1", {{a, "x"}}, {});
  HLtransition* t2 = add_hl_transition(net, "t2", {{b, "x"}}, {});
  HLPrefix hp(&net);
  prefix_builder<HLPrefix> hb(hp);
  HLevent* h1 = hb.event(t1, {hb.initial(a)});
  HLevent* h2 = hb.event(t2, {hb.initial(b)});
  TLocal_conf<HLPrefix> hx(&hp, 3), hy(&hp, 3);
  hx.compute(h1);
  hy.compute(h2);
  proc_result res = unsafety_report(hx, hy);
  EXPECT_EQ(res.status, 2);
  EXPECT_EQ(res.err, "\nError: the net is not safe: place \ntrace: t1,t2\n");
}
