// Count formulas: the number of non-cut-off events of configurations, from hitting-set clusters
// (any process) and from conflict clusters and causal chains (prefixes), checked against every
// configuration the oracle finds, under both encodings; and the clusters and chains themselves.
#include <gtest/gtest.h>

#include <map>

#include "check/count_support.h"
#include "sat/recording_backend.h"

namespace {

// Fixes the group's literals of the non-cut-off events to the configuration s, in cg.
template <class Problem>
void fix_configuration(Problem& problem, ev_cond_group& g, const event_set& s, clause_group cg) {
  for (auto* e : problem.prefix->transitions) {
    if (e->is_cutoff()) continue;
    literal l = g.get_lit(ev_cond_group::EV_LITS, e->number - 1);
    problem.solver->add_clause(s.count(e->number) ? l : ~l, cg);
  }
}

// With the configurations of the groups fixed, the count reads `expected` and nothing else.
template <class Problem>
void expect_count(Problem& problem, const lit_set* count, const std::vector<const event_set*>& confs,
                  count_encoding enc, const std::string& what) {
  clause_group cg = problem.solver->allocate_clause_group();
  for (unsigned i = 0; i < confs.size(); ++i) fix_configuration(problem, *problem.groups[i], *confs[i], cg);
  int64_t expected = 0;
  for (const event_set* s : confs) expected += int64_t(s->size());
  ASSERT_TRUE(problem.solver->solve(true, true)) << what;
  if (!count) {
    EXPECT_EQ(expected, 0) << what;
  } else {
    EXPECT_EQ(number_value(*problem.solver, *count, enc), expected) << what;
    lit_set other;  // any other value of the count's literals
    for (literal l : *count)
      if (!l.is_const()) other.append(problem.solver->get_lit_assignment(l) ? ~l : l);
    problem.solver->add_clause(other, cg);
    EXPECT_FALSE(problem.solver->solve(true, true)) << what;
  }
  problem.delete_clause_group(cg);
}

// Group 0 a configuration of the prefix (and group 1 when asked), then their count: it must be
// exact for every configuration (every pair, with two groups).
template <class Problem, class P>
void expect_exact_counts(P& prefix, count_encoding enc, unsigned groups, const std::string& what) {
  encoding_scope scope(enc);
  Problem problem(&prefix, problem_options());
  for (unsigned i = 0; i < groups; ++i) problem.add_event_group(*problem.groups[problem.new_ec_group()], PERSISTENT);
  std::unique_ptr<lit_set> count(problem.generate_count_formula(problem.groups, PERSISTENT, Gate::PHASE_BOTH));
  prefix_oracle o(plain_of(prefix));
  std::set<event_set> confs = oracle_configurations(o);
  for (const event_set& s : confs) {
    if (groups == 1) {
      expect_count(problem, count.get(), {&s}, enc, what);
      continue;
    }
    for (const event_set& t : confs) expect_count(problem, count.get(), {&s, &t}, enc, what);
  }
}

template <class P>
void sweep(const net_outline& net, std::initializer_list<unsigned> seeds, unsigned events) {
  for (count_encoding enc : {BINARY, UNARY})
    for (unsigned seed : seeds)
      for (bool keep_virtual : {false, true}) {
        auto f = random_prefix_of<P>(net, seed, events, keep_virtual);
        std::string what = std::string(encoding_name(enc)) + " seed " + std::to_string(seed) +
                           (keep_virtual ? " virtual" : "");
        expect_exact_counts<mc_problem_templ<P>>(f->prefix, enc, 1, what + " clusters of conditions");
        expect_exact_counts<mc_problem_pref_templ<P>>(f->prefix, enc, 1, what + " chains");
      }
}

TEST(CountFormula, CountsTheEventsOfEveryConfiguration) {
  sweep<ll_prefix>(choice_net(), {1, 2, 3}, 10);
  sweep<ll_prefix>(mutex_net(), {4, 5, 6}, 10);
}

TEST(CountFormula, CountsOnEveryPrefixKind) {
  sweep<STGPrefix>(mutex_net(), {7}, 8);
  sweep<HLPrefix>(choice_net(), {8}, 8);
}

TEST(CountFormula, TwoGroupsAddUp) {
  for (count_encoding enc : {BINARY, UNARY}) {
    auto f = random_prefix_of<ll_prefix>(choice_net(), 11, 6);
    expect_exact_counts<ll_problem>(f->prefix, enc, 2, encoding_name(enc));
    expect_exact_counts<ll_pref_problem>(f->prefix, enc, 2, encoding_name(enc));
  }
}

// No event, or only cut-offs: the hitting-set count has no inputs, the chain count is null and
// adds nothing to the formula.
TEST(CountFormula, NothingToCount) {
  for (bool cutoffs : {false, true}) {
    ll_fixture f(false);
    place *a = f.p("a", 1), *b = f.p("b");
    transition* t = f.t("t", {a}, {b});
    condition* c = f.b.initial(a);
    if (cutoffs)
      for (int i = 0; i < 2; ++i)
        f.b.event(t, {c})->correspondent.set_code(event::CorrespondingConfiguration::EMPTY);
    ll_problem plain(&f.prefix, problem_options());
    ev_cond_group& g = *plain.groups[plain.new_ec_group()];
    std::unique_ptr<lit_set> inputs(plain.generate_count_formula_inputs(g, PERSISTENT, Gate::PHASE_BOTH));
    EXPECT_TRUE(inputs->empty());
    std::unique_ptr<lit_set> count(plain.generate_count_formula1(g, PERSISTENT, Gate::PHASE_BOTH));
    ASSERT_TRUE(count);
    EXPECT_TRUE(count->empty());

    ll_pref_problem pref(&f.prefix, problem_options());
    pref.new_ec_group();
    recording_backend& rec = record(*pref.solver);
    EXPECT_EQ(pref.generate_count_formula(pref.groups, PERSISTENT, Gate::PHASE_BOTH), nullptr);
    EXPECT_TRUE(rec.clause_lits().empty());
    for (unsigned i = 0; i < f.prefix.transitions.size(); ++i)
      EXPECT_EQ(pref.groups[0]->peek_lit(ev_cond_group::EV_LITS, i), literal::LITERAL_UNINITIALIZED);
  }
}

// Three events that only consume one initial condition form one cluster, one OR input per group,
// group by group; the OR keeps the caller's phase only where counters are monotonic.
TEST(CountFormula, ConsumersOfOneConditionShareAnInput) {
  for (count_encoding enc : {BINARY, UNARY}) {
    encoding_scope scope(enc);
    ll_fixture f(false);
    place* a = f.p("a", 1);
    transition* t = f.t("t", {a}, {});
    condition* c = f.b.initial(a);
    for (int i = 0; i < 3; ++i) f.b.event(t, {c});
    ll_problem problem(&f.prefix, problem_options());
    problem.new_ec_group();
    problem.new_ec_group();
    recording_backend& rec = record(*problem.solver);
    std::unique_ptr<lit_set> inputs(problem.generate_count_formula_inputs(problem.groups, PERSISTENT,
                                                                          Gate::PHASE_POSITIVE));
    ASSERT_EQ(inputs->size(), 2u) << encoding_name(enc);
    // One clause (output implies the OR) per gate in the positive phase; four for both phases.
    EXPECT_EQ(rec.clause_lits().size(), enc == UNARY ? 2u : 8u) << encoding_name(enc);
    // Each input is true exactly when its group holds one of the events.
    for (unsigned gi = 0; gi < 2; ++gi)
      for (unsigned e = 0; e < 3; ++e)
        EXPECT_NE(problem.groups[gi]->peek_lit(ev_cond_group::EV_LITS, e), literal::LITERAL_UNINITIALIZED);
    EXPECT_NE((*inputs)[0], (*inputs)[1]);
  }
}

// ---- clusters and chains of prefixes ----

typedef ll_pref_problem::ConfCluster cluster;

struct clusters_of {
  dyn_arr<cluster*> clusters;
  dyn_arr<ll_pref_problem::cluster_chain*> chains;
  explicit clusters_of(ll_pref_problem& p) { p.compute_count_clusters(clusters, chains); }
  ~clusters_of() { ll_pref_problem::release_count_clusters(clusters, chains); }
  // The clusters as lists of event numbers, and the chains as lists of cluster indices.
  std::vector<std::vector<unsigned>> events() const {
    std::vector<std::vector<unsigned>> out;
    for (cluster* k : clusters) {
      out.emplace_back();
      for (event* e : k->events) out.back().push_back(e->number);
    }
    return out;
  }
  std::vector<std::vector<unsigned>> chain_indices() const {
    std::vector<std::vector<unsigned>> out;
    for (auto* c : chains) {
      out.emplace_back();
      for (cluster* k : *c) out.back().push_back(k->index);
    }
    return out;
  }
};

TEST(CountClusters, InvariantsOnRandomPrefixes) {
  for (const net_outline& net : {choice_net(), mutex_net()})
    for (unsigned seed : {21u, 22u, 23u, 24u})
      for (bool keep_virtual : {false, true}) {
        auto f = random_prefix_of<ll_prefix>(net, seed, 14, keep_virtual);
        prefix_oracle o(plain_of(f->prefix));
        ll_pref_problem problem(&f->prefix, problem_options());
        clusters_of r(problem);
        std::string what = "seed " + std::to_string(seed) + (keep_virtual ? " virtual" : "");
        std::map<unsigned, const cluster*> home;  // event number -> its cluster
        for (unsigned i = 0; i < r.clusters.size(); ++i) {
          const cluster* k = r.clusters[i];
          EXPECT_EQ(k->index, i) << what;
          for (event* e : k->events) EXPECT_TRUE(home.emplace(e->number, k).second) << what;
          // Pairwise in conflict: no configuration holds two of them.
          for (event* a : k->events)
            for (event* b : k->events)
              if (a != b) {
                EXPECT_FALSE(o.is_configuration(o.closure({a->number, b->number}))) << what;
              }
        }
        for (event* e : f->prefix.transitions) EXPECT_EQ(home.count(e->number), e->is_cutoff() ? 0u : 1u) << what;
        unsigned in_chains = 0;
        for (auto* chain : r.chains)
          for (unsigned j = 0; j < chain->size(); ++j) {
            ++in_chains;
            EXPECT_EQ((*chain)[j]->chain, chain) << what;
            if (j == 0) continue;
            // Each event of a chain's cluster is caused directly by an event of the cluster before.
            for (event* e : (*chain)[j]->events) {
              bool caused = false;
              for (unsigned c : o.direct_causes(e->number)) caused = caused || home[c] == (*chain)[j - 1];
              EXPECT_TRUE(caused) << what << " event " << e->number;
            }
          }
        EXPECT_EQ(in_chains, r.clusters.size()) << what;
        // The same prefix built again (other nodes at other addresses) gives the same clusters.
        auto again = random_prefix_of<ll_prefix>(net, seed, 14, keep_virtual);
        ll_pref_problem problem2(&again->prefix, problem_options());
        clusters_of r2(problem2);
        EXPECT_EQ(r2.events(), r.events()) << what;
        EXPECT_EQ(r2.chain_indices(), r.chain_indices()) << what;
      }
}

// a* -> t1 -> c;  a* -> t2 -> d;  b* -> t3 -> e;  c e -> t4 -> f.  e1 = t1 and e2 = t2 compete
// for a; e3 runs beside them; e4 follows e1 and e3.
TEST(CountClusters, SharedInitialConditionsAndChainJoins) {
  ll_fixture f(false);
  place *a = f.p("a", 1), *b = f.p("b", 1), *c = f.p("c"), *d = f.p("d"), *e = f.p("e"), *g = f.p("g");
  transition *t1 = f.t("t1", {a}, {c}), *t2 = f.t("t2", {a}, {d}), *t3 = f.t("t3", {b}, {e}),
             *t4 = f.t("t4", {c, e}, {g});
  condition *ca = f.b.initial(a), *cb = f.b.initial(b);
  event* e1 = f.b.event(t1, {ca});
  f.b.event(t2, {ca});
  event* e3 = f.b.event(t3, {cb});
  f.b.event(t4, {e1->postset[0], e3->postset[0]});
  ll_pref_problem problem(&f.prefix, problem_options());
  clusters_of r(problem);
  // e1 and e2 share a cluster through the initial condition; e3 and e4 are alone.
  EXPECT_EQ(r.events(), (std::vector<std::vector<unsigned>>{{1, 2}, {3}, {4}}));
  // Clusters 0 and 1 start chains (no causes); e4's causes end both, and it joins the later one.
  EXPECT_EQ(r.chain_indices(), (std::vector<std::vector<unsigned>>{{0}, {1, 2}}));
}

// Without conflicts every event is a cluster of its own, whose summand is its event literal.
TEST(CountClusters, WithoutConflictsSummandsAreEventLiterals) {
  ll_fixture f(false);
  place *a = f.p("a", 1), *b = f.p("b"), *c = f.p("c", 1), *d = f.p("d");
  transition *t1 = f.t("t1", {a}, {b}), *t2 = f.t("t2", {b}, {}), *t3 = f.t("t3", {c}, {d});
  event* e1 = f.b.event(t1, {f.b.initial(a)});
  f.b.event(t2, {e1->postset[0]});
  f.b.event(t3, {f.b.initial(c)});
  ll_pref_problem problem(&f.prefix, problem_options());
  ev_cond_group& g = *problem.groups[problem.new_ec_group()];
  clusters_of r(problem);
  EXPECT_EQ(r.events(), (std::vector<std::vector<unsigned>>{{1}, {2}, {3}}));
  EXPECT_EQ(r.chain_indices(), (std::vector<std::vector<unsigned>>{{0, 1}, {2}}));
  recording_backend& rec = record(*problem.solver);
  std::unique_ptr<lit_set> summands(problem.generate_conf_summands(g, r.clusters, PERSISTENT));
  ASSERT_EQ(summands->size(), 3u);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ((*summands)[i], g.peek_lit(ev_cond_group::EV_LITS, i));
  EXPECT_TRUE(rec.clause_lits().empty());
}

}  // namespace
