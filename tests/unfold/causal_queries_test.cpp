// The causal queries of prefixes against the brute-force oracle on random prefixes of small nets
// (with choices, concurrency and cut-offs, during building and after it), and the cases worth
// seeing by hand: closures, local configurations, environments, maximal and minimal events,
// the local-configuration walk and the instance lists of merged processes.
#include <gtest/gtest.h>

#include <random>

#include "support/random_prefix.h"
#include "unfold/unfold_nets.h"

namespace {

template <class E>
std::vector<unsigned> numbers(const dyn_arr<E*>& events) {
  std::vector<unsigned> v;
  for (E* e : events) v.push_back(e->number);
  return v;
}
std::vector<unsigned> numbers(const event_set& s) { return std::vector<unsigned>(s.begin(), s.end()); }

// The events of P with the numbers in s, in the order of s.
template <class P>
dyn_arr<typename P::EVENT*> events_of(const P& prefix, const std::vector<unsigned>& s) {
  dyn_arr<typename P::EVENT*> out;
  for (unsigned n : s) out.append(prefix.transitions[n - 1]);
  return out;
}

// The members of a bit array by number (bit plus one).
std::vector<unsigned> members(const BitArray& bits) {
  std::vector<unsigned> v;
  for (unsigned k = 0; k < bits.size(); ++k)
    if (bits.test(k)) v.push_back(k + 1);
  return v;
}

// Every query on every event of the prefix, and on random sets of its events, against the
// oracle.
template <class P>
void check_against_oracle(const P& prefix, std::mt19937& rng, const std::string& where) {
  typedef typename P::EVENT E;
  SCOPED_TRACE(where);
  prefix_oracle o(plain_of(prefix));
  const unsigned n = prefix.transitions.size();
  ASSERT_GT(n, 0u);
  auto random_events = [&](unsigned most) {
    std::vector<unsigned> s;
    for (unsigned k = rng() % (most + 1); k > 0; --k) s.push_back(1 + rng() % n);  // repeats allowed
    return s;
  };
  for (E* e : prefix.transitions) {
    SCOPED_TRACE(e->get_name());
    dyn_arr<E*> lc;
    BitArray bits;
    prefix.compute_local_conf(e, lc, bits);
    EXPECT_EQ(numbers(lc), numbers(o.local_configuration(e->number)));
    EXPECT_EQ(members(bits), numbers(lc));

    std::vector<unsigned> t = random_events(4);
    event_set transparent(t.begin(), t.end());
    BitArray tbits(n);
    for (unsigned k : transparent) tbits.set(k - 1);
    for (bool with_transparent : {false, true}) {
      const event_set none;
      const event_set& f = with_transparent ? transparent : none;
      const BitArray* fb = with_transparent ? &tbits : nullptr;
      dyn_arr<E*> req, exc, over_req, over_exc;
      prefix.compute_event_environment(e, fb, req, exc);
      prefix_oracle::environment want = o.event_environment(e->number, f);
      EXPECT_EQ(numbers(req), numbers(want.required)) << with_transparent;
      EXPECT_EQ(numbers(exc), numbers(want.excluded)) << with_transparent;
      prefix.compute_event_environment_overapproximation(e, fb, over_req, over_exc);
      prefix_oracle::environment over = o.event_environment_over(e->number, f);
      EXPECT_EQ(numbers(over_req), numbers(over.required)) << with_transparent;
      EXPECT_EQ(numbers(over_exc), numbers(over.excluded)) << with_transparent;
      EXPECT_TRUE(
          std::includes(over.required.begin(), over.required.end(), want.required.begin(), want.required.end()));
    }
  }
  for (int round = 0; round < 12; ++round) {
    std::vector<unsigned> s = random_events(5);
    event_set set(s.begin(), s.end());
    dyn_arr<E*> in = events_of(prefix, s), out;
    BitArray bits;
    dyn_arr<E*> closed(in);
    prefix.downclose(closed, bits);
    EXPECT_EQ(numbers(closed), numbers(o.closure(set)));
    EXPECT_EQ(members(bits), numbers(closed));
    prefix.select_max(in, out);
    EXPECT_EQ(numbers(out), numbers(o.maximal(set)));
    prefix.select_min(in, out);
    EXPECT_EQ(numbers(out), numbers(o.minimal(set)));
  }
}

// The walk of lc_iterator: every event once, the configuration [current] with its Parikh vector
// at every step, extended (not rebuilt) when the walk moves to a consumer of the last event.
template <class P>
void check_lc_iterator(const P& prefix, const std::string& where) {
  typedef typename P::EVENT E;
  SCOPED_TRACE(where);
  prefix_oracle o(plain_of(prefix));
  typename P::lc_iterator it(prefix);
  std::set<unsigned> seen;
  const E* last = nullptr;
  std::vector<unsigned> last_conf;
  unsigned extensions = 0;
  for (; it.current; it.next()) {
    const unsigned cur = it.current->number;
    ASSERT_TRUE(seen.insert(cur).second) << cur;
    std::vector<unsigned> conf = numbers(it.configuration);
    event_set as_set(conf.begin(), conf.end());
    EXPECT_EQ(as_set.size(), conf.size());
    EXPECT_EQ(as_set, o.local_configuration(cur));
    EXPECT_EQ(members(it.in_configuration), numbers(as_set));
    std::map<unsigned, unsigned> parikh = o.parikh(as_set);
    for (unsigned t = 1; t <= prefix.original_net->transitions.size(); ++t) {
      EXPECT_EQ(it.tr_counters[t - 1], parikh[t]) << "t" << t;
      EXPECT_EQ(it.tr_parity.test(t - 1), parikh[t] % 2 == 1) << "t" << t;
    }
    if (last && o.direct_causes(cur).count(last->number)) {
      ++extensions;
      EXPECT_TRUE(std::equal(last_conf.begin(), last_conf.end(), conf.begin()));
    }
    last = it.current;
    last_conf = conf;
  }
  EXPECT_EQ(seen.size(), prefix.transitions.size());
  EXPECT_GT(extensions, 0u);
  it.next();
  EXPECT_EQ(it.current, nullptr);
}

template <class P>
void check_random_prefixes(const net_outline& outline, unsigned seeds) {
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    outline_fixture<P> f(outline);
    std::mt19937 rng(seed);
    grow_random_prefix(f.b, rng, {22, 15, 30});
    check_against_oracle(f.prefix, rng, "building, seed " + std::to_string(seed));
    f.b.finish();
    check_against_oracle(f.prefix, rng, "built, seed " + std::to_string(seed));
    if constexpr (!std::is_same_v<P, HLPrefix>) check_lc_iterator(f.prefix, "seed " + std::to_string(seed));
  }
}

}  // namespace

