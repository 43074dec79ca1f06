// Final states against brute force on random prefixes (markings from the cuts the prefix oracle
// finds, signal values from the parities of the signals' events, the hash and order as
// documented), the states of possible extensions, high-level states with their tokens,
// bindings and guards, and the unsafety reports, whose traces put two tokens on the place named.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "netio/hl/hl_net_builder.h"
#include "netio/hl/hl_resolve.h"
#include "support/pn_tokens.h"
#include "support/proc.h"
#include "support/random_prefix.h"
#include "support/ref_library_nets.h"
#include "unfold/final_state_hl.h"
#include "unfold/unfold_nets.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the marking order is that of memory on this machine");

namespace {

uint32_t mix(uint32_t h, uint32_t v) { return h ^ (v + 0x9E3779B9u + (h << 6) + (h >> 2)); }
// The sum of the entry hashes of the non-zero values, finished.
uint32_t hash_of(const std::vector<uint32_t>& values) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < values.size(); ++i)
    if (values[i]) sum += state_entry_hash(i, values[i]);
  return state_hash_finish(sum);
}
int sign(int x) { return (x > 0) - (x < 0); }

// What the state of [e] must be, by brute force.
struct expected_state {
  std::vector<uint32_t> marking;  // per place
  std::vector<uint32_t> signals;  // STGs: per non-dummy signal, the parity of its events
};

// The marking from the conditions of the cut of [e] (the virtual event counted in), plus the
// output places of the events whose conditions were never made.
template <class P>
expected_state brute_state(const P& prefix, const prefix_oracle& o, unsigned e, unsigned signals) {
  expected_state s;
  s.marking.assign(prefix.original_net->places.size(), 0);
  s.signals.assign(signals, 0);
  event_set conf = o.local_configuration(e);
  conf.insert(1);
  for (unsigned c : o.cut(conf)) ++s.marking[prefix.places[c - 1]->label->number - 1];
  for (unsigned x : conf) {
    auto* ev = prefix.transitions[x - 1];
    if (!ev->label) continue;
    if (ev->postset.empty())
      for (auto* p : ev->label->postset) ++s.marking[p->number - 1];
    if constexpr (requires { ev->label->signal; })
      if (!ev->label->is_dummy()) s.signals[ev->label->signal->number] ^= 1;
  }
  return s;
}

