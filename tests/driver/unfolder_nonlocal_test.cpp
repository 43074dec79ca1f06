// The unfolders of the library interface with option "non_local_correspondents": prefixes of
// low-level nets, STGs and high-level nets reach the markings the explorer finds and those of
// prefixes built with the local rule alone, are never larger, and correspond cut-offs to
// configurations of several events; on one and on several worker threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "check/nonlocal_nets.h"
#include "support/hl_explorer.h"
#include "support/pep_oracle.h"
#include "support/prefix_compare.h"
#include "support/prefix_oracle.h"
#include "support/proc.h"
#include "support/ref_library_nets.h"
#include "support/stg_text.h"
#include "teskal.h"

namespace {

typedef LLMCIProcess<event, LLNet> ll_prefix;
typedef void* (*unfolder_maker)(void*, mc_opt&, TESKAL_print_callback, TESKAL_print_callback);

// Every key the unfolders and the non-local checkers read.
mc_opt all_options(int non_local, unsigned order, unsigned threads, int store_cnf = 0, int conc_rel_size = 0) {
  mc_opt o;
  o.set("order", int(order))
      .set("number_of_threads", int(threads))
      .set("conc_rel_size", conc_rel_size)
      .set("unoptimized_trees", 0)
      .set("no_cutoffs", 0)
      .set("non_local_correspondents", non_local)
      .set("dummy_cutoffs", 0)
      .set("solver", 1)
      .set("restrict_branching", 0)
      .set("store_cnf_formula", store_cnf)
      .set("all_solutions", 0)
      .set("min_cost", 0)
      .set("output_configurations", 0);
  return o;
}

// A prefix built through the interface (null when building failed), and the unfolder's
// comparison counts: set inclusion, McMillan, SL, ERV, SAT.
template <class P>
struct build_result {
  std::unique_ptr<P> prefix;
  unsigned comparisons[5] = {0, 0, 0, 0, 0};
};

template <class P, class N>
build_result<P> build(unfolder_maker make, N& net, mc_opt options) {
  build_result<P> r;
  void* u = make(static_cast<abstract_object*>(&net), options, nullptr, nullptr);
  if (!u) return r;
  void* p = TESKAL_build(u);
  const std::string text = TESKAL_stat_comparisons(u);
  unsigned* c = r.comparisons;
  EXPECT_EQ(sscanf(text.c_str(), "Comparisons: SetIncl/McM/SL/ERV/SAT = %u/%u/%u/%u/%u", &c[0], &c[1], &c[2], &c[3],
                   &c[4]),
            5)
      << text;
  TESKAL_free_memory(u);
  if (p) r.prefix.reset(dynamic_cast<P*>(static_cast<abstract_object*>(p)));
  return r;
}

// The maximal events of a cut-off's corresponding configuration of several events, by
// transition name, per such cut-off.
template <class P>
std::vector<std::vector<std::string>> holder_correspondents(const P& prefix) {
  std::vector<std::vector<std::string>> out;
  for (auto* e : prefix.transitions) {
    if (!e->is_cutoff() || !e->correspondent.holder()) continue;
    dyn_arr<typename P::EVENT*> events;
    e->correspondent.template get_events<typename P::EVENT>(events);
    std::vector<std::string> names;
    for (auto* f : events) names.push_back(f->label->get_name());
    std::sort(names.begin(), names.end());
    out.push_back(names);
  }
  return out;
}

// Every cut-off whose correspondent lists several maximal events: they are non-cut-off events of
// the prefix, and their causal closure is a configuration that marks the places [e] marks and is
// smaller than [e] in the order.
template <class P>
::testing::AssertionResult holders_are_smaller_configurations(const P& prefix, const ref_prefix& rp, unsigned order) {
  const prefix_oracle oracle(plain_of(prefix));
  // A cut-off has no postset conditions in the prefix: its marking is the reference one.
  auto marking_of = [&](const event_set& conf) {
    oracle_marking m(rp.net.place_names.size(), 0);
    for (unsigned c : oracle.cut(conf)) ++m[oracle.prefix().conditions[c].place - 1];
    return m;
  };
  for (auto* e : prefix.transitions) {
    if (!e->is_cutoff() || !e->correspondent.holder()) continue;
    dyn_arr<typename P::EVENT*> listed;
    e->correspondent.template get_events<typename P::EVENT>(listed);
    event_set conf;
    for (auto* f : listed) {
      if (f->number == 0 || f->number > prefix.transitions.size() || prefix.transitions[f->number - 1] != f)
        return ::testing::AssertionFailure() << "a correspondent of " << e->number << " is not in the prefix";
      if (f->is_cutoff()) return ::testing::AssertionFailure() << "a correspondent of " << e->number << " is a cut-off";
      conf.insert(f->number);
    }
    conf = oracle.closure(conf);
    const event_set& local = oracle.local_configuration(e->number);
    if (!oracle.is_configuration(conf) || marking_of(conf) != rp.events[e->number - 1].marking)
      return ::testing::AssertionFailure() << "the correspondent of " << e->number << " marks other places";
    std::vector<std::size_t> a, b;
    for (unsigned k : conf) a.push_back(k - 1);
    for (unsigned k : local) b.push_back(k - 1);
    if (ref_compare(rp, a, b, order) >= 0)
      return ::testing::AssertionFailure() << "the correspondent of " << e->number << " is not smaller";
  }
  return ::testing::AssertionSuccess();
}

const net_outline& outline_at(unsigned i) {
  static const net_outline nets[] = {choice_net(), mutex_net(), holder_net(), equal_sizes_net()};
  return nets[i];
}
constexpr unsigned outline_count = 4;
// Every adequate-order code: none, size, and the three refinements of equal sizes; with threads
// a partial and a total one.
const std::vector<unsigned> all_orders{0, 1, 2, 3, 4}, thread_orders{1, 3};
const char* const stg_texts[] = {holder_stg, falling_holder_stg, falling_first_stg, choice_stg};

// Low-level nets and STGs: both prefixes represent the explorer's markings, the non-local one
// has no more events than the local one, and on several threads the prefix is the one a single
// thread builds (under the total order 3).
template <class P, class N>
void expect_same_markings(unfolder_maker make, N& net, const ref_stg* stg, unsigned order, unsigned threads) {
  const oracle_space sp = oracle_explore(ref_net_of(net));
  auto local = build<P>(make, net, all_options(0, order, threads));
  auto nonlocal = build<P>(make, net, all_options(1, order, threads));
  ASSERT_TRUE(local.prefix && nonlocal.prefix);
  const ref_prefix l = ref_prefix_of(*local.prefix, stg), n = ref_prefix_of(*nonlocal.prefix, stg);
  EXPECT_TRUE(represents_reachable_markings(l, sp));
  EXPECT_TRUE(represents_reachable_markings(n, sp));
  EXPECT_LE(ref_events_count(n), ref_events_count(l));
  EXPECT_TRUE(holders_are_smaller_configurations(*nonlocal.prefix, n, order));
  if (threads > 1 && order == 3) {
    auto single = build<P>(make, net, all_options(1, order, 1));
    ASSERT_TRUE(single.prefix);
    EXPECT_TRUE(same_prefix(n, ref_prefix_of(*single.prefix, stg)));
  }
}

void low_level_nets(unsigned threads, const std::vector<unsigned>& orders) {
  for (unsigned order : orders)
    for (unsigned i = 0; i < outline_count; ++i) {
      SCOPED_TRACE("order " + std::to_string(order) + ", net " + std::to_string(i));
      auto net = net_of<LLNet>(outline_at(i));
      expect_same_markings<ll_prefix>(TESKAL_new_unfolder_manager_ll_net, *net, nullptr, order, threads);
    }
}

void stgs(unsigned threads, const std::vector<unsigned>& orders) {
  for (unsigned order : orders)
    for (const char* text : stg_texts) {
      SCOPED_TRACE("order " + std::to_string(order) + "\n" + text);
      auto net = stg_of_g_text(text);
      ASSERT_TRUE(net);
      const ref_stg stg = ref_stg_of(*net);
      expect_same_markings<STGPrefix>(TESKAL_new_unfolder_manager_stg, *net, &stg, order, threads);
    }
  EXPECT_LT(TESKAL_error_level(0), 2u);
}

// High-level nets: the colour markings of the cut-off-free configurations are the explorer's.
void high_level_nets(unsigned threads, const std::vector<unsigned>& orders) {
  for (unsigned order : orders)
    for (unsigned i = 0; i < outline_count; ++i) {
      SCOPED_TRACE("order " + std::to_string(order) + ", net " + std::to_string(i));
      auto net = net_of<HLNet>(outline_at(i));
      const hl_space sp = hl_explore(*net);
      auto local = build<HLPrefix>(TESKAL_new_unfolder_manager_hl_net, *net, all_options(0, order, threads));
      auto nonlocal = build<HLPrefix>(TESKAL_new_unfolder_manager_hl_net, *net, all_options(1, order, threads));
      ASSERT_TRUE(local.prefix && nonlocal.prefix);
      EXPECT_EQ(hl_cutoff_free_markings(*local.prefix), sp.markings);
      EXPECT_EQ(hl_cutoff_free_markings(*nonlocal.prefix), sp.markings);
      EXPECT_LE(nonlocal.prefix->transitions.size(), local.prefix->transitions.size());
      EXPECT_TRUE(hl_cutoffs_have_smaller_correspondents(*local.prefix, order));
    }
}

}  // namespace