TEST(CausalQueries, AgreeWithTheOracleOnRandomPrefixes) {
  check_random_prefixes<ll_prefix>(choice_net(), 8);
  check_random_prefixes<ll_prefix>(mutex_net(), 8);
  check_random_prefixes<STGPrefix>(choice_net(), 2);
  check_random_prefixes<HLPrefix>(mutex_net(), 2);
}

// The prefix after building:
//   e1 = t1(a) -> c d     e2 = t2(a), competing with e1     e3 = t3(b) -> e
//   e4 = t4(c of e1, e of e3) -> a b     e5 = t5(d of e1)
//   e6 = t1(a of e4) -> c d     e7 = t2(a of e4), competing with e6     e8 = t5(d of e6)
struct built_choice : choice_fixture {
  event* e[9];
  built_choice() : choice_fixture(false) {
    e[0] = nullptr;
    e[1] = b.event(t1, {ca});
    e[2] = b.event(t2, {ca});
    e[3] = b.event(t3, {cb});
    e[4] = b.event(t4, {b.post(e[1], "c"), b.post(e[3], "e")});
    e[5] = b.event(t5, {b.post(e[1], "d")});
    e[6] = b.event(t1, {b.post(e[4], "a")});
    e[7] = b.event(t2, {b.post(e[4], "a")});
    e[8] = b.event(t5, {b.post(e[6], "d")});
  }
  dyn_arr<event*> list(std::initializer_list<unsigned> ns) const {
    dyn_arr<event*> l;
    for (unsigned k : ns) l.append(e[k]);
    return l;
  }
};