// Every event of random prefixes of the net: the state of [e] and of a copy of e not yet added
// (a possible extension) as brute force gives it; hashes by the formulas; the order of any two
// states as the byte order of their markings (then signal values); the marking map, the
// conditions held and the transitions enabled. One more state object is computed for every
// event in turn, so that what a state keeps from its previous configuration is seen to go; a
// low-level state marked token by token from the empty one equals the computed one.
template <class P, class FS>
void check_random_states(const net_outline& outline, unsigned dummies, unsigned seeds) {
  typedef typename P::EVENT E;
  for (unsigned seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    outline_fixture<P> f(outline);
    unsigned signals = 0;
    if constexpr (requires { f.net->signals; }) {
      signals = f.net->signals.size() - dummies;
      for (unsigned k = signals; k < f.net->signals.size(); ++k) f.net->signals[k]->kind = STG_DUMMY;
    }
    std::mt19937 rng(seed);
    grow_random_prefix(f.b, rng, {24, 20, 50});
    prefix_oracle o(plain_of(f.prefix));
    TLocal_conf<P> lc(&f.prefix, 3);
    std::vector<std::unique_ptr<FS>> states;
    std::vector<expected_state> wanted;
    FS reused(&f.prefix);
    for (E* e : f.prefix.transitions) {
      SCOPED_TRACE(e->get_name());
      expected_state want = brute_state(f.prefix, o, e->number, signals);
      auto fs = std::make_unique<FS>(&f.prefix);
      lc.compute(e);
      fs->compute(lc);
      EXPECT_EQ(std::vector<uint32_t>(fs->marking.begin(), fs->marking.end()), want.marking);
      uint32_t h = hash_of(want.marking);
      if constexpr (requires { fs->signal_values; }) {
        EXPECT_EQ(std::vector<uint32_t>(fs->signal_values.begin(), fs->signal_values.end()), want.signals);
        h = mix(h, hash_of(want.signals));
      }
      EXPECT_EQ(fs->compute_hash_code(), h);
      reused.compute(lc);
      EXPECT_EQ(std::vector<uint32_t>(reused.marking.begin(), reused.marking.end()), want.marking);
      EXPECT_EQ(reused.compute_hash_code(), h);
      EXPECT_EQ(reused.compare_states(*fs), 0);
      if constexpr (!requires { fs->signal_values; }) {
        FS marked(&f.prefix);
        for (unsigned p = 0; p < want.marking.size(); ++p)
          for (unsigned k = 0; k < want.marking[p]; ++k) marked.mark_place_black(p);
        EXPECT_EQ(marked.compute_hash_code(), h);
        EXPECT_EQ(marked.compare_states(*fs), 0);
        EXPECT_EQ(fs->compare_states(marked), 0);
      }

      cond_label_map map{{CondLabel{0, nullptr}, 7}};
      fs->get_marking(map);
      size_t marked = 0;
      for (unsigned p = 0; p < want.marking.size(); ++p)
        if (want.marking[p]) {
          ++marked;
          EXPECT_EQ(map[(CondLabel{p, &PNToken::dot})], want.marking[p]);
        }
      EXPECT_EQ(map.size(), marked);
      for (auto* c : f.prefix.places) {
        EXPECT_EQ(fs->includes_cond_label(c), want.marking[c->label->number - 1] != 0);
      }
      for (auto* t : f.net->transitions) {
        bool enabled = true;
        for (auto* p : t->preset) enabled = enabled && want.marking[p->number - 1];
        EXPECT_EQ(fs->enables(t), enabled) << t->get_name();
      }

      if (e->label) {
        // The same event as a possible extension: numbered 0, no conditions of its own.
        E ext(0, e->label);
        for (auto* c : e->preset) ext.preset.append(c);
        FS other(&f.prefix);
        lc.compute(&ext);
        other.compute(lc);
        lc.compute(e);
        FS added(&f.prefix);
        added.compute(lc);
        EXPECT_EQ(other.compare_states(added), 0);
        EXPECT_EQ(other.compute_hash_code(), added.compute_hash_code());
      }
      states.push_back(std::move(fs));
      wanted.push_back(want);
    }
    for (size_t i = 0; i < states.size(); ++i)
      for (size_t j = 0; j < states.size(); ++j) {
        const expected_state &a = wanted[i], &b = wanted[j];
        int want = sign(memcmp(a.marking.data(), b.marking.data(), 4 * a.marking.size()));
        if (!want && a.signals != b.signals) want = a.signals < b.signals ? -1 : 1;
        EXPECT_EQ(sign(states[i]->compare_states(*states[j])), want) << i << " " << j;
      }
  }
}

}  // namespace

TEST(FinalState, LowLevelAndStgStatesAgreeWithBruteForce) {
  check_random_states<ll_prefix, Final_State_LL_safe<ll_prefix>>(choice_net(), 0, 5);
  check_random_states<ll_prefix, Final_State_LL_safe<ll_prefix>>(mutex_net(), 0, 5);
  // go and back are dummies.
  check_random_states<STGPrefix, Final_State_STG_safe<STGPrefix>>(mutex_net(), 2, 4);
  check_random_states<STGPrefix, Final_State_STG_safe<STGPrefix>>(choice_net(), 0, 2);
}

TEST(FinalState, MarkingsBeyondOneTokenCompareByTheirBytes) {
  // Counts above 255 and equal low bytes: the first differing byte in memory order decides.
  ll_fixture f;
  for (const char* name : {"p", "q"}) f.p(name);
  Final_State_LL<ll_prefix> a(&f.prefix), b(&f.prefix);
  struct row {
    unsigned a0, a1, b0, b1;
    int want;
  } rows[] = {{0x100, 0, 0x001, 0, -1}, {0x1FF, 0, 0x2FE, 0, 1}, {5, 0x100, 5, 0x001, -1}, {7, 9, 7, 9, 0}};
  for (const row& r : rows) {
    a.reset();
    b.reset();
    for (unsigned k = 0; k < r.a0; ++k) a.mark_place(0, nullptr);
    for (unsigned k = 0; k < r.a1; ++k) a.mark_place_black(1);
    for (unsigned k = 0; k < r.b0; ++k) b.mark_place_black(0);
    for (unsigned k = 0; k < r.b1; ++k) b.mark_place(1, &PNToken::dot);
    EXPECT_EQ(sign(a.compare_states(b)), r.want);
    EXPECT_EQ(sign(b.compare_states(a)), -r.want);
  }
}

