// The 2QBF unraveller end to end: the configurations of its merged processes reach exactly the
// explorer's markings under orders 0 and 1, "no_cutoffs" only drops the trailing cut-offs, the
// result depends neither on the SAT back end nor on the net kind, and its running statistics and
// phase lines follow the levels. Bad input (an unknown order, an unsafe net) is an Error.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <regex>
#include <string>

#include "core/error.h"
#include "mproc/mp_dump.h"
#include "mpqbf/qbf_fixtures.h"
#include "mproc/unravel/unsafe_nets.h"
#include "sat/sat_wrapper.h"
#include "support/forwarding_backend.h"
#include "support/mp_invariants.h"
#include "support/mp_oracle.h"
#include "support/proc.h"
#include "teskal.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define QBF_TEST_LEAK_CHECK() __lsan_do_recoverable_leak_check()
#else
#define QBF_TEST_LEAK_CHECK() 0
#endif

namespace {

// The conversion nets (cycles, shared resources, deadlocks, a place given back) and a few more:
// a longer ring, concurrency that joins, a choice between a short and a long way, and a dead
// place and transition that the build takes out of the net and puts back.
std::vector<named_net> test_nets() {
  std::vector<named_net> nets = conversion_nets();
  nets.push_back(ring_net(3));
  nets.push_back({"concurrent rings",
                  {{"a0", 1}, {"a1", 0}, {"b0", 1}, {"b1", 0}, {"j", 0}},
                  {{"ta", {"a0"}, {"a1"}}, {"tb", {"b0"}, {"b1"}}, {"join", {"a1", "b1"}, {"j"}}, {"back", {"j"}, {"a0", "b0"}}}});
  nets.push_back({"short and long way",
                  {{"s", 1}, {"m", 0}, {"e", 0}},
                  {{"short", {"s"}, {"e"}}, {"go", {"s"}, {"m"}}, {"arrive", {"m"}, {"e"}}, {"restart", {"e"}, {"s"}}}});
  // The mp-events of t0 and t1 that meet at p0^2 and p6^1 form a cycle, which without acyclicity
  // constraints enables a second, spurious mp-event of t0 from the initial p0.
  nets.push_back({"cycle through merged conditions",
                  {{"p0", 1}, {"p1", 0}, {"p2", 0}, {"p3", 1}, {"p4", 0}, {"p5", 0}, {"p6", 0}},
                  {{"t0", {"p0"}, {"p6"}},
                   {"t1", {"p3", "p6"}, {"p0", "p4"}},
                   {"t2", {"p2"}, {"p1"}},
                   {"t3", {"p1", "p5"}, {"p1"}},
                   {"t4", {"p5"}, {"p2", "p3"}},
                   {"t5", {"p0", "p3"}, {"p0", "p1"}}}});
  nets.push_back({"dead branch",
                  {{"a", 1}, {"b", 0}, {"dead", 0}, {"c", 0}},
                  {{"t", {"a"}, {"b"}}, {"never", {"dead"}, {"c"}}, {"u", {"b", "c"}, {"a"}}, {"v", {"b"}, {"a"}}}});
  return nets;
}

// The lines a callback received.
std::vector<std::string> received;
void record(const char* s) { received.push_back(s); }

// A back end that hands everything on to the one it wraps but fails every solve, as a solver
// does that runs out of time.
class failing_backend : public forwarding_backend {
 public:
  using forwarding_backend::forwarding_backend;
  int solve(bool, bool) override { return SAT_RESULT_TIMEOUT; }
};

unsigned cutoffs(const ll_merged_process& mp) {
  unsigned k = 0;
  for (auto* e : mp.transitions) k += e->is_cutoff();
  return k;
}

}  // namespace

TEST(QbfUnravelling, ConfigurationsReachTheExplorersMarkings) {
  for (const named_net& n : test_nets())
    for (int order : {0, 1})
      for (int incremental : {0, 1}) {
        qbf_options o;
        o.order = order;
        o.incremental = incremental;
        SCOPED_TRACE(n.title + ", " + o.name());
        expect_explorers_markings<ll_merged_process, MPQBFbuilder>(n, o, true);
      }
}

