// Edge cases of the SAT unravelling loop: what the initial marking gives, nets the builder
// refuses, dead nodes taken out and put back, marks cleared, an early stop, the lines written at
// every verbosity and the queue's order of service.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>

#include "core/error.h"
#include "mproc/unravel/unravel_fixtures.h"
#include "mproc/unravel/unsafe_nets.h"
#include "support/mp_builder.h"
#include "support/mp_invariants.h"
#include "support/mp_oracle.h"
#include "support/proc.h"
#include "support/written_text.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define UNRAVEL_TEST_LEAK_CHECK() __lsan_do_recoverable_leak_check()
#else
#define UNRAVEL_TEST_LEAK_CHECK() 0
#endif

namespace {

// A build in a child that works in dir (where a failed validation would dump): its exit status
// is the error level when the build gave no merged process, left the net as it was and leaked
// nothing.
proc_result build_refused_in_child(const named_net& n, const unravel_options& o, const temp_dir& dir) {
  return run_in_child([&] {
    if (chdir(dir.path().c_str()) != 0) return 12;
    {
      unravel_net<ll_merged_process> f(n);
      const std::string before = net_dump(f.net.get());
      if (f.build(o)) return 10;
      if (net_dump(f.net.get()) != before) return 11;
    }
    if (UNRAVEL_TEST_LEAK_CHECK()) return 99;
    return int(error_level(0));
  });
}

}  // namespace

TEST(SatUnravellingEdges, NothingEnabledGivesTheInitialConditionsOnly) {
  unravel_net<ll_merged_process> f({"stuck", {{"a", 1}, {"b", 0}, {"c", 1}}, {{"t", {"a", "b"}, {"c"}}}});
  auto mp = f.build({});
  ASSERT_TRUE(mp);
  EXPECT_EQ(mp->transitions.size(), 0u);
  ASSERT_EQ(mp->places.size(), 2u);
  for (auto* c : mp->places) {
    EXPECT_EQ(c->depth, 1u);
    EXPECT_EQ(c->tokens, 1u);
  }
  EXPECT_EQ(error_level(0), 0u);
}

TEST(SatUnravellingEdges, InitialEventsShareAndStackTheirConditions) {
  // t and u (in conflict on a) both produce b at depth 1; v consumes and gives back r, whose new
  // condition is at depth 2.
  unravel_net<stg_merged_process> f(
      {"initial", {{"a", 1}, {"x", 1}, {"r", 1}, {"b", 0}, {"d", 0}},
       {{"t", {"a"}, {"b"}}, {"u", {"a", "x"}, {"b"}}, {"v", {"r"}, {"r", "d"}}}});
  auto builder = std::make_unique<MPbuilder<stg_merged_process>>(f.net.get(), unravel_options().map(), nullptr);
  auto& b = *builder;
  b.preprocess_net();
  for (unsigned i = 0; i < f.net->places.size(); ++i) b.place_conditions.append(new dyn_arr<STG_MPcondition*>);
  ASSERT_TRUE(b.insert_init_marking());
  b.insert_initially_enabled_transitions();
  ASSERT_EQ(b.queue.size(), 3u);
  auto* t = b.queue.front();
  auto* u = *std::next(b.queue.begin());
  auto* v = b.queue.back();
  ASSERT_EQ(t->postset.size(), 1u);
  EXPECT_EQ(t->postset[0], u->postset[0]);
  EXPECT_EQ(t->postset[0]->depth, 1u);
  EXPECT_EQ(t->postset[0]->number, 0u);
  ASSERT_EQ(v->postset.size(), 2u);
  EXPECT_EQ(v->postset[0]->depth, 2u);
  EXPECT_EQ(v->postset[0], b.place_conditions[2]->last());
  EXPECT_EQ(v->preset[0], (*b.place_conditions[2])[0]);
  f.net->restore_dead_nodes();
  // The builder frees the queued mp-events and their unnumbered mp-conditions, not the merged
  // process.
  std::unique_ptr<stg_merged_process> mp(b.prefix);
  builder.reset();
  EXPECT_EQ(mp->places.size(), 3u);
}