TEST(FinalState, EdgeCases) {
  // The empty configuration reaches the initial marking, hashed from its marked places only.
  ll_fixture f;
  place *a = f.p("a", 1), *b = f.p("b");
  transition* t = f.t("t", {a}, {b});
  transition* gone = f.t("gone", {b}, {});
  condition* ca = f.b.initial(a);
  TLocal_conf<ll_prefix> lc(&f.prefix, 3);
  Final_State_LL_safe<ll_prefix> s(&f.prefix), u(&f.prefix);
  lc.compute(f.b.virtual_event);
  s.compute(lc);
  EXPECT_EQ(s.marking[0], 1u);
  EXPECT_EQ(s.marking[1], 0u);
  EXPECT_EQ(s.compute_hash_code(), hash_of({1, 0}));
  ll_fixture g;
  g.b.initial(g.p("only", 1));
  TLocal_conf<ll_prefix> lg(&g.prefix, 3);
  Final_State_LL_safe<ll_prefix> sg(&g.prefix);
  lg.compute(g.b.virtual_event);
  sg.compute(lg);
  EXPECT_EQ(sg.compute_hash_code(), hash_of({1}));

  // A configuration that leaves no place marked: an empty map (whatever it held before).
  event* e2 = f.b.event(t, {ca});
  event* e3 = f.b.event(gone, {f.b.post(e2, "b")});
  lc.compute(e3);
  u.compute(lc);
  cond_label_map map{{CondLabel{1, &PNToken::dot}, 3}};
  u.get_marking(map);
  EXPECT_TRUE(map.empty());
  EXPECT_FALSE(u.enables(t));
  EXPECT_LT(u.compare_states(s), 0);

  // STG: two events of one signal leave it at 0; a dummy event changes no value.
  STGNet net;
  STGplace *p = add_place_of(net, "p", 1), *q = add_place_of(net, "q", 0);
  STGtransition* up = add_transition_of(net, "x");
  STGtransition* down = add_transition_of(net, "y");
  STGtransition* dum = add_transition_of(net, "d");
  dum->signal->kind = STG_DUMMY;
  pt_arc(p, up), tp_arc(up, q), pt_arc(q, down), tp_arc(down, p), pt_arc(p, dum), tp_arc(dum, p);
  STGPrefix sp(&net);
  prefix_builder<STGPrefix> sb(sp);
  STGevent* x1 = sb.event(up, {sb.initial(p)});
  STGevent* y1 = sb.event(down, {sb.post(x1, "q")});
  STGevent* x2 = sb.event(up, {sb.post(y1, "p")});
  STGevent* d = sb.event(dum, {sb.post(x2, "q")});  // not a real occurrence: only its label counts
  TLocal_conf<STGPrefix> sl(&sp, 3);
  Final_State_STG_safe<STGPrefix> st(&sp);
  ASSERT_EQ(st.signal_values.size(), 2u);
  const std::pair<STGevent*, std::vector<unsigned>> runs[] = {{x1, {1, 0}}, {y1, {1, 1}}, {x2, {0, 1}}, {d, {0, 1}}};
  for (auto& [e, values] : runs) {
    sl.compute(e);
    st.compute(sl);
    EXPECT_EQ(std::vector<unsigned>(st.signal_values.begin(), st.signal_values.end()), values) << e->get_name();
  }
}