// Random safe nets, both orders; the lazy acyclicity option must still keep every configuration
// the builder searches acyclic.
TEST(QbfUnravelling, RandomNetsReachTheExplorersMarkings) {
  unsigned found = for_random_safe_nets(11, 15, 40, [](const named_net& n, unsigned attempt) {
    qbf_options o;
    o.order = int(attempt % 2);
    o.incremental = int(attempt / 2 % 2);
    SCOPED_TRACE("attempt " + std::to_string(attempt) + ", " + o.name());
    expect_explorers_markings<ll_merged_process, MPQBFbuilder>(n, o, true);
  });
  EXPECT_EQ(found, 15u);
}

TEST(QbfUnravelling, BothKindsAndBothBackEndsGiveOneResult) {
  for (const named_net& n : test_nets())
    for (int order : {0, 1}) {
      qbf_options o, zchaff, backward, lazy;
      o.order = zchaff.order = backward.order = lazy.order = order;
      zchaff.solver = 0;
      backward.backward = 1;
      lazy.incremental = 1;
      SCOPED_TRACE(n.title + ", " + o.name());
      qbf_net<ll_merged_process> ll(n);
      qbf_net<stg_merged_process> stg(n);
      const std::string expected = canonical_text(*ll.build(o));
      EXPECT_EQ(canonical_text(*ll.build(zchaff)), expected);
      EXPECT_EQ(canonical_text(*ll.build(backward)), expected);
      EXPECT_EQ(canonical_text(*ll.build(lazy)), expected);
      EXPECT_EQ(canonical_text(*stg.build(o)), expected);
      EXPECT_EQ(error_level(0), 0u);
    }
}

// Without cut-offs the result is the full one up to its trailing cut-off mp-events and the
// mp-conditions that only they produce, node for node.
TEST(QbfUnravelling, NoCutoffsDropsTheTrailingCutoffsAndWhatOnlyTheyProduce) {
  for (const named_net& n : test_nets())
    for (int order : {0, 1}) {
      qbf_options full, trimmed;
      full.order = trimmed.order = order;
      trimmed.no_cutoffs = 1;
      SCOPED_TRACE(n.title + ", " + full.name());
      qbf_net<ll_merged_process> f(n);
      plain_mp a = plain_mp_of(*f.build(full)), b = plain_mp_of(*f.build(trimmed));
      ASSERT_LE(b.events.size(), a.events.size());
      ASSERT_LE(b.conditions.size(), a.conditions.size());
      for (unsigned i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(a.events[i].cutoff, i >= b.events.size()) << "event " << i;
        if (i >= b.events.size()) continue;
        EXPECT_EQ(a.events[i].transition, b.events[i].transition);
        EXPECT_EQ(a.events[i].pre, b.events[i].pre);
        EXPECT_EQ(a.events[i].post, b.events[i].post);
        EXPECT_FALSE(b.events[i].cutoff);
      }
      for (unsigned i = 0; i < b.conditions.size(); ++i) {
        EXPECT_EQ(a.conditions[i].place, b.conditions[i].place);
        EXPECT_EQ(a.conditions[i].depth, b.conditions[i].depth);
      }
      // The extra mp-conditions have cut-off producers only.
      for (unsigned i = b.events.size(); i < a.events.size(); ++i)
        for (unsigned c : a.events[i].pre) EXPECT_LT(c, b.conditions.size());
      for (unsigned i = 0; i < b.events.size(); ++i)
        for (unsigned c : a.events[i].post) EXPECT_LT(c, b.conditions.size());
    }
}

TEST(QbfUnravelling, RingEndsInItsLastTransitionAsTheOnlyCutoff) {
  for (unsigned size : {2u, 3u, 5u})
    for (int order : {0, 1}) {
      SCOPED_TRACE("ring " + std::to_string(size) + ", order " + std::to_string(order));
      qbf_net<ll_merged_process> f(ring_net(size));
      qbf_options o, trimmed;
      o.order = trimmed.order = order;
      trimmed.no_cutoffs = 1;
      auto mp = f.build(o);
      ASSERT_EQ(mp->transitions.size(), size);
      EXPECT_EQ(cutoffs(*mp), 1u);
      EXPECT_TRUE(mp->transitions.last()->is_cutoff());
      EXPECT_EQ(mp->transitions.last()->label->get_name(), "t" + std::to_string(size));
      EXPECT_EQ(mp->places.size(), size + 1);
      auto small = f.build(trimmed);
      EXPECT_EQ(small->transitions.size(), size - 1);
      EXPECT_EQ(cutoffs(*small), 0u);
      EXPECT_EQ(small->places.size(), size);
    }
}

