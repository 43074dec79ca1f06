// The co-set search: on random prefixes, searches nested as the possible-extensions computer
// nests them (the past of a predecessor, of the new event, then chosen conditions level by
// level), with every mark checked against the brute-force oracle after each freezing and every
// mark and free count restored after each clearing; and by hand, one freezing of a small prefix
// and the growth of the mark arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/random_prefix.h"
#include "unfold/downclose_freeze.h"
#include "unfold/unfold_nets.h"

namespace {

// Three workers sharing one resource, each with a way round that leaves it alone:
//   w_i r* -> take_i -> h_i     h_i -> give_i -> w_i r     w_i -> idle_i -> s_i     s_i -> back_i -> w_i
net_outline resource_net() {
  net_outline n;
  n.places.push_back({"r", 1});
  for (std::string i : {"1", "2", "3"}) {
    n.places.push_back({"w" + i, 1});
    n.places.push_back({"h" + i, 0});
    n.places.push_back({"s" + i, 0});
    n.transitions.push_back({"take" + i, {"w" + i, "r"}, {"h" + i}});
    n.transitions.push_back({"give" + i, {"h" + i}, {"w" + i, "r"}});
    n.transitions.push_back({"idle" + i, {"w" + i}, {"s" + i}});
    n.transitions.push_back({"back" + i, {"s" + i}, {"w" + i}});
  }
  return n;
}

// Marks and free counts at one moment, over the nodes of the prefix.
struct snapshot {
  std::vector<int16_t> events, conditions;
  std::vector<unsigned> free;
  bool operator==(const snapshot&) const = default;
};

template <class P>
class search_check {
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;

 public:
  search_check(const P& p, std::mt19937& r, unsigned depth)
      : prefix(p), o(plain_of(p)), rng(r), max_depth(depth), f(&p, nullptr) {}

  // A search for the possible extensions of e, an event whose postset nothing consumes: the past
  // of its newest predecessor at level 1, its own at level 2, chosen conditions above.
  void run(E* e) {
    SCOPED_TRACE("new event " + e->get_name());
    new_event = e;
    f.SET_LA();  // the marks of the search before are gone
    seeds.clear();
    chosen.clear();
    check(false);
    f.level = 1;
    if (E* p = newest_predecessor(e)) {
      f.handle_ev_dep1(p);
      seeds.push_back(p);
    }
    check(false);
    const snapshot level1 = take();
    f.level = 2;
    f.handle_ev_dep1(e);
    seeds.push_back(e);
    check(true);
    explore(2);
    f.level = 2;
    f.clear_ev_dep1(e);
    EXPECT_TRUE(take() == level1) << "level 2 not undone";
  }

 private:
  // Chooses up to two free conditions at the next level, each in turn, as the search does.
  void explore(int16_t level) {
    if (chosen.size() >= max_depth) return;
    std::vector<C*> free;
    for (C* c : prefix.places)
      if (f.mark_of(c) == 0 && !in_new_postset(c)) free.push_back(c);
    std::shuffle(free.begin(), free.end(), rng);
    if (free.size() > 2) free.resize(2);
    for (C* x : free) {
      SCOPED_TRACE("choosing " + x->get_name() + " at level " + std::to_string(level + 1));
      const snapshot before = take();
      f.level = int16_t(level + 1);
      const bool conditions_first = rng() % 2;
      if (conditions_first) freeze_condition(x);
      if (E* g = x->pre_event) f.handle_ev_dep1(g);
      if (!conditions_first) freeze_condition(x);
      chosen.push_back(x);
      if (x->pre_event) seeds.push_back(x->pre_event);
      check(true);
      explore(int16_t(level + 1));
      f.level = int16_t(level + 1);
      if (E* g = x->pre_event) f.clear_ev_dep1(g);
      f.cond_stack.append(x);
      f.clear_cond_conf();
      chosen.pop_back();
      if (x->pre_event) seeds.pop_back();
      EXPECT_TRUE(take() == before) << "level " << level + 1 << " not undone";
    }
  }

  void freeze_condition(C* x) {
    f.cond_stack.append(x);
    f.handle_cond_conf();
  }