TEST(FinalState, HighLevelStatesTokensBindingsAndGuards) {
  // inc takes the number on p and puts its successor on q; pair puts q - r on s when q > r;
  // take needs a token on s; start has no preset.
  HLNet net;
  HLplace *p = add_hl_place(net, "p"), *q = add_hl_place(net, "q"), *r = add_hl_place(net, "r"),
          *s = add_hl_place(net, "s");
  HLtransition* inc = add_hl_transition(net, "inc", {{p, "x"}}, {{q, "x + 1"}});
  HLtransition* pair = add_hl_transition(net, "pair", {{q, "x"}, {r, "y"}}, {{s, "x - y"}}, "x > y");
  HLtransition* take = add_hl_transition(net, "take", {{s, "z"}}, {});
  HLtransition* start = add_hl_transition(net, "start", {}, {});
  for (HLtransition* t : {inc, pair, take, start}) parse_tr_expr(t, "test");
  HLPrefix prefix(&net);
  prefix_builder<HLPrefix> b(prefix);
  HLcondition* c1 = b.initial(p, test_tokens::num(1));
  HLcondition* c2 = b.initial(r, test_tokens::num(2));
  TLocal_conf<HLPrefix> lc(&prefix, 3);
  Final_State_HL_strictly_safe<HLPrefix> init(&prefix), st(&prefix);

  // The initial state: the colours of the initial conditions, hashed place by place.
  lc.compute(b.virtual_event);
  init.compute(lc);
  EXPECT_EQ(init.tokens[0], c1->colour);
  EXPECT_EQ(init.producers[0], b.virtual_event);
  EXPECT_EQ(init.tokens[1], nullptr);
  uint32_t h = 12345;
  h = mix(h, c1->colour->hash());
  h = mix(h, h);
  h = mix(h, c2->colour->hash());
  h = mix(h, h);
  EXPECT_EQ(init.compute_hash_code(), h);
  EXPECT_TRUE(init.enables(inc));
  EXPECT_FALSE(init.enables(pair));  // q is empty: no binding
  EXPECT_TRUE(init.enables(start));  // one empty binding
  EXPECT_TRUE(init.includes_cond_label(c1));

  // A possible extension of inc: its output token is computed and owned by the state.
  HLevent ext(0, inc);
  ext.preset.append(c1);
  lc.compute(&ext);
  st.compute(lc);
  ASSERT_NE(st.tokens[1], nullptr);
  std::unique_ptr<PNToken> two(test_tokens::num(2));
  EXPECT_EQ(PNToken::compare_pn_tokens(st.tokens[1], two.get()), 0);
  EXPECT_EQ(st.producers[1], &ext);
  EXPECT_EQ(st.created.size(), 1u);
  EXPECT_EQ(st.tokens[0], nullptr);
  EXPECT_FALSE(st.enables(pair));  // 2 > 2 fails
  cond_label_map map;
  st.get_marking(map);
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ((map[CondLabel{1, st.tokens[1]}]), 1u);
  EXPECT_EQ((map[CondLabel{2, c2->colour}]), 1u);

  // The same event added, with the colour the arc gives: an equal state, made of its colours.
  HLevent* e2 = b.event(inc, {c1}, true, {test_tokens::num(2)});
  Final_State_HL_strictly_safe<HLPrefix> added(&prefix);
  lc.compute(e2);
  added.compute(lc);
  EXPECT_EQ(added.compare_states(st), 0);
  EXPECT_EQ(added.compute_hash_code(), st.compute_hash_code());
  EXPECT_EQ(added.tokens[1], e2->postset[0]->colour);
  EXPECT_TRUE(added.created.empty());
  EXPECT_TRUE(added.includes_cond_label(e2->postset[0]));
  EXPECT_FALSE(added.includes_cond_label(c1));
  std::vector<PNToken*> owned;

  // The order of states by hand: empty place first, then kinds, signed numbers, tuple sizes.
  auto state_of = [&](std::initializer_list<PNToken*> toks) {
    auto fs = std::make_unique<Final_State_HL_strictly_safe<HLPrefix>>(&prefix);
    unsigned i = 0;
    for (PNToken* t : toks) {
      if (t) fs->mark_place(i, t), owned.push_back(t);
      ++i;
    }
    return fs;
  };
  using namespace test_tokens;
  struct row {
    std::unique_ptr<Final_State_HL_strictly_safe<HLPrefix>> a, b;
    int want;
  };
  row rows[] = {
      {state_of({nullptr}), state_of({num(0)}), -1},
      {state_of({num(5)}), state_of({tuple({})}), -1},
      {state_of({num(-3)}), state_of({num(2)}), -1},
      {state_of({tuple({num(9)})}), state_of({tuple({num(1), num(1)})}), -1},
      {state_of({set({num(1)}), num(4)}), state_of({set({num(1)}), num(3)}), 1},
      {state_of({simple(PNToken::TOK_TRUE), nullptr, num(1)}), state_of({simple(PNToken::TOK_TRUE), nullptr, num(1)}),
       0},
  };
  for (row& x : rows) {
    EXPECT_EQ(sign(x.a->compare_states(*x.b)), x.want);
    EXPECT_EQ(sign(x.b->compare_states(*x.a)), -x.want);
    if (!x.want) {
      EXPECT_EQ(x.a->compute_hash_code(), x.b->compute_hash_code());
    }
  }
  auto black = state_of({});
  black->mark_place_black(2);
  EXPECT_EQ(black->tokens[2], &PNToken::dot);
  EXPECT_EQ(black->producers[2], nullptr);
  for (PNToken* t : owned) delete t;
}