TEST(CausalQueries, MaximalAndMinimalEvents) {
  built_choice f;
  struct row {
    std::vector<unsigned> in, max, min;
  };
  const row rows[] = {
      {{1, 4, 6}, {6}, {1}},              // a chain
      {{3, 5, 1}, {3, 5}, {3, 1}},        // e1 < e5, e3 beside both
      {{5, 2, 3}, {2, 3, 5}, {2, 3, 5}},  // pairwise concurrent or in conflict
      {{8, 8, 4}, {8}, {4}},              // repeated
      {{}, {}, {}},
  };
  for (const row& r : rows) {
    dyn_arr<event*> in, out;
    for (unsigned k : r.in) in.append(f.e[k]);
    f.prefix.select_max(in, out);
    EXPECT_EQ(numbers(out), r.max);
    f.prefix.select_min(in, out);
    std::vector<unsigned> want_min = r.min;
    std::sort(want_min.begin(), want_min.end());
    EXPECT_EQ(numbers(out), want_min);
  }
}

TEST(CausalQueries, EnvironmentsAfterBuilding) {
  built_choice f;
  dyn_arr<event*> req, exc, lc;
  BitArray bits;
  // All preset conditions initial: [e1] is e1 alone and nothing is required.
  f.prefix.compute_local_conf(f.e[1], lc, bits);
  EXPECT_EQ(numbers(lc), (std::vector<unsigned>{1}));
  f.prefix.compute_event_environment(f.e[1], nullptr, req, exc);
  EXPECT_EQ(numbers(req), std::vector<unsigned>{});
  EXPECT_EQ(numbers(exc), (std::vector<unsigned>{1, 2}));

  // e8 needs e6 last; its competitor e7 is not excluded (it competes with e6, not with e8).
  f.prefix.compute_event_environment(f.e[8], nullptr, req, exc);
  EXPECT_EQ(numbers(req), (std::vector<unsigned>{6}));
  EXPECT_EQ(numbers(exc), (std::vector<unsigned>{8}));
  // Looking through e6, its only producer: e6's cause e4 becomes required and e6's competitor
  // e7 excluded.
  BitArray through(f.prefix.transitions.size());
  through.set(6 - 1);
  f.prefix.compute_event_environment(f.e[8], &through, req, exc);
  EXPECT_EQ(numbers(req), (std::vector<unsigned>{4}));
  EXPECT_EQ(numbers(exc), (std::vector<unsigned>{7, 8}));
  f.prefix.compute_event_environment_overapproximation(f.e[8], &through, req, exc);
  EXPECT_EQ(numbers(req), (std::vector<unsigned>{4}));
  EXPECT_EQ(numbers(exc), (std::vector<unsigned>{7, 8}));

  // A cut-off is not in its own excluded list; its competitors are.
  f.e[7]->correspondent.set_code(event::CorrespondingConfiguration::UNRECORDED);
  f.prefix.compute_event_environment(f.e[6], nullptr, req, exc);
  EXPECT_EQ(numbers(req), (std::vector<unsigned>{4}));
  EXPECT_EQ(numbers(exc), (std::vector<unsigned>{6}));
  f.prefix.compute_event_environment(f.e[7], nullptr, req, exc);
  EXPECT_EQ(numbers(exc), (std::vector<unsigned>{6}));
  // e4 needs both e1 and e3; through e1 it needs e3 only (e1's causes are initial) and e2
  // becomes a competitor.
  f.prefix.compute_event_environment(f.e[4], nullptr, req, exc);
  EXPECT_EQ(numbers(req), (std::vector<unsigned>{1, 3}));
  through.clear();
  through.set(1 - 1);
  f.prefix.compute_event_environment(f.e[4], &through, req, exc);
  EXPECT_EQ(numbers(req), (std::vector<unsigned>{3}));
  EXPECT_EQ(numbers(exc), (std::vector<unsigned>{2, 4}));
}