TEST(SatUnravellingEdges, RefusedNetsGiveNoMergedProcess) {
  struct refused {
    named_net net;
    std::string message;
  };
  std::vector<refused> cases = {
      {{"unsafe", {{"a", 1}, {"two", 2}, {"c", 1}, {"b", 0}}, {{"t", {"a"}, {"b"}}}},
       "\nError: the initial marking is not safe: place(s) two\n"},
      {{"empty preset", {{"a", 1}, {"b", 0}}, {{"t", {"a"}, {"b"}}, {"source", {}, {"b"}}}},
       "\nError: the net contains 1 transition(s) with empty preset: source\n"},
  };
  for (const refused& c : cases) {
    SCOPED_TRACE(c.net.title);
    proc_result r = run_in_child([&] {
      unravel_net<ll_merged_process> f(c.net);
      std::string before = net_dump(f.net.get());
      auto mp = f.build({});
      if (mp) return 10;
      if (net_dump(f.net.get()) != before) return 11;
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Instance size"), std::string::npos);
  }
}

// A net whose initial marking is safe but that reaches an unsafe marking: the first extension
// that would put a second token on a place is reported, and the build gives up its result
// without leaking it, the net restored.
TEST(SatUnravellingEdges, UnsafeExtensionIsReportedAndGivesNoMergedProcess) {
  struct unsafe_case {
    named_net net;
    std::string message;  // the report up to the trace
    std::vector<std::string> traces;  // the accepted traces: concurrent firings in either order
  };
  std::vector<unsafe_case> cases = {
      {{"refill", {{"a", 1}, {"b", 0}, {"c", 0}}, {{"t1", {"a"}, {"b", "c"}}, {"t2", {"b"}, {"c"}}}},
       "\nError: the net is not safe: place c\ntrace: ",
       {"t1,t2"}},
      // The first firings already: two concurrent initial events, or one onto a marked place.
      {{"two producers", {{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}},
        {{"t", {"a"}, {"c"}}, {"u", {"b"}, {"c"}}, {"v", {"c"}, {"d"}}}},
       "\nError: the net is not safe: place c\ntrace: ",
       {"t,u", "u,t"}},
      {{"onto a token", {{"a", 1}, {"c", 1}, {"d", 0}}, {{"v", {"c"}, {"d"}}, {"t", {"a"}, {"c"}}}},
       "\nError: the net is not safe: place c\ntrace: ",
       {"t"}},
  };
  for (const unsafe_case& c : cases)
    for (const unravel_options& o : option_sets()) {
      SCOPED_TRACE(c.net.title + ", " + o.name());
      temp_dir dir;
      proc_result r = build_refused_in_child(c.net, o, dir);
      EXPECT_EQ(r.status, 2) << r.err;
      const size_t at = r.err.find(c.message);
      ASSERT_NE(at, std::string::npos) << r.err;
      const size_t from = at + c.message.size();
      const std::string trace = r.err.substr(from, r.err.find('\n', from) - from);
      EXPECT_NE(std::find(c.traces.begin(), c.traces.end(), trace), c.traces.end()) << trace;
      EXPECT_EQ(r.err.find("There is a problem with the computed solution"), std::string::npos);
    }
}

// Unsafe nets whose second token no local configuration of a new mp-event shows: each is reported
// with a trace that does put two tokens on the place, and nothing is written to the working
// directory.
TEST(SatUnravellingEdges, UnsafetyBeyondTheHistoriesOfExtensionsIsReported) {
  // The default options, and the other back end with every option on (backward conflicts
  // among them, which keep the searches from meeting two producers of one mp-condition).
  const unravel_options sets[] = {option_sets().front(), option_sets().back()};
  for (const named_net& n : hidden_unsafety_nets())
    for (const unravel_options& o : sets) {
      SCOPED_TRACE(n.title + ", " + o.name());
      temp_dir dir;
      proc_result r = build_refused_in_child(n, o, dir);
      EXPECT_EQ(r.status, 2) << r.err;
      expect_unsafety_witness(n, r.err);
      for (const char* dump : {"error_assignment", "error_trace", "error.mp"}) EXPECT_FALSE(dir.exists(dump)) << dump;
    }
}

// The merged process handed out is the caller's alone: deleting it before the builder leaves the
// builder nothing of it to touch, also after an early stop with mp-events still queued.
TEST(SatUnravellingEdges, ResultMayBeDeletedBeforeTheBuilder) {
  unravel_net<ll_merged_process> f({"three starts and a join",
                                    {{"a", 1}, {"b", 1}, {"c", 1}, {"x", 0}, {"y", 0}, {"z", 0}},
                                    {{"t", {"a"}, {"x"}}, {"u", {"b"}, {"y"}}, {"v", {"c"}, {"z"}}, {"w", {"x", "y"}, {"a"}}}});
  for (unsigned start_level : {0u, 2u}) {
    SCOPED_TRACE(start_level);
    auto b = std::make_unique<MPbuilder<ll_merged_process>>(f.net.get(), unravel_options().map(), nullptr);
    const unsigned level = err_lev.exchange(start_level);
    std::unique_ptr<ll_merged_process> mp(b->build_unravelling());
    err_lev.store(level);
    ASSERT_TRUE(mp);
    EXPECT_GT(mp->places.size(), 3u);
    mp.reset();
    b.reset();  // the sanitiser reports any read of the deleted nodes
  }
}

TEST(SatUnravellingEdges, DeadNodesStayOutOfTheResultAndComeBack) {
  // q is never marked, so u (which also needs a) never fires, nor w, which needs only q; the
  // removal renumbers b and v, and the result refers to the net as it was before.
  named_net n{"dead nodes",
              {{"a", 1}, {"q", 0}, {"b", 0}, {"c", 0}, {"z", 0}},
              {{"w", {"q"}, {"z"}}, {"u", {"a", "q"}, {"c"}}, {"t", {"a"}, {"b"}}, {"v", {"b"}, {"c"}}}};
  for (const unravel_options& o : option_sets()) {
    SCOPED_TRACE(o.name());
    unravel_net<ll_merged_process> f(n);
    const std::string before = net_dump(f.net.get());
    auto mp = f.build(o);
    ASSERT_TRUE(mp);
    EXPECT_EQ(net_dump(f.net.get()), before);
    for (unsigned i = 0; i < f.net->places.size(); ++i) EXPECT_EQ(f.net->places[i]->number, i + 1);
    for (unsigned i = 0; i < f.net->transitions.size(); ++i) EXPECT_EQ(f.net->transitions[i]->number, i + 1);
    EXPECT_FALSE(f.net->has_pending_save());
    ASSERT_TRUE(mp_invariants_hold(*mp));
    ASSERT_EQ(mp->transitions.size(), 2u);
    EXPECT_EQ(mp->transitions[0]->label->name, "t");
    EXPECT_EQ(mp->transitions[1]->label->name, "v");
    mp_configurations confs = mp_enumerate_configurations(plain_mp_of(*mp));
    EXPECT_EQ(mp_marking_names(confs, f.onet), oracle_reachable(oracle_explore(f.onet)));
    EXPECT_EQ(error_level(0), 0u);
  }
}

TEST(SatUnravellingEdges, MarksAreClearedAfterTheBuild) {
  // The base event t1 marks its conflict t2 during its iteration.
  unravel_net<ll_merged_process> f(
      {"choice", {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 0}}, {{"t1", {"a"}, {"b"}}, {"t2", {"a"}, {"c"}}, {"t3", {"b"}, {"d"}}}});
  for (const unravel_options& o : option_sets()) {
    auto mp = f.build(o);
    ASSERT_EQ(mp->transitions.size(), 3u);
    for (auto* e : mp->transitions) EXPECT_EQ(e->correspondent.word(), 0u);
  }
}

TEST(SatUnravellingEdges, EarlyStopReleasesWhatWasNotBuilt) {
  // With the error level at 2 the loop stops at its first check, with two initial mp-events and
  // their new mp-conditions still queued; the builder frees them (the leak checker would tell).
  unravel_net<ll_merged_process> f({"three starts",
                                    {{"a", 1}, {"b", 1}, {"c", 1}, {"x", 0}, {"y", 0}, {"z", 0}},
                                    {{"t", {"a"}, {"x"}}, {"u", {"b"}, {"y"}}, {"v", {"c"}, {"z"}}, {"w", {"x", "y"}, {"z"}}}});
  const unsigned level = err_lev.exchange(2);
  auto mp = f.build({});
  err_lev.store(level);
  ASSERT_TRUE(mp);
  EXPECT_EQ(mp->transitions.size(), 1u);
  EXPECT_EQ(mp->places.size(), 4u);
  EXPECT_FALSE(f.net->has_pending_save());
}

TEST(SatUnravellingEdges, SolveLinesAtEveryVerbosityAndProgressAboveTwo) {
  // v would follow u but needs a, which t took.
  named_net n{"chain", {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 0}},
              {{"t", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}, {"v", {"a", "c"}, {"d"}}}};
  auto run = [&](int verbosity, int optimistic) {
    return run_in_child([&] {
      verbosity_level(verbosity);
      unravel_net<ll_merged_process> f(n);
      unravel_options o;
      o.optimistic = optimistic;
      auto mp = f.build(o);
      return mp && mp->transitions.size() == 2 ? int(error_level(0)) : 10;
    });
  };
  proc_result quiet = run(0, 0);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_GT(occurrences(quiet.err, "\nInstance size: cl/vars/lits="), 0u);
  EXPECT_EQ(occurrences(quiet.err, "\nInstance size: cl/vars/lits="), occurrences(quiet.err, " time="));
  EXPECT_EQ(quiet.err.find("Base event"), std::string::npos);

  proc_result loud = run(4, 0);
  EXPECT_EQ(loud.status, 0);
  EXPECT_EQ(occurrences(loud.err, "\nAdding an initial mp-condition: "), 1u);
  EXPECT_EQ(occurrences(loud.err, "\nAdding an mp-event into the queue: "), 2u);
  EXPECT_EQ(occurrences(loud.err, "\nAdding an mp-event into the prefix: "), 2u);
  EXPECT_EQ(occurrences(loud.err, "\nBase event: "), 2u);
  EXPECT_EQ(occurrences(loud.err, "\nNo base event"), 0u);
  EXPECT_NE(loud.err.find("\nTrying to insert an instance of T2:u after the base event: e1(T1:t)"), std::string::npos);
  EXPECT_NE(loud.err.find("\nTrying to insert an instance of T3:v after the base event: e2(T2:u)"), std::string::npos);
  EXPECT_EQ(occurrences(loud.err, "\nUsing a REDUCED set of candidates"), 2u);

  // First in, first out, and one pass without base event over every transition at the end.
  proc_result fifo = run(4, 1);
  EXPECT_EQ(fifo.status, 0);
  EXPECT_EQ(occurrences(fifo.err, "\nNo base event"), 1u);
  EXPECT_EQ(occurrences(fifo.err, "\nUsing a FULL set of candidates"), 1u);
  EXPECT_NE(fifo.err.find("\nTrying to insert an instance of T1:t witout base event"), std::string::npos);
}