  // Every mark against the oracle: positive exactly on the frozen pasts and the conditions they
  // consume; negative on what is in conflict with them or after a chosen condition; the free
  // counts count the rest. With the new event frozen, the free conditions outside its postset are
  // exactly those that make a co-set with its postset and the chosen conditions.
  void check(bool with_new_event) {
    event_set past;
    for (E* s : seeds) past.insert(s->number);
    past = o.closure(past);
    condition_set picked;
    for (C* x : chosen) picked.insert(x->number);
    std::vector<int> sign(prefix.transitions.size() + 1, 0);
    for (E* g : prefix.transitions) {
      const unsigned n = g->number;
      if (past.count(n)) {
        sign[n] = 1;
      } else {
        event_set joint = o.local_configuration(n);
        bool after_chosen = false;
        for (unsigned h : joint)
          for (unsigned c : o.prefix().events[h].pre) after_chosen |= picked.count(c) > 0;
        joint.insert(past.begin(), past.end());
        if (after_chosen || !o.is_configuration(joint)) sign[n] = -1;
      }
      EXPECT_EQ(signum(f.mark_of(g)), sign[n]) << g->get_name();
    }
    std::vector<unsigned> free(prefix.original_net->places.size(), 0);
    for (C* c : prefix.places) {
      int want = 0;
      for (unsigned h : o.consumers(c->number))
        if (past.count(h)) want = 1;
      if (!want && (picked.count(c->number) || (c->pre_event && sign[c->pre_event->number] < 0))) want = -1;
      EXPECT_EQ(signum(f.mark_of(c)), want) << c->get_name();
      if (!f.mark_of(c)) ++free[c->label->number - 1];
      if (!with_new_event) continue;
      if (in_new_postset(c)) {
        EXPECT_EQ(f.mark_of(c), 0) << c->get_name() << " of the new event's postset";
        continue;
      }
      condition_set s = picked;
      for (C* d : new_event->postset) s.insert(d->number);
      s.insert(c->number);
      const bool candidate = !picked.count(c->number) && o.is_coset(s);
      EXPECT_EQ(f.mark_of(c) == 0, candidate) << c->get_name();
    }
    EXPECT_EQ(std::vector<unsigned>(f.free_counts.begin(), f.free_counts.end()), free);
  }

  snapshot take() const {
    return {std::vector<int16_t>(f.ev_marks.begin(), f.ev_marks.begin() + prefix.transitions.size()),
            std::vector<int16_t>(f.cond_marks.begin(), f.cond_marks.begin() + prefix.places.size()),
            std::vector<unsigned>(f.free_counts.begin(), f.free_counts.end())};
  }

  bool in_new_postset(const C* c) const { return c->pre_event && c->pre_event == new_event; }
  static int signum(int16_t m) { return (m > 0) - (m < 0); }
  static E* newest_predecessor(E* e) {
    E* p = nullptr;
    for (C* c : e->preset)
      if (c->pre_event && (!p || c->pre_event->number > p->number)) p = c->pre_event;
    return p;
  }

  const P& prefix;
  prefix_oracle o;
  std::mt19937& rng;
  const unsigned max_depth;
  downclose_freeze<P> f;
  E* new_event = nullptr;
  std::vector<E*> seeds;  // the events whose pasts are frozen
  std::vector<C*> chosen;
};

// Searches from up to three events with a postset that nothing consumes (as the unfolder's new
// events are), while the prefix is being built and after the virtual initial event is gone.
template <class P>
void check_random_searches(const net_outline& outline, unsigned seeds) {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    outline_fixture<P> fx(outline);
    std::mt19937 rng(seed);
    grow_random_prefix(fx.b, rng, {18, 10, 30});
    for (bool built : {false, true}) {
      if (built) fx.b.finish();
      SCOPED_TRACE(built ? "built" : "building");
      std::vector<typename P::EVENT*> last;
      for (auto* e : fx.prefix.transitions) {
        bool maximal = e->label && !e->postset.empty();
        for (auto* c : e->postset) maximal &= c->postset.empty();
        if (maximal) last.push_back(e);
      }
      std::shuffle(last.begin(), last.end(), rng);
      if (last.size() > 3) last.resize(3);
      search_check<P> check(fx.prefix, rng, 3);
      for (auto* e : last) check.run(e);
    }
  }
}

}  // namespace