TEST(LcIterator, ConcurrentEventsAndAnEmptyPrefix) {
  // Two concurrent events: each visited once, the configuration reset between them.
  choice_fixture f(false);
  event* e1 = f.b.event(f.t1, {f.ca});
  event* e2 = f.b.event(f.t3, {f.cb});
  ll_prefix::lc_iterator it(f.prefix);
  ASSERT_EQ(it.current, e1);
  EXPECT_EQ(numbers(it.configuration), (std::vector<unsigned>{1}));
  EXPECT_EQ(it.tr_counters[0], 1u);
  it.next();
  ASSERT_EQ(it.current, e2);
  EXPECT_EQ(numbers(it.configuration), (std::vector<unsigned>{2}));
  EXPECT_EQ(it.tr_counters[0], 0u);
  EXPECT_EQ(it.tr_counters[2], 1u);
  EXPECT_FALSE(it.in_configuration.test(0));
  it.next();
  EXPECT_EQ(it.current, nullptr);

  ll_fixture empty(false);
  ll_prefix::lc_iterator none(empty.prefix);
  EXPECT_EQ(none.current, nullptr);
  EXPECT_TRUE(none.configuration.empty());

  // Repeated transitions count twice and flip their parity back.
  built_choice g;
  ll_prefix::lc_iterator walk(g.prefix);
  while (walk.current && walk.current != g.e[6]) walk.next();
  ASSERT_EQ(walk.current, g.e[6]);
  EXPECT_EQ(walk.tr_counters[0], 2u);
  EXPECT_FALSE(walk.tr_parity.test(0));
  EXPECT_TRUE(walk.tr_parity.test(3));
}

TEST(MergedProcessLists, NonCutoffsAndInstances) {
  built_choice f;
  place* unused = f.p("z");
  f.e[5]->correspondent.set_code(event::CorrespondingConfiguration::EMPTY);
  f.e[4]->correspondent.set_event(f.e[1]);
  std::unique_ptr<dyn_arr<event*>> events(f.prefix.get_non_cutoffs());
  EXPECT_EQ(numbers(*events), (std::vector<unsigned>{1, 2, 3, 6, 7, 8}));
  std::unique_ptr<dyn_arr<condition*>> conds(f.prefix.get_non_postcutoffs());
  // e4's a and b (c7, c8) are post-cut-off; e5 produces nothing.
  EXPECT_EQ(numbers(*conds), (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 9, 10, 11}));

  dyn_arr<dyn_arr<condition*>*> by_place;
  by_place.append(new dyn_arr<condition*>);  // replaced (and deleted) by the call
  for (bool all : {true, false}) {
    f.prefix.find_place_instances(by_place, all);
    ASSERT_EQ(by_place.size(), f.net.places.size());
    EXPECT_EQ(numbers(*by_place[0]), all ? (std::vector<unsigned>{1, 7}) : (std::vector<unsigned>{1}));
    EXPECT_EQ(numbers(*by_place[2]), (std::vector<unsigned>{3, 5, 9, 11}));
    EXPECT_TRUE(by_place[unused->number - 1]->empty());
  }
  for (auto* l : by_place) delete l;

  dyn_arr<dyn_arr<event*>*> by_transition;
  f.prefix.find_transition_instances(by_transition, true);
  ASSERT_EQ(by_transition.size(), 5u);
  EXPECT_EQ(numbers(*by_transition[0]), (std::vector<unsigned>{1, 6}));
  EXPECT_EQ(numbers(*by_transition[4]), (std::vector<unsigned>{5, 8}));
  dyn_arr<event*> subset = f.list({8, 4, 5, 2});
  f.prefix.find_transition_instances(by_transition, false, &subset);
  EXPECT_EQ(numbers(*by_transition[4]), (std::vector<unsigned>{8}));
  EXPECT_TRUE(by_transition[3]->empty());
  EXPECT_EQ(numbers(*by_transition[1]), (std::vector<unsigned>{2}));
  EXPECT_TRUE(by_transition[0]->empty());
  for (auto* l : by_transition) delete l;
}