// u's only enabling configuration {t1, t2} returns to the initial marking, which the empty
// configuration reaches inside it: the mp-event of t2 in that configuration is the witness f, so
// u at depth 2 is a cut-off under every order, set inclusion too (a witness f of the
// configuration must be allowed to be maximal in its own local configuration).
TEST(QbfUnravelling, AnEventOfTheConfigurationWitnessesTheCutoff) {
  named_net n{"return through the configuration",
              {{"a0", 1}, {"a1", 0}, {"b0", 1}, {"b1", 0}},
              {{"t1", {"b0"}, {"b1"}}, {"t2", {"b1"}, {"b0"}}, {"u", {"a0", "b0"}, {"a1", "b1"}}}};
  for (int order : {0, 1, 2, 3, 4}) {
    qbf_options o;
    o.order = order;
    SCOPED_TRACE(o.name());
    expect_explorers_markings<ll_merged_process, MPQBFbuilder>(n, o, true);
    qbf_net<ll_merged_process> f(n);
    auto mp = f.build(o);
    // t1, t2 and u, then the cut-offs t1 and u from b0^2.
    EXPECT_EQ(mp->transitions.size() - cutoffs(*mp), 3u) << canonical_text(*mp);
    EXPECT_EQ(cutoffs(*mp), 2u) << canonical_text(*mp);
  }
}

// Random safe nets with many transitions over few places, where many mp-events of a
// configuration return to markings met before: every order still reaches every marking.
TEST(QbfUnravelling, EveryOrderReachesTheExplorersMarkingsOnDenseRandomNets) {
  std::mt19937 rng(48);
  unsigned checked = 0;
  for (unsigned attempt = 0; attempt < 2000 && checked < 6; ++attempt) {
    named_net n = random_net(rng, 5, 11);
    oracle_space sp = oracle_explore(oracle_of(n), 40);
    if (!sp.complete || !sp.safe || sp.markings.size() < 4 || sp.markings.size() > 12) continue;
    ++checked;
    for (int order : {0, 1, 2, 3, 4}) {
      qbf_options o;
      o.order = order;
      SCOPED_TRACE("attempt " + std::to_string(attempt) + ", " + o.name());
      expect_explorers_markings<ll_merged_process, MPQBFbuilder>(n, o, true);
    }
  }
  EXPECT_EQ(checked, 6u);
}

TEST(QbfUnravelling, CallbackGetsOneLinePerLevel) {
  received.clear();
  qbf_net<ll_merged_process> ring(ring_net(3));
  ring.build(qbf_options(), record);
  EXPECT_EQ(received, (std::vector<std::string>{"conf_size=0 |B|=1 |E|=0 |Q|=1", "conf_size=1 |B|=1 |E|=0 |Q|=1",
                                                "conf_size=2 |B|=2 |E|=1 |Q|=1", "conf_size=3 |B|=3 |E|=2 |Q|=1",
                                                "conf_size=4 |B|=3 |E|=2 |Q|=1"}));
  // Nothing enabled at the start: the levels 0 and 1 only, and only the initial mp-condition.
  received.clear();
  qbf_net<ll_merged_process> stuck({"stuck", {{"a", 1}, {"b", 0}}, {{"t", {"a", "b"}, {"a"}}}});
  auto mp = stuck.build(qbf_options(), record);
  EXPECT_EQ(received, (std::vector<std::string>{"conf_size=0 |B|=1 |E|=0 |Q|=0", "conf_size=1 |B|=1 |E|=0 |Q|=0"}));
  EXPECT_EQ(mp->places.size(), 1u);
  EXPECT_TRUE(mp->transitions.empty());
}