TEST(UnfolderNonlocal, LowLevelPrefixesReachTheExplorersMarkings) { low_level_nets(1, all_orders); }

TEST(UnfolderNonlocal, StgsWithDummiesAndFallingSignalsUnfold) { stgs(1, all_orders); }

TEST(UnfolderNonlocal, HighLevelPrefixesReachTheExplorersMarkings) { high_level_nets(1, all_orders); }

// [t5] marks q1 and q2 as t1 and t2 side by side do: only the non-local check finds that, and
// makes t5 a cut-off whose correspondent holds two maximal events; t6 after it is never built.
TEST(UnfolderNonlocal, CorrespondentOfSeveralEvents) {
  const std::vector<std::vector<std::string>> t1_t2{{"t1", "t2"}};
  auto ll = net_of<LLNet>(holder_net());
  auto ll_local = build<ll_prefix>(TESKAL_new_unfolder_manager_ll_net, *ll, all_options(0, 1, 1));
  auto ll_nonlocal = build<ll_prefix>(TESKAL_new_unfolder_manager_ll_net, *ll, all_options(1, 1, 1));
  ASSERT_TRUE(ll_local.prefix && ll_nonlocal.prefix);
  EXPECT_TRUE(holder_correspondents(*ll_local.prefix).empty());
  EXPECT_EQ(holder_correspondents(*ll_nonlocal.prefix), t1_t2);
  EXPECT_LT(ll_nonlocal.prefix->transitions.size(), ll_local.prefix->transitions.size());
  // The final-state table never compares two events here (t6 is made once), so the McMillan
  // comparison counted is the checker's, found smaller for t5.
  EXPECT_EQ(ll_nonlocal.comparisons[1], 1u);

  auto hl = net_of<HLNet>(holder_net());
  auto hl_nonlocal = build<HLPrefix>(TESKAL_new_unfolder_manager_hl_net, *hl, all_options(1, 1, 1));
  ASSERT_TRUE(hl_nonlocal.prefix);
  EXPECT_EQ(holder_correspondents(*hl_nonlocal.prefix), t1_t2);

  struct stg_case {
    const char* text;
    std::vector<std::string> maximal;
  };
  for (const stg_case& c : {stg_case{holder_stg, {"O.a+", "O.b+"}}, stg_case{falling_holder_stg, {"O.a-", "O.b+"}}}) {
    SCOPED_TRACE(c.text);
    auto stg = stg_of_g_text(c.text);
    ASSERT_TRUE(stg);
    auto local = build<STGPrefix>(TESKAL_new_unfolder_manager_stg, *stg, all_options(0, 1, 1));
    auto nonlocal = build<STGPrefix>(TESKAL_new_unfolder_manager_stg, *stg, all_options(1, 1, 1));
    ASSERT_TRUE(local.prefix && nonlocal.prefix);
    EXPECT_TRUE(holder_correspondents(*local.prefix).empty());
    EXPECT_EQ(holder_correspondents(*nonlocal.prefix), std::vector<std::vector<std::string>>{c.maximal});
  }
  EXPECT_LT(TESKAL_error_level(0), 2u);
}