namespace {

std::vector<std::string> split_trace(const std::string& text) {
  std::vector<std::string> names;
  std::stringstream in(text);
  for (std::string name; std::getline(in, name, ',');) names.push_back(name);
  return names;
}

// Runs the computation of a state in a child: it must end with status 2 and the message; the
// trace, replayed on the net, must put two tokens on the place.
template <class N>
void expect_unsafety(const N& net, const std::function<void()>& compute, const std::string& kind,
                     const std::string& place, const std::string& trace) {
  proc_result res = run_in_child([&] {
    compute();
    return 0;
  });
  EXPECT_EQ(res.status, 2);
  EXPECT_EQ(res.err, "\nError: the net is not " + kind + ": place " + place + "\ntrace: " + trace + "\n");
  oracle_net on = ref_net_of(net);
  std::optional<oracle_marking> m = oracle_replay(on, split_trace(trace));
  ASSERT_TRUE(m);
  unsigned k = 0;
  while (k < on.place_names.size() && on.place_names[k] != place) ++k;
  ASSERT_LT(k, on.place_names.size());
  EXPECT_EQ((*m)[k], 2u);
}

// x* -> t0 -> a;  a -> t1 -> p c;  b* -> t2 -> b2;  b2 c -> t3 -> p;  b2 -> t4 -> p
const net_outline two_ways_to_p{{{"x", 1}, {"a", 0}, {"b", 1}, {"b2", 0}, {"c", 0}, {"p", 0}},
                             {{"t0", {"x"}, {"a"}},
                              {"t1", {"a"}, {"p", "c"}},
                              {"t2", {"b"}, {"b2"}},
                              {"t3", {"b2", "c"}, {"p"}},
                              {"t4", {"b2"}, {"p"}}}};

// Two added events each put a token on p; then a possible extension produces the second token
// (its local configuration is unsafe). prefix_ is the kind's transition-name prefix.
template <class P, class FS>
void expect_low_level_unsafety(const std::string& prefix_, const std::string& suffix) {
  outline_fixture<P> f(two_ways_to_p);
  auto* e0 = f.b.event(f.net->transitions[0], {f.prefix.places[0]});
  auto* e1 = f.b.event(f.net->transitions[1], {f.b.post(e0, "a")});
  auto* e2 = f.b.event(f.net->transitions[2], {f.prefix.places[1]});
  auto* e4 = f.b.event(f.net->transitions[4], {f.b.post(e2, "b2")});
  TLocal_conf<P> lc(&f.prefix, 3);
  for (auto* e : {e4, e1}) lc.append(e);
  lc.downclose();
  FS fs(&f.prefix);
  auto trace = [&](std::initializer_list<const char*> names) {
    std::string t;
    for (const char* n : names) t += (t.empty() ? "" : ",") + prefix_ + n + suffix;
    return t;
  };
  expect_unsafety(
      *f.net, [&] { fs.compute(lc); }, "safe", "p", trace({"t0", "t2", "t1", "t4"}));
  typename P::EVENT ext(0, f.net->transitions[3]);
  ext.preset.append(f.b.post(e2, "b2"));
  ext.preset.append(f.b.post(e1, "c"));
  expect_unsafety(
      *f.net,
      [&] {
        lc.compute(&ext);
        fs.compute(lc);
      },
      "safe", "p", trace({"t0", "t2", "t1", "t3"}));
}

}  // namespace

TEST(FinalState, UnsafeConfigurationsEndTheProcessWithATrace) {
  expect_low_level_unsafety<ll_prefix, Final_State_LL_safe<ll_prefix>>("", "");
  expect_low_level_unsafety<STGPrefix, Final_State_STG_safe<STGPrefix>>("O.", "+");
  {
    HLNet net;
    HLplace *a = add_hl_place(net, "a"), *b = add_hl_place(net, "b"), *p = add_hl_place(net, "p");
    HLtransition* t1 = add_hl_transition(net, "t1", {{a, "x"}}, {{p, "x"}});
    HLtransition* t2 = add_hl_transition(net, "t2", {{b, "x"}}, {{p, "x"}});
    for (HLtransition* t : {t1, t2}) parse_tr_expr(t, "test");
    a->initial_marking.append(PNToken::dot.copy());
    b->initial_marking.append(PNToken::dot.copy());
    HLPrefix prefix(&net);
    prefix_builder<HLPrefix> hb(prefix);
    HLevent* e1 = hb.event(t1, {hb.initial(a)});
    HLcondition* cb = hb.initial(b);
    TLocal_conf<HLPrefix> lc(&prefix, 3);
    Final_State_HL_strictly_safe<HLPrefix> fs(&prefix);
    // A possible extension of t2 puts a second token on p.
    HLevent ext(0, t2);
    ext.preset.append(cb);
    for (auto* e : {e1, &ext}) lc.append(e);
    lc.downclose();
    expect_unsafety(
        net, [&] { fs.compute(lc); }, "strictly safe", "p", "t1,t2");
  }
}
