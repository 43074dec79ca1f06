// The adequate orders of local configurations against the reference unfolder's orders, on every
// pair of local configurations of small prefixes and for every order code: the same results,
// the comparison counted by the stage that decides it, and the properties of an order
// (irreflexive, antisymmetric, transitive, refining strict inclusion, total for codes 3 and up).
// Then labels with colours, and two configurations that a total order cannot tell apart.
#include <gtest/gtest.h>

#include <algorithm>

#include "netio/hl/hl_net_builder.h"
#include "netio/hl/hl_resolve.h"
#include "support/pn_tokens.h"
#include "support/proc.h"
#include "support/ref_library_nets.h"
#include "support/ref_prefix_build.h"
#include "unfold/local_conf.h"
#include "unfold/unfold_nets.h"

namespace {

// Philosophers who take the left fork first, and a choice between a step and its two halves.
net_outline philosophers_net() {
  return {
      {{"think0", 1}, {"think1", 1}, {"fork0", 1}, {"fork1", 1}, {"left0", 0}, {"left1", 0}, {"eat0", 0}, {"eat1", 0}},
      {{"takeleft0", {"think0", "fork0"}, {"left0"}},
       {"takeright0", {"left0", "fork1"}, {"eat0"}},
       {"put0", {"eat0"}, {"think0", "fork0", "fork1"}},
       {"takeleft1", {"think1", "fork1"}, {"left1"}},
       {"takeright1", {"left1", "fork0"}, {"eat1"}},
       {"put1", {"eat1"}, {"think1", "fork0", "fork1"}}}};
}
net_outline halves_net() {
  return {{{"a", 1}, {"b", 1}, {"x", 0}, {"y", 0}, {"z", 0}},
          {{"whole", {"a", "b"}, {"z"}},
           {"half1", {"a"}, {"x"}},
           {"half2", {"b"}, {"y"}},
           {"join", {"x", "y"}, {"z"}},
           {"again", {"z"}, {"a", "b"}}}};
}

// A net in which some local configurations with equal Parikh vectors differ in their Foata
// levels: t3 after t2 or on the initial p0, and what follows t1.
net_outline foata_net() {
  return {{{"p0", 1}, {"p1", 0}, {"p2", 1}, {"p3", 1}, {"p4", 0}},
          {{"t0", {"p1", "p3", "p4"}, {"p1", "p3", "p4"}},
           {"t1", {"p3", "p4"}, {"p0", "p1"}},
           {"t2", {"p0", "p2"}, {"p0"}},
           {"t3", {"p0"}, {"p4"}}}};
}

// The stage that decides a comparison under an order code, by the reference's stages: 0 none,
// then 1 set inclusion, 2 size, 3 Parikh vectors, 4 Foata forms, 5 place histories.
unsigned deciding_stage(const ref_prefix& p, const std::vector<size_t>& a, const std::vector<size_t>& b,
                        unsigned code) {
  if (ref_compare(p, a, b, 0)) return 1;
  if (code == 0) return 0;
  if (a.size() != b.size()) return 2;
  if (code == 1) return 0;
  if (code <= 3 && ref_compare(p, a, b, 2)) return 3;
  if (code == 2) return 0;
  if (code == 3) return ref_compare(p, a, b, 3) ? 4 : 0;
  return ref_compare(p, a, b, 4) ? 5 : 0;
}

template <class P>
unsigned counted(const TLocal_conf<P>& lc, unsigned stage) {
  const unsigned by_stage[] = {0, lc.SetIncl, lc.McM, lc.SL, lc.ERV, lc.SAT};
  return by_stage[stage];
}

// Every pair of local configurations of the prefix the reference builds for the net, under
// every code; decided[stage] counts the comparisons each stage decided.
template <class P>
void check_orders(const net_outline& outline, unsigned ref_order, unsigned decided[6]) {
  outline_fixture<P> f(outline);
  ref_options opt;
  opt.order = ref_order;
  opt.max_events = 40;
  ref_prefix r = ref_unfold(ref_net_of(*f.net), opt);
  ASSERT_FALSE(r.unsafe);
  std::vector<typename P::EVENT*> ev = rebuild_ref_prefix(f.b, r);
  const size_t n = ev.size();
  ASSERT_GT(n, 5u);
  for (unsigned code = 0; code <= 6; ++code) {
    SCOPED_TRACE("order " + std::to_string(code));
    TLocal_conf<P> x(&f.prefix, code), y(&f.prefix, code);
    std::vector<std::vector<int>> cmp(n, std::vector<int>(n));
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) {
        if (i == j && TLocal_conf<P>::total_order(code)) continue;  // equal: only unsafe nets
        x.compute(ev[i]);
        y.compute(ev[j]);
        const unsigned before[] = {x.SetIncl, x.McM, x.SL, x.ERV, x.SAT};
        cmp[i][j] = x.compare_configurations(y);
        const std::vector<size_t>&a = r.events[i].local, &b = r.events[j].local;
        ASSERT_EQ(cmp[i][j], ref_compare(r, a, b, std::min(code, 4u))) << i << " " << j;
        unsigned stage = deciding_stage(r, a, b, code), total = 0;
        for (unsigned s = 1; s <= 5; ++s) {
          unsigned grew = counted(x, s) - before[s - 1];
          total += grew;
          if (s == stage) {
            EXPECT_EQ(grew, 1u) << i << " " << j << " stage " << s;
          }
        }
        EXPECT_EQ(total, cmp[i][j] ? 1u : 0u) << i << " " << j;
        EXPECT_EQ(y.SetIncl + y.McM + y.SL + y.ERV + y.SAT, 0u);
        ++decided[stage];
      }
    for (size_t i = 0; i < n; ++i)
      for (size_t j = 0; j < n; ++j) {
        const std::vector<size_t>&a = r.events[i].local, &b = r.events[j].local;
        if (i == j) {
          EXPECT_EQ(cmp[i][i], 0);
          continue;
        }
        EXPECT_EQ(cmp[i][j], -cmp[j][i]);
        if (a.size() < b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end())) {
          EXPECT_EQ(cmp[i][j], -1);
        }
        if (TLocal_conf<P>::total_order(code)) {
          EXPECT_NE(cmp[i][j], 0) << i << " " << j;
        }
        if (cmp[i][j] >= 0) continue;
        for (size_t k = 0; k < n; ++k)
          if (k != i && cmp[j][k] < 0) {
            EXPECT_LT(cmp[i][k], 0) << i << " " << j << " " << k;
          }
      }
  }
}

}  // namespace