TEST(CosetSearch, FreeConditionsAreTheCosetCandidatesAndClearingRestores) {
  check_random_searches<ll_prefix>(choice_net(), 4);
  check_random_searches<ll_prefix>(mutex_net(), 4);
  check_random_searches<ll_prefix>(resource_net(), 5);
  check_random_searches<STGPrefix>(resource_net(), 1);
  check_random_searches<HLPrefix>(mutex_net(), 1);
}

// The prefix while being built (v the virtual initial event):
//   e1 = t1(a) -> c d     e2 = t2(a), competing with e1, -> c     e3 = t3(b) -> e
//   e4 = t4(c of e2, e of e3) -> a b     e5 = t5(d of e1)
TEST(CosetSearch, FreezingThePastOfAnEventOnInitialConditions) {
  choice_fixture fx;
  event* e1 = fx.b.event(fx.t1, {fx.ca});
  event* e2 = fx.b.event(fx.t2, {fx.ca});
  event* e3 = fx.b.event(fx.t3, {fx.cb});
  fx.b.event(fx.t4, {fx.b.post(e2, "c"), fx.b.post(e3, "e")});
  event* e5 = fx.b.event(fx.t5, {fx.b.post(e1, "d")});
  downclose_freeze<ll_prefix> f(&fx.prefix, nullptr);
  EXPECT_TRUE(f.owns_place_counts);
  // a: initial, of e4; b: initial, of e4; c: of e1, of e2; d: of e1; e: of e3.
  EXPECT_EQ(std::vector<unsigned>(f.place_counts->begin(), f.place_counts->end()),
            (std::vector<unsigned>{2, 2, 2, 1, 1}));
  f.SET_LA();
  f.level = 1;
  auto marks = [&]() {
    std::vector<int> m;
    for (event* e : fx.prefix.transitions) m.push_back(f.mark_of(e));
    for (condition* c : fx.prefix.places) m.push_back(f.mark_of(c));
    for (unsigned n : f.free_counts) m.push_back(int(n));
    return m;
  };
  // Events v e1..e5; conditions a b, c d of e1, c of e2, e of e3, a b of e4; free a b c d e.
  const std::vector<int> past_of_e1 = {1, 1, -1, 0, -1, 0, 1, 0, 0, 0, -1, 0, -1, -1, 0, 1, 1, 1, 1};
  f.handle_ev_dep1(e1);
  EXPECT_EQ(marks(), past_of_e1);
  f.handle_ev_dep1(e1);  // frozen nodes stop the walk
  EXPECT_EQ(marks(), past_of_e1);

  // e5's past holds e1's, frozen at level 1: level 2 adds e5 alone, and clearing it takes
  // nothing of level 1.
  f.level = 2;
  f.handle_ev_dep1(e5);
  std::vector<int> with_e5 = past_of_e1;
  with_e5[5] = 2;
  with_e5[9] = 2;
  with_e5[17] = 0;  // no d left free
  EXPECT_EQ(marks(), with_e5);
  f.clear_ev_dep1(e5);
  EXPECT_EQ(marks(), past_of_e1);
  f.level = 1;
  f.clear_ev_dep1(e1);
  const std::vector<int> cleared = marks();
  EXPECT_EQ(std::vector<int>(cleared.begin(), cleared.end() - 5), std::vector<int>(14, 0));
  EXPECT_EQ(std::vector<unsigned>(f.free_counts.begin(), f.free_counts.end()),
            std::vector<unsigned>(f.place_counts->begin(), f.place_counts->end()));
}

// The mark arrays start with 1024 entries and double until they cover the prefix; the place
// counts handed in stay the caller's and are read afresh by every SET_LA.
TEST(CosetSearch, MarksGrowByDoublingAndSetLaStartsAfresh) {
  ll_fixture fx;
  place* a = fx.p("a", 1);
  transition* t = fx.t("t", {a}, {a});
  condition* c = fx.b.initial(a);
  dyn_arr<unsigned> counts;
  counts.append(1);
  {
    downclose_freeze<ll_prefix> f(&fx.prefix, &counts);
    EXPECT_FALSE(f.owns_place_counts);
    f.SET_LA();
    EXPECT_EQ(f.ev_marks.size(), 1024u);
    EXPECT_EQ(f.cond_marks.size(), 1024u);
    for (unsigned i = 0; i < 1024; ++i) {  // a run of 1024 events after the virtual one
      event* e = fx.b.event(t, {c});
      c = e->postset[0];
    }
    counts[0] = fx.prefix.places.size();
    f.level = 1;
    f.handle_ev_dep1(fx.prefix.transitions[1]);  // stale marks from a search on the old prefix
    f.SET_LA();
    EXPECT_EQ(fx.prefix.transitions.size(), 1025u);
    EXPECT_EQ(f.ev_marks.size(), 2048u);
    EXPECT_EQ(f.cond_marks.size(), 2048u);
    for (int16_t m : f.ev_marks) EXPECT_EQ(m, 0);
    for (int16_t m : f.cond_marks) EXPECT_EQ(m, 0);
    EXPECT_EQ(f.free_counts[0], 1025u);
    f.level = 1;
    f.handle_ev_dep1(fx.prefix.transitions.last());  // the whole run
    EXPECT_EQ(f.free_counts[0], 1u);
    EXPECT_EQ(f.mark_of(c), 0);
  }
  EXPECT_EQ(counts[0], 1025u);  // not freed, not changed
}