// The rows of the concurrency relation are made after the non-local cut-offs have left the slice:
// the prefix is the one built without the relation.
TEST(UnfolderNonlocal, WithTheConcurrencyRelation) {
  auto same_with_relation = [](unfolder_maker make, auto& net, const ref_stg* stg, auto prefix_type) {
    typedef typename decltype(prefix_type)::type P;
    auto plain = build<P>(make, net, all_options(1, 3, 1));
    auto related = build<P>(make, net, all_options(1, 3, 1, 0, 1000));
    ASSERT_TRUE(plain.prefix && related.prefix);
    EXPECT_TRUE(same_prefix(ref_prefix_of(*related.prefix, stg), ref_prefix_of(*plain.prefix, stg)));
  };
  for (unsigned i = 0; i < outline_count; ++i) {
    SCOPED_TRACE("net " + std::to_string(i));
    auto net = net_of<LLNet>(outline_at(i));
    same_with_relation(TESKAL_new_unfolder_manager_ll_net, *net, nullptr, std::type_identity<ll_prefix>{});
  }
  for (const char* text : stg_texts) {
    SCOPED_TRACE(text);
    auto net = stg_of_g_text(text);
    ASSERT_TRUE(net);
    const ref_stg stg = ref_stg_of(*net);
    same_with_relation(TESKAL_new_unfolder_manager_stg, *net, &stg, std::type_identity<STGPrefix>{});
  }
}