TEST(SatUnravellingEdges, RunningStatisticsGoToTheCallback) {
  static std::vector<std::string> texts;
  texts.clear();
  unravel_net<ll_merged_process> f({"chain", {{"a", 1}, {"b", 0}, {"c", 0}}, {{"t", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}}});
  auto mp = f.build({}, [](const char* s) { texts.push_back(s); });
  ASSERT_EQ(mp->transitions.size(), 2u);
  // After the initial queue, after each base event and after each queued mp-event.
  std::vector<std::string> expected = {"|B|=1 |E|=0 |Q|=1", "|B|=2 |E|=1 |Q|=0", "|B|=2 |E|=1 |Q|=1",
                                       "|B|=3 |E|=2 |Q|=0"};
  EXPECT_EQ(texts, expected);
}

TEST(SatUnravellingEdges, QueueOrderWithoutOptimisticSuccessors) {
  // Built part: e1 consumes i and produces k, e2 consumes j and produces m; so i and j are
  // consumed, k and m are not. Queued entries are written "pre>post" over these conditions.
  struct order_case {
    std::vector<std::string> queue;
    std::vector<std::string> served;
  };
  std::vector<order_case> cases = {
      // Consumed preset and postset first, then a consumed preset.
      {{"k>m", "i>k", "i>j"}, {"i>j", "i>k", "k>m"}},
      // m>k leaves k pending; k>j feeds on it, so m>k (no pending preset) goes first.
      {{"k>j", "m>k"}, {"m>k", "k>j"}},
      // Both presets pending: the one whose postset nothing consumes.
      {{"k>j", "m>k", "k>m"}, {"m>k", "k>j", "k>m"}},
      {{"k>m", "m>k"}, {"k>m", "m>k"}},
  };
  named_net n{"queue", {{"i", 1}, {"j", 1}, {"k", 0}, {"m", 0}}, {{"t", {"i"}, {"k"}}, {"u", {"j"}, {"m"}}}};
  unravel_net<ll_merged_process> f(n);
  for (const order_case& c : cases) {
    MPbuilder<ll_merged_process> b(f.net.get(), unravel_options().map(), nullptr);
    std::unique_ptr<ll_merged_process> owned(b.prefix);
    mp_builder<ll_merged_process> mb(*b.prefix);
    auto* P = f.net->places.data();
    std::map<char, LL_MPcondition*> cond = {
        {'i', mb.cond(P[0], 1, 1)}, {'j', mb.cond(P[1], 1, 1)}, {'k', mb.cond(P[2])}, {'m', mb.cond(P[3])}};
    mb.event(f.net->transitions[0], {cond['i']}, {cond['k']});
    mb.event(f.net->transitions[1], {cond['j']}, {cond['m']});
    std::map<LL_MPevent*, std::string> names;
    for (const std::string& q : c.queue) {
      auto* e = new LL_MPevent(0, f.net->transitions[0]);
      e->preset.append(cond[q[0]]);
      e->postset.append(cond[q[2]]);
      names[e] = q;
      b.queue.push_back(e);
    }
    std::vector<std::string> served;
    while (!b.queue.empty()) {
      LL_MPevent* e = b.extract_from_the_queue();
      served.push_back(names[e]);
      delete e;
    }
    EXPECT_EQ(served, c.served);
  }
}