TEST(QbfUnravelling, PhaseLinesFollowThePasses) {
  for (int verbosity : {0, 1}) {
    proc_result r = run_in_child([verbosity] {
      verbosity_level(verbosity);
      qbf_net<ll_merged_process> ring(ring_net(3));
      ring.build(qbf_options());
      return int(error_level(0));
    });
    ASSERT_EQ(r.status, 0);
    std::regex phase("\n (computing new possible extensions|computing slice|checking termination condition)\\.\\.\\.");
    std::string phases;
    for (std::sregex_iterator it(r.err.begin(), r.err.end(), phase), end; it != end; ++it)
      phases += (*it)[1].str().substr(0, 5) + ";";
    const std::string pass = "compu;compu;check;";
    EXPECT_EQ(phases, verbosity ? "compu;check;" + pass + pass + pass : "") << r.err;
  }
}

// A failed solve on the universal side would read as "every configuration has a smaller
// correspondent": the build stops at that level instead of deciding a cut-off and going on.
TEST(QbfUnravelling, SolverFailureInTheCutoffCheckStopsTheBuild) {
  proc_result r = run_in_child([] {
    received.clear();
    qbf_net<ll_merged_process> f(ring_net(3));
    MPQBFbuilder<ll_merged_process> b(f.net.get(), qbf_options().map(), record);
    b.aux_solver->backend = std::make_unique<failing_backend>(std::move(b.aux_solver->backend));
    std::unique_ptr<ll_merged_process> mp(b.build_unravelling());
    if (!mp) return 20;
    // The ring's first two mp-events need no 2QBF; the third is the first one checked.
    if (received.size() != 4 || received.back() != "conf_size=3 |B|=3 |E|=2 |Q|=1") return 21;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("\nError: "), std::string::npos);
}

TEST(QbfUnravelling, RefusesAnOrderThatSelectsNothing) {
  for (int order : {5, -1}) {
    proc_result r = run_in_child([order] {
      qbf_net<ll_merged_process> f(ring_net(3));
      const std::string before = net_dump(f.net.get());
      qbf_options o;
      o.order = order;
      if (f.build(o)) return 20;
      if (net_dump(f.net.get()) != before) return 21;
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\nError: the option \"order\" is " + std::to_string(order)), std::string::npos) << r.err;
  }
}

// Nets refused before any level: the merged process is given up and the net left as it was.
TEST(QbfUnravelling, RefusesTwoInitialTokensAndTransitionsThatConsumeNothing) {
  struct refused {
    named_net net;
    std::string message;
  };
  std::vector<refused> cases = {
      {{"two tokens", {{"a", 2}, {"dead", 0}, {"b", 0}}, {{"t", {"a"}, {"b"}}, {"u", {"dead"}, {"b"}}}},
       "\nError: the initial marking is not safe: place(s) a\n"},
      {{"source", {{"a", 1}, {"b", 0}}, {{"t", {"a"}, {"b"}}, {"s", {}, {"a"}}}},
       "\nError: the net contains 1 transition(s) with empty preset: s\n"},
      // Unsafe at the first firings, which no search sees: both initial candidates mark c.
      {{"two producers", {{"a", 1}, {"b", 1}, {"c", 0}}, {{"t", {"a"}, {"c"}}, {"u", {"b"}, {"c"}}}},
       "\nError: the net is not safe: place c\ntrace: t,u\n"},
  };
  for (const refused& c : cases) {
    SCOPED_TRACE(c.net.title);
    proc_result r = run_in_child([&] {
      qbf_net<ll_merged_process> f(c.net);
      const std::string before = net_dump(f.net.get());
      if (f.build(qbf_options())) return 20;
      if (net_dump(f.net.get()) != before) return 21;
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST(QbfUnravelling, ReportsAnUnsafeNet) {
  // t1 marks b and c; t2 then puts a second token on c.
  named_net unsafe{"unsafe", {{"a", 1}, {"b", 0}, {"c", 0}}, {{"t1", {"a"}, {"b", "c"}}, {"t2", {"b"}, {"c"}}}};
  proc_result r = run_in_child([&] {
    {
      qbf_net<ll_merged_process> f(unsafe);
      if (!f.build(qbf_options())) return 20;
    }
    if (QBF_TEST_LEAK_CHECK()) return 99;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\nError: the net is not safe: place c\ntrace: t1,t2\n"), std::string::npos) << r.err;
}

// Unsafety that none of the searches meets is found in the finished merged process, under every
// order; the merged process is handed out with the Error, as after an unsafe search.
TEST(QbfUnravelling, UnsafetyBeyondTheHistoriesOfCandidatesIsReported) {
  const std::vector<named_net> nets = hidden_unsafety_nets();
  for (unsigned i = 0; i < nets.size(); ++i)
    for (int order : {0, int(1 + i % 4)}) {
      const named_net& n = nets[i];
      qbf_options o;
      o.order = order;
      o.backward = order % 2;
      SCOPED_TRACE(n.title + ", " + o.name());
      proc_result r = run_in_child([&] {
        {
          qbf_net<ll_merged_process> f(n);
          if (!f.build(o)) return 20;
        }
        if (QBF_TEST_LEAK_CHECK()) return 99;
        return int(error_level(0));
      });
      EXPECT_EQ(r.status, 2) << r.err;
      expect_unsafety_witness(n, r.err);
    }
}

// The merged process handed out is the caller's alone: deleting it before the builder leaves the
// builder nothing of it to touch, whether the waiting candidates became cut-offs or were deleted,
// also after an early stop.
TEST(QbfUnravelling, ResultMayBeDeletedBeforeTheBuilder) {
  qbf_net<ll_merged_process> f(test_nets()[0]);
  for (int no_cutoffs : {0, 1})
    for (unsigned start_level : {0u, 2u}) {
      qbf_options o;
      o.no_cutoffs = no_cutoffs;
      SCOPED_TRACE(o.name() + ", error level " + std::to_string(start_level));
      auto b = std::make_unique<MPQBFbuilder<ll_merged_process>>(f.net.get(), o.map(), nullptr);
      const unsigned level = err_lev.exchange(start_level);
      std::unique_ptr<ll_merged_process> mp(b->build_unravelling());
      err_lev.store(level);
      ASSERT_TRUE(mp);
      EXPECT_FALSE(mp->places.empty());
      mp.reset();
      b.reset();  // the sanitiser reports any read of the deleted nodes
    }
}

TEST(QbfUnravelling, GivesTheNetItsDeadNodesBack) {
  named_net n = test_nets().back();
  qbf_net<ll_merged_process> f(n);
  const std::string before = net_dump(f.net.get());
  auto mp = f.build(qbf_options());
  EXPECT_EQ(net_dump(f.net.get()), before);
  for (unsigned i = 0; i < f.net->places.size(); ++i) EXPECT_EQ(f.net->places[i]->number, i + 1);
  for (unsigned i = 0; i < f.net->transitions.size(); ++i) EXPECT_EQ(f.net->transitions[i]->number, i + 1);
  for (auto* e : mp->transitions) EXPECT_NE(e->label->get_name(), "never");
}

TEST(QbfUnravelling, LibraryFactoriesBuildBothKinds) {
  named_net n = conversion_nets()[3];  // mutual exclusion
  qbf_net<ll_merged_process> ll(n);
  qbf_net<stg_merged_process> stg(n);
  const std::string expected = canonical_text(*ll.build(qbf_options()));
  void* b1 = TESKAL_new_QBF_unraveller_manager_ll_net(static_cast<abstract_object*>(ll.net.get()), qbf_options().map(), nullptr);
  void* b2 = TESKAL_new_QBF_unraveller_manager_stg(static_cast<abstract_object*>(stg.net.get()), qbf_options().map(), nullptr);
  void* m1 = TESKAL_build(b1);
  void* m2 = TESKAL_build(b2);
  ASSERT_TRUE(m1 && m2);
  EXPECT_EQ(canonical_text(*static_cast<ll_merged_process*>(static_cast<abstract_object*>(m1))), expected);
  EXPECT_EQ(canonical_text(*static_cast<stg_merged_process*>(static_cast<abstract_object*>(m2))), expected);
  EXPECT_EQ(TESKAL_get_mp_net(m1), static_cast<void*>(static_cast<abstract_object*>(ll.net.get())));
  for (void* h : {m1, m2, b1, b2}) TESKAL_free_memory(h);
}
