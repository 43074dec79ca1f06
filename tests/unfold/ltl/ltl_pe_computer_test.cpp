#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/ll_net_builder.h"
#include "support/seq_unfolder.h"
#include "unfold/final_state.h"
#include "unfold/ll_prefix.h"
#include "unfold/ltl/ltl_pe_computer.h"

namespace {

typedef LLMCIProcess<event, LLNet> ll_prefix;
typedef LTL_PE_computer<PE_computer<ll_prefix, Final_State_LL_safe<ll_prefix>>> ll_ltl_computer;

// An LTL net built by hand, unfolded sequentially with one LTL computer.
struct ltl_run {
  LTL_Net<LLNet> net;
  std::unique_ptr<ll_prefix> prefix;
  std::unique_ptr<seq_unfolder<ll_ltl_computer>> unfolder;

  place* p(const std::string& name, unsigned tokens = 0) { return add_ll_place(net, name, tokens); }
  void t(const std::string& name, std::initializer_list<place*> pre, std::initializer_list<place*> post) {
    add_ll_transition(net, name, pre, post);
  }
  ll_ltl_computer& run() {
    net.sort_nodes();
    net.set_bitvectors();
    prefix = std::make_unique<ll_prefix>(&net);
    seq_options o;
    o.max_events = 50;
    unfolder = std::make_unique<seq_unfolder<ll_ltl_computer>>(*prefix, o);
    unfolder->run();
    return *unfolder->computers[0];
  }
  // The names of the prefix's events, with "*" after a cut-off.
  std::string events() const {
    std::string s;
    for (event* e : prefix->transitions) {
      if (!e->label) continue;
      s += (s.empty() ? "" : " ") + e->label->get_name() + (e->is_cutoff() ? "*" : "");
    }
    return s;
  }
};

// A hand-made automaton; every transition enabled unless listed.
struct automaton_case {
  const char* what;
  unsigned states;
  std::vector<unsigned> accepting;
  std::vector<std::vector<unsigned>> edges;  // {from, to}; to == ~0u: no target
  std::vector<unsigned> disabled;
  unsigned start;
  bool accepts;
};

}  // namespace

TEST(LtlEmptiness, AcceptingCyclesReachableFromTheStart) {
  const unsigned none = buechi_automaton::no_target;
  const automaton_case cases[] = {
      {"no enabled exits", 2, {0}, {{0, 0}}, {0}, 0, false},
      {"accepting self-loop", 1, {0}, {{0, 0}}, {}, 0, true},
      {"accepting state off every cycle", 3, {1}, {{0, 1}, {1, 2}, {2, 2}}, {}, 0, false},
      {"cycle without accepting state", 2, {}, {{0, 1}, {1, 0}}, {}, 0, false},
      {"accepting cycle two steps away", 4, {3}, {{0, 1}, {1, 2}, {2, 3}, {3, 2}}, {}, 0, true},
      {"the only way back is disabled", 2, {1}, {{0, 1}, {1, 0}}, {1}, 0, false},
      {"a transition without target is never followed", 1, {0}, {{0, none}}, {}, 0, false},
      {"start outside the automaton", 1, {0}, {{0, 0}}, {}, 5, false},
      {"accepting cycle not reachable from the start", 3, {2}, {{0, 1}, {2, 2}}, {}, 0, false},
  };
  for (const automaton_case& c : cases) {
    buechi_automaton a(c.states, unsigned(c.edges.size()));
    for (unsigned s : c.accepting) a.accepting.set(s);
    for (unsigned k = 0; k < c.edges.size(); ++k) {
      a.outgoing[c.edges[k][0]].push_back(k);
      a.target[k] = c.edges[k][1];
    }
    emptyness_checker check(&a);
    for (unsigned k = 0; k < c.edges.size(); ++k) check.enabled.set(k);
    for (unsigned k : c.disabled) check.enabled.reset(k);
    EXPECT_EQ(check.check(c.start), c.accepts) << c.what;
  }
}