TEST(AdequateOrders, AgreeWithTheReferenceOnEveryPairOfLocalConfigurations) {
  unsigned decided[6] = {};
  check_orders<ll_prefix>(choice_net(), 0, decided);
  check_orders<ll_prefix>(mutex_net(), 0, decided);
  check_orders<ll_prefix>(philosophers_net(), 3, decided);
  check_orders<ll_prefix>(halves_net(), 0, decided);
  check_orders<ll_prefix>(foata_net(), 0, decided);
  check_orders<STGPrefix>(philosophers_net(), 0, decided);
  // Every stage had comparisons to decide, and some were left undecided.
  for (unsigned s = 0; s <= 5; ++s) {
    EXPECT_GT(decided[s], 0u) << "stage " << s;
  }
}

TEST(AdequateOrders, TotalOrderCodes) {
  EXPECT_FALSE(TLocal_conf<ll_prefix>::total_order(0));
  EXPECT_FALSE(TLocal_conf<ll_prefix>::total_order(2));
  EXPECT_TRUE(TLocal_conf<ll_prefix>::total_order(3));
  EXPECT_TRUE(TLocal_conf<ll_prefix>::total_order(4));
  EXPECT_TRUE(TLocal_conf<ll_prefix>::total_order(5));
  EXPECT_TRUE(TLocal_conf<ll_prefix>::total_order(255));
}