namespace {

// Signal codes with toggles: the non-local check either reports "the STG is inconsistent" or
// gives a prefix whose cut-off-free configurations reach exactly the states (marking and signal
// values) that the explorer finds.

// An STG read from ".g" text with the explorer's verdict and states.
struct explored_stg {
  std::unique_ptr<STGNet> net;
  ref_stg stg;
  bool consistent = false;
  std::set<ref_stg_state> states;
};

explored_stg explore(const std::string& g) {
  explored_stg x;
  x.net = stg_of_g_text(g);
  if (!x.net) return x;
  x.stg = ref_stg_of(*x.net);
  const oracle_space sp = ref_explore_stg(ref_net_of(*x.net), x.stg);
  x.consistent = ref_consistent(sp, x.stg);
  x.states = ref_stg_states(sp);
  return x;
}

// Unfolds the STG with the non-local check: the prefix's cut-off-free configurations reach
// exactly the explorer's states, and no error was reported.
::testing::AssertionResult nonlocal_reaches_the_states(explored_stg& x, unsigned order, unsigned threads) {
  if (!x.net) return ::testing::AssertionFailure() << "the STG was not read";
  auto built = build<STGPrefix>(TESKAL_new_unfolder_manager_stg, *x.net, all_options(1, order, threads));
  if (TESKAL_error_level(0) >= 2) return ::testing::AssertionFailure() << "an error was reported";
  if (!built.prefix) return ::testing::AssertionFailure() << "no prefix";
  const std::set<ref_stg_state> got = ref_cutoff_free_states(ref_prefix_of(*built.prefix, &x.stg));
  if (got == x.states) return ::testing::AssertionSuccess();
  auto text = [](const ref_stg_state& st) {
    std::string t;
    for (const std::string& n : st.first) t += n + " ";
    t += "/";
    for (unsigned v : st.second) t += " " + std::to_string(v);
    return t;
  };
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  for (const ref_stg_state& st : x.states)
    if (!got.count(st)) r << "\n  reachable, not represented: " << text(st);
  for (const ref_stg_state& st : got)
    if (!x.states.count(st)) r << "\n  represented, not reachable: " << text(st);
  return r;
}

// The same in a child process, for STGs that may raise the process-wide error level: status 0
// when the states are the explorer's, 3 when they are not, otherwise the error level.
proc_result nonlocal_states_in_child(explored_stg& x, unsigned order, unsigned threads) {
  return run_in_child([&] {
    ::testing::AssertionResult r = nonlocal_reaches_the_states(x, order, threads);
    if (r) return 0;
    if (TESKAL_error_level(0) >= 2) return int(TESKAL_error_level(0));
    fprintf(stderr, "%s", r.message());
    return 3;
  });
}

const char* const inconsistent_message = "\nError: the STG is inconsistent\n";

// A random safe STG: two or three cycles of two or three places, each holding one token, and
// transitions that each move the token of one or two of them, so that no place ever holds two.
// Signals: outputs a and b, input c; half of the edges are toggles.
std::string random_stg(std::mt19937& rng) {
  const unsigned components = 2 + rng() % 2;
  std::vector<unsigned> sizes;
  for (unsigned i = 0; i < components; ++i) sizes.push_back(2 + rng() % 2);
  const unsigned transitions = 4 + rng() % 3;
  std::string g = ".outputs a b\n.inputs c\n.graph\n";
  for (unsigned k = 0; k < transitions; ++k) {
    const std::string name = std::string(1, "abc"[rng() % 3]) + "+-~~"[rng() % 4] + "/" + std::to_string(k);
    // The first transitions leave the marked places, so that every token can move.
    const unsigned first = k < components ? k : rng() % components;
    std::vector<unsigned> moved{first};
    if (rng() % 2) moved.push_back((first + 1 + rng() % (components - 1)) % components);
    for (unsigned i : moved) {
      const unsigned from = k < components && i == first ? 0 : rng() % sizes[i];
      const unsigned to = (from + 1 + rng() % (sizes[i] - 1)) % sizes[i];
      g += "q" + std::to_string(i) + "_" + std::to_string(from) + " " + name + "\n";
      g += name + " q" + std::to_string(i) + "_" + std::to_string(to) + "\n";
    }
  }
  g += ".marking {";
  for (unsigned i = 0; i < components; ++i) g += " q" + std::to_string(i) + "_0";
  return g + " }\n.end\n";
}

struct signal_case {
  const char* name;
  const char* g;
  bool consistent;
};
const signal_case signal_cases[] = {
    // c- fires first, then c~ is a rise.
    {"toggle after a fall",
     ".outputs b c\n.inputs i\n.internal x\n.graph\n"
     "q1_1 b~/0\nb~/0 q1_0\nq0_0 b~/0\nb~/0 q0_1\nq0_1 i+/1\ni+/1 q0_0\nq1_0 c~/2\nc~/2 q1_2\nq2_2 c~/2\n"
     "c~/2 q2_0\nq1_1 x~/3\nx~/3 q1_2\nq2_0 c-/4\nc-/4 q2_2\nq2_2 b+/5\nb+/5 q2_3\nq0_0 b+/5\nb+/5 q0_1\n"
     ".marking { q0_0 q1_0 q2_0 }\n.end\n",
     true},
    // a starts at 0 (a- needs a 1 after one toggle); the toggle rises, b toggles alone.
    {"toggle first, then a fall",
     ".outputs a b\n.graph\np0 a~\na~ p1\np1 a-\na- p2\np2 b~\nb~ p0\n.marking { p0 }\n.end\n", true},
    // Two toggles of a side by side, joined by a rise: a is 0 again after both.
    {"concurrent toggles",
     ".outputs a\n.graph\np0 a~/1\na~/1 p1\nq0 a~/2\na~/2 q1\np1 a+\nq1 a+\na+ r\nr a-\na- p0 q0\n"
     ".marking { p0 q0 }\n.end\n",
     true},
    // Two cycles toggling a, never joined.
    {"independent toggles",
     ".outputs a\n.graph\np0 a~/1\na~/1 p1\np1 a~/3\na~/3 p0\nq0 a~/2\na~/2 q1\nq1 a~/4\na~/4 q0\n"
     ".marking { p0 q0 }\n.end\n",
     true},
    // The second rise is followed by more events, so that the check meets it.
    {"rise after a rise",
     ".outputs a b\n.graph\np0 a+\na+ p1\np1 a+/2\na+/2 p2\np2 b+\nb+ p3\np3 b-\nb- p4\n.marking { p0 }\n.end\n",
     false},
    {"fall after a toggled fall",
     ".outputs a b\n.graph\np0 a+\na+ p1\np1 a~\na~ p2\np2 a-\na- p3\np3 b+\nb+ p4\np4 b-\nb- p5\n"
     ".marking { p0 }\n.end\n",
     false},
    // a+ and a- side by side, never joined: one order of the two is inconsistent.
    {"concurrent rise and fall",
     ".outputs a b\n.graph\np0 a+\na+ p1\nq0 a-\na- q1\np1 b+\nb+ p2\n.marking { p0 q0 }\n.end\n", false},
    // Two rises of a side by side below a toggle.
    {"concurrent rises",
     ".outputs a\n.graph\np0 a+/1\na+/1 p1\nq0 a+/2\na+/2 q1\np1 a~\nq1 a~\na~ r\n.marking { p0 q0 }\n.end\n", false},
};

}  // namespace