// _I:t returns to the initial marking: a violation at once, with an empty configuration where
// the cycle begins.
TEST(LtlComputer, AReturnThroughAnIEventIsAViolation) {
  ltl_run r;
  place* q = r.p("_A:q", 1);
  r.t("_I:t", {q}, {q});
  ll_ltl_computer& c = r.run();
  ASSERT_NE(c.violating_event, nullptr);
  EXPECT_EQ(c.violating_event->label->get_name(), "_I:t");
  ASSERT_NE(c.loop_conf, nullptr);
  EXPECT_TRUE(c.loop_conf->empty());
  EXPECT_EQ(c.violating_event->correspondent.word(), uintptr_t(2));
}

// Without an I-event in between, a return to an earlier marking is an ordinary cut-off (code 2)
// and the unfolding goes on.
TEST(LtlComputer, ReturnsWithoutIEventsNeverViolate) {
  ltl_run r;
  place* s = r.p("s", 1);
  place* u = r.p("u");
  r.p("_A:q", 1);
  r.t("w", {s}, {u});
  r.t("v", {u}, {s});
  ll_ltl_computer& c = r.run();
  EXPECT_EQ(c.violating_event, nullptr);
  EXPECT_EQ(r.events(), "w v*");
  EXPECT_EQ(c.cutoffs_found, 1u);
}

// Two configurations reach q: [direct] and [first second]. The I-count rule decides between
// them: when the smaller one has fewer I-events neither is a cut-off and both stay in the table;
// when the smaller one holds the I-event, the larger one, which repeats the state without it, is a
// cut-off.
TEST(LtlComputer, TheICountRuleBetweenConfigurationsOfOneState) {
  struct icount_case {
    const char *direct, *first, *middle, *second;
    const char* events;
    int cutoffs;  // -1: not checked
  };
  const icount_case cases[] = {
      {"b", "_I:x", "_V:x", "y", "_I:x b y", 0},
      {"_I:a", "b", "x", "y", "_I:a b y*", -1},
  };
  for (const icount_case& k : cases) {
    ltl_run r;
    place* p = r.p("p", 1);
    place* q = r.p("q");
    place* x = r.p(k.middle);
    r.t(k.direct, {p}, {q});
    r.t(k.first, {p}, {x});
    r.t(k.second, {x}, {q});
    ll_ltl_computer& c = r.run();
    EXPECT_EQ(c.violating_event, nullptr) << k.events;
    EXPECT_EQ(r.events(), k.events);
    if (k.cutoffs >= 0) {
      EXPECT_EQ(c.cutoffs_found, unsigned(k.cutoffs)) << k.events;
    }
  }
}

// An L-event is kept only when the automaton accepts from the state it consumes.
TEST(LtlComputer, LEventsNeedAnAcceptingCycle) {
  for (bool accepting : {false, true}) {
    ltl_run r;
    place* s = r.p("s", 1);
    place* q = r.p(accepting ? "_A:q" : "_B:q", 1);
    place* done = r.p("done");
    r.t("_L:l", {s, q}, {done});
    r.t("_I:stay", {q}, {q});
    r.run();
    EXPECT_EQ(r.events().find("_L:l") != std::string::npos, accepting) << r.events();
  }
}

// An L-event that consumes no Buechi place has no automaton state to start from: it is never
// accepted, even where an accepting cycle is enabled.
TEST(LtlComputer, LEventsWithoutABuechiPlaceAreDropped) {
  ltl_run r;
  place* s = r.p("s", 1);
  place* q = r.p("_A:q", 1);
  place* done = r.p("done");
  r.t("_L:l", {s}, {done});
  r.t("_B:stay", {q}, {q});
  ll_ltl_computer& c = r.run();
  EXPECT_EQ(c.violating_event, nullptr);
  EXPECT_EQ(r.events(), "_B:stay*");
}