namespace {

// The level-1 search kept from call to call against one made afresh, on a prefix that grows
// between calls (and loses its virtual initial event at the end): the past of a random event,
// the conditions above a random bound that nothing in that past consumes, and the postsets of a
// few unconsumed events below the bound, as the computer freezes them for a group.
template <class P>
void check_standing_searches(const net_outline& outline, unsigned seeds) {
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    outline_fixture<P> fx(outline);
    std::mt19937 rng(seed);
    dyn_arr<unsigned> counts;
    counts.extend(fx.prefix.original_net->places.size());
    downclose_freeze<P> kept(&fx.prefix, &counts);
    for (unsigned stage = 0; stage < 7; ++stage) {
      if (stage < 6)
        grow_random_prefix(fx.b, rng, {4, 10, 30});
      else
        fx.b.finish();
      for (unsigned& n : counts) n = 0;
      for (const C* c : fx.prefix.places) ++counts[c->label->number - 1];
      for (unsigned call = 0; call < 4; ++call) {
        SCOPED_TRACE("stage " + std::to_string(stage) + ", call " + std::to_string(call));
        const auto& events = fx.prefix.transitions;
        E* b = rng() % 5 ? events[rng() % events.size()] : nullptr;
        // The bound lies above every condition of b's past.
        prefix_oracle o(plain_of(fx.prefix));
        unsigned least = 0;
        if (b)
          for (unsigned h : o.closure({b->number}))
            for (unsigned c : o.prefix().events[h].pre) least = std::max(least, c);
        const unsigned m = fx.prefix.places.size();
        const unsigned last = least + unsigned(rng() % (m - least + 1));
        std::vector<E*> late;
        for (E* e : events) {
          bool unconsumed = !e->postset.empty() && e->postset.last()->number <= last;
          for (C* c : e->postset) unconsumed &= c->postset.empty();
          if (unconsumed && rng() % 3 == 0) late.push_back(e);
        }
        kept.standing_search(b, last);
        for (E* e : late) kept.freeze_at_level1(e->postset);

        downclose_freeze<P> fresh(&fx.prefix, nullptr);
        fresh.SET_LA();
        fresh.level = 1;
        if (b) fresh.handle_ev_dep1(b);
        for (unsigned n = last; n < m; ++n) fresh.cond_stack.append(fx.prefix.places[n]);
        fresh.handle_cond_conf();
        for (E* e : late) {
          fresh.cond_stack.append(e->postset);
          fresh.handle_cond_conf();
        }
        for (E* e : events) ASSERT_EQ(kept.mark_of(e), fresh.mark_of(e)) << e->get_name();
        for (C* c : fx.prefix.places) ASSERT_EQ(kept.mark_of(c), fresh.mark_of(c)) << c->get_name();
        ASSERT_EQ(std::vector<unsigned>(kept.free_counts.begin(), kept.free_counts.end()),
                  std::vector<unsigned>(fresh.free_counts.begin(), fresh.free_counts.end()));
      }
    }
  }
}

}  // namespace

TEST(CosetSearch, KeptLevelOneSearchEqualsAFreshOne) {
  check_standing_searches<ll_prefix>(choice_net(), 6);
  check_standing_searches<ll_prefix>(mutex_net(), 6);
  check_standing_searches<ll_prefix>(resource_net(), 8);
  check_standing_searches<HLPrefix>(mutex_net(), 2);
}