// Toggles take their direction from the value before them; two edges of one direction in a row
// are reported. The explorer agrees on which STGs are consistent.
TEST(UnfolderNonlocal, StgSignalCodesWithToggles) {
  for (const signal_case& c : signal_cases) {
    SCOPED_TRACE(c.name);
    explored_stg x = explore(c.g);
    ASSERT_EQ(x.consistent, c.consistent);
    if (!c.consistent) {
      // In a child process, which costs far more under the sanitizers: one order.
      proc_result r = nonlocal_states_in_child(x, 3, 1);
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_NE(r.err.find(inconsistent_message), std::string::npos) << r.err;
      continue;
    }
    for (unsigned order : {1u, 3u, 4u}) {
      SCOPED_TRACE("order " + std::to_string(order));
      EXPECT_TRUE(nonlocal_reaches_the_states(x, order, 1));
    }
  }
}

// Random STGs with toggles against the explorer: a consistent one unfolds to its states without
// an error; an inconsistent one is reported, or else still unfolds to its states.
TEST(UnfolderNonlocal, RandomStgsWithTogglesAgreeWithTheExplorer) {
  std::mt19937 rng(20250611);
  // An inconsistent STG is unfolded in a child process, which costs far more under the
  // sanitizers: a few of them are enough.
  unsigned inconsistent = 0;
  for (unsigned k = 0; k < 60; ++k) {
    const std::string g = random_stg(rng);
    SCOPED_TRACE(g);
    explored_stg x = explore(g);
    if (x.consistent) {
      for (unsigned order : {1u, 3u}) {
        SCOPED_TRACE("order " + std::to_string(order));
        EXPECT_TRUE(nonlocal_reaches_the_states(x, order, 1));
      }
      continue;
    }
    if (++inconsistent > 6) continue;
    proc_result r = nonlocal_states_in_child(x, 3, 1);
    if (r.status == 2)
      EXPECT_NE(r.err.find(inconsistent_message), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.status, 0) << r.err;
  }
}

TEST(UnfolderNonlocalThreads, TwoWorkersBuildTheSamePrefixes) {
  low_level_nets(2, thread_orders);
  stgs(2, thread_orders);
  high_level_nets(2, thread_orders);
}

// Eight workers, each with its own checker and solver, all storing their formulas: the file left
// behind is one whole formula.
TEST(UnfolderNonlocalThreads, EveryStoredFormulaIsWhole) {
  proc_result r = run_in_child([] {
    temp_dir dir;
    if (chdir(dir.path().c_str()) != 0) return 90;
    auto net = net_of<LLNet>(mutex_net());
    auto built = build<ll_prefix>(TESKAL_new_unfolder_manager_ll_net, *net, all_options(1, 3, 8, 1));
    if (!built.prefix) return 91;
    if (access("formula.cnf", F_OK) != 0) return 92;
    return whole_dimacs(read_file("formula.cnf")) ? int(TESKAL_error_level(0)) : 93;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}