TEST(AdequateOrders, HighLevelLabelsCompareTheColoursOfThePreset) {
  // t takes the number on p and puts it on q; the events of t on 1 and on 2 differ only in their
  // colours, and the smaller colour makes the smaller configuration.
  HLNet net;
  HLplace *p = add_hl_place(net, "p"), *q = add_hl_place(net, "q");
  HLtransition* t = add_hl_transition(net, "t", {{p, "x"}}, {{q, "x"}});
  parse_tr_expr(t, "test");
  HLPrefix prefix(&net);
  prefix_builder<HLPrefix> b(prefix);
  HLcondition* one = b.initial(p, test_tokens::num(1));
  HLcondition* two = b.initial(p, test_tokens::num(2));
  HLevent* e1 = b.event(t, {one}, true, {test_tokens::num(1)});
  HLevent* e2 = b.event(t, {two}, true, {test_tokens::num(2)});
  for (unsigned code : {2u, 3u, 4u}) {
    TLocal_conf<HLPrefix> x(&prefix, code), y(&prefix, code);
    x.compute(e1);
    y.compute(e2);
    EXPECT_EQ(x.compare_configurations(y), -1) << code;
    EXPECT_EQ(y.compare_configurations(x), 1) << code;
    EXPECT_EQ(x.SL + x.ERV + x.SAT, 1u) << code;
    EXPECT_EQ(x.SAT, code == 4 ? 1u : 0u) << code;
  }
}

TEST(AdequateOrders, TotalOrdersReportConfigurationsTheyCannotTellApart) {
  // a* -> t1 -> p, b* -> t2 -> p, p -> t3: t3 after t1 beside t2, and t3 after t2 beside t1,
  // agree on size, Parikh vector, Foata levels and place histories.
  ll_fixture f;
  place *a = f.p("a", 1), *b = f.p("b", 1), *pl = f.p("p");
  transition* t1 = f.t("t1", {a}, {pl});
  transition* t2 = f.t("t2", {b}, {pl});
  transition* t3 = f.t("t3", {pl}, {});
  event* e2 = f.b.event(t1, {f.b.initial(a)});
  event* e3 = f.b.event(t2, {f.b.initial(b)});
  event* e4 = f.b.event(t3, {f.b.post(e2, "p")});
  event* e5 = f.b.event(t3, {f.b.post(e3, "p")});
  for (unsigned code : {3u, 4u, 9u}) {
    TLocal_conf<ll_prefix> x(&f.prefix, code), y(&f.prefix, code);
    for (event* e : {e4, e3}) x.append(e);
    for (event* e : {e5, e2}) y.append(e);
    x.downclose();
    y.downclose();
    proc_result res = run_in_child([&] { return 10 + x.compare_configurations(y); });
    EXPECT_EQ(res.status, 2) << code;
    EXPECT_EQ(res.err, "\nError: the net is not safe: place p\ntrace: t1,t2\n") << code;
    // The orders below 3 leave the two side by side.
    TLocal_conf<ll_prefix> u(&f.prefix, 2), v(&f.prefix, 2);
    for (event* e : {e4, e3}) u.append(e);
    for (event* e : {e5, e2}) v.append(e);
    u.downclose();
    v.downclose();
    EXPECT_EQ(u.compare_configurations(v), 0);
  }
}

TEST(AdequateOrders, FoataLevelWithFewerEventsIsSmaller) {
  // The orders read only labels, presets and producers, so a hand-made occurrence net will do:
  // A then B in a chain, and A beside B. Equal Parikh vectors; the chain's first Foata level has
  // fewer events.
  ll_fixture f;
  place *x = f.p("x"), *y = f.p("y");
  transition* A = f.t("A", {x}, {y});
  transition* B = f.t("B", {y}, {x});
  event* a1 = f.b.event(A, {f.b.initial(x)});
  event* b1 = f.b.event(B, {f.b.post(a1, "y")});
  event* a2 = f.b.event(A, {f.b.initial(x)});
  event* b2 = f.b.event(B, {f.b.initial(y)});
  for (unsigned code : {2u, 3u}) {
    TLocal_conf<ll_prefix> chain(&f.prefix, code), beside(&f.prefix, code);
    chain.append(b1);
    beside.append(a2);
    beside.append(b2);
    chain.downclose();
    beside.downclose();
    EXPECT_EQ(chain.compare_configurations(beside), code == 3 ? -1 : 0);
    EXPECT_EQ(beside.compare_configurations(chain), code == 3 ? 1 : 0);
    EXPECT_EQ(chain.ERV + beside.ERV, code == 3 ? 2u : 0u);
    EXPECT_EQ(chain.SetIncl + chain.McM + chain.SL + chain.SAT, 0u);
  }
}
