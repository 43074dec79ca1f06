// The unfolders of the library interface with option "non_local_correspondents": prefixes of
// low-level nets, STGs and high-level nets reach the markings the explorer finds and those of
// prefixes built with the local rule alone, are never larger, and correspond cut-offs to
// configurations of several events; on one and on several worker threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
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
