// The cut-off constraint generator and the correction of cut-off configurations on small merged
// processes (the unraveller's results of small nets, copied into a fresh builder): the
// configurations left after the constraints of one mp-event or one pair are exactly those the
// constraints are meant to leave, found by brute force; and the correction's choice of cut-off,
// its lines and its refusal to repeat a configuration for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"
#include "cutoff_nets.h"
#include "mproc/unravel/mp_builder.h"
#include "support/mp_builder.h"
#include "support/mp_oracle.h"
#include "support/proc.h"

namespace {

typedef ll_merged_process MP;
typedef LL_MPevent E;
typedef std::set<std::vector<unsigned>> config_set;

const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;

// A builder whose merged process is a copy of the unraveller's result for a net, with its main
// group constrained to the configurations of that merged process and the generator bound to it.
struct generator_case {
  oracle_net onet;
  std::unique_ptr<LLNet> net;
  plain_mp plain;
  std::unique_ptr<MPbuilder<MP>> b;
  std::unique_ptr<ev_cond_group> main;

  // Fills the merged process of a builder over the net by hand.
  typedef std::function<void(mp_builder<MP>&, LLNet&)> filler;

  // The merged process is the unraveller's result for the net, or what fill makes.
  explicit generator_case(const named_net& n, const unravel_settings& s = {}, const filler& fill = nullptr)
      : onet(oracle_of(n)), net(library_net_of<LLNet>(onet)) {
    net->sort_place_prepostsets();
    net->sort_transition_prepostsets();
    b = std::make_unique<MPbuilder<MP>>(net.get(), s.map(), nullptr);
    mp_builder<MP> m(*b->prefix);
    if (fill) {
      fill(m, *net);
    } else {
      std::unique_ptr<MP> built;
      {
        MPbuilder<MP> first(net.get(), s.map(), nullptr);
        built.reset(first.build_unravelling());
      }
      auto at = [&](const LL_MPcondition* c) { return b->prefix->places[c->number - 1]; };
      for (auto* c : built->places) m.cond(c->label, c->depth, c->tokens);
      for (auto* e : built->transitions) {
        E* x = m.event(e->label, {}, {});
        for (auto* c : e->preset) {
          x->preset.append(at(c));
          at(c)->postset.append(x);
        }
        for (auto* c : e->postset) {
          x->postset.append(at(c));
          at(c)->preset.append(x);
        }
      }
    }
    plain = plain_mp_of(*b->prefix);
  }
  ~generator_case() {
    main.reset();
    MP* mp = b->prefix;
    b.reset();  // the builder never deletes its merged process
    delete mp;
  }

  // The main group over the merged process as it stands (marks included), the generator bound.
  void bind() {
    MP* mp = b->prefix;
    main = std::make_unique<ev_cond_group>("ec_group_main", *b->solver, mp->transitions.size(), mp->places.size(),
                                           net->places.size(), net->transitions.size(), 0, false);
    b->add_event_group(*main, persistent);
    b->cutoff_generator->re_init(main.get(), persistent);
  }
  E* event(unsigned i) { return b->prefix->transitions[i]; }
  literal lit(unsigned i) { return main->get_lit(ev_cond_group::EV_LITS, i); }

  // Every configuration the formula admits, as sets of event indices, by solving and blocking;
  // marked mp-events, which the formula leaves free, are left out.
  config_set solutions() {
    config_set out;
    SAT_solver& s = *b->solver;
    const unsigned n = b->prefix->transitions.size();
    for (unsigned i = 0; i < n; ++i) lit(i);
    while (out.size() < 1000 && s.solve(true, true)) {
      std::vector<unsigned> k;
      lit_set block;
      for (unsigned i = 0; i < n; ++i) {
        if (event(i)->is_cutoff()) continue;
        const bool in = s.get_lit_assignment(lit(i)) == 1;
        if (in) k.push_back(i);
        block.append(in ? ~lit(i) : lit(i));
      }
      out.insert(k);
      s.add_clause(block, persistent);
    }
    return out;
  }
};

// ---- the oracle: local configurations and their markings from the plain merged process ----

// The members of k from which event e is reached through produced and consumed conditions.
std::set<unsigned> local_configuration(const plain_mp& mp, const std::vector<unsigned>& k, unsigned e) {
  std::set<unsigned> local{e};
  for (bool grown = true; grown;) {
    grown = false;
    for (unsigned f : k) {
      if (local.count(f)) continue;
      for (unsigned g : local)
        for (unsigned c : mp.events[f].post)
          if (std::count(mp.events[g].pre.begin(), mp.events[g].pre.end(), c) && local.insert(f).second) grown = true;
    }
  }
  return local;
}

// The places marked after the events (by number, a place repeated per token).
std::multiset<unsigned> marking(const plain_mp& mp, const std::set<unsigned>& events) {
  std::multiset<unsigned> conditions;
  for (unsigned c = 0; c < mp.conditions.size(); ++c)
    for (unsigned t = 0; t < mp.conditions[c].tokens; ++t) conditions.insert(c);
  for (unsigned e : events)
    for (unsigned c : mp.events[e].post) conditions.insert(c);
  for (unsigned e : events)
    for (unsigned c : mp.events[e].pre) {
      auto at = conditions.find(c);
      if (at != conditions.end()) conditions.erase(at);
    }
  std::multiset<unsigned> places;
  for (unsigned c : conditions) places.insert(mp.conditions[c].place);
  return places;
}

bool contains(const std::vector<unsigned>& k, unsigned e) { return std::count(k.begin(), k.end(), e) != 0; }

// k holds e and e's local configuration inside k ends at the initial marking.
bool returns_home(const plain_mp& mp, const std::vector<unsigned>& k, unsigned e) {
  return contains(k, e) && marking(mp, local_configuration(mp, k, e)) == marking(mp, {});
}

// k holds both, inner lies in the local configuration of outer, both reach one marking.
bool same_marking_inside(const plain_mp& mp, const std::vector<unsigned>& k, unsigned outer, unsigned inner) {
  if (!contains(k, outer) || !contains(k, inner)) return false;
  std::set<unsigned> lo = local_configuration(mp, k, outer);
  return lo.count(inner) && marking(mp, lo) == marking(mp, local_configuration(mp, k, inner));
}

// Whether f reaches g through produced and consumed conditions (f != g).
bool reaches(const plain_mp& mp, unsigned f, unsigned g) {
  std::set<unsigned> seen{f};
  std::vector<unsigned> work{f};
  while (!work.empty()) {
    unsigned x = work.back();
    work.pop_back();
    for (unsigned c : mp.events[x].post)
      for (unsigned y = 0; y < mp.events.size(); ++y)
        if (contains(mp.events[y].pre, c)) {
          if (y == g) return true;
          if (seen.insert(y).second) work.push_back(y);
        }
  }
  return false;
}

bool share(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
  return std::any_of(a.begin(), a.end(), [&](unsigned x) { return contains(b, x); });
}

config_set without(const config_set& all, const std::function<bool(const std::vector<unsigned>&)>& excluded) {
  config_set out;
  for (const auto& k : all)
    if (!excluded(k)) out.insert(k);
  return out;
}

// Small nets whose merged processes have cut-offs, loops through one place, places that the
// relevant mp-events never touch (constant place literals) and mp-events on cycles.
std::vector<named_net> generator_nets() {
  std::vector<named_net> all = conversion_nets();
  return {ring_net(1), ring_net(3), all[8], all[3], all[10], all[7], philosophers_net(2), loop_entered_anywhere(2),
          loop_entered_anywhere(3)};
}

}  // namespace

TEST(CutoffConstraints, OneEventExcludesTheConfigurationsWhereItReturnsHome) {
  for (const named_net& n : generator_nets())
    for (int solver : {1, 0}) {
      SCOPED_TRACE(n.title + ", solver " + std::to_string(solver));
      unravel_settings s;
      s.solver = solver;
      config_set all;
      {
        generator_case c(n, s);
        c.bind();
        all = c.solutions();
        mp_configurations oracle = mp_enumerate_configurations(c.plain);
        ASSERT_EQ(all, oracle.members);
      }
      generator_case probe(n, s);
      for (unsigned e = 0; e < probe.plain.events.size(); ++e) {
        SCOPED_TRACE("e" + std::to_string(e + 1));
        generator_case c(n, s);
        c.bind();
        const bool excludes = std::any_of(all.begin(), all.end(), [&](auto& k) { return returns_home(c.plain, k, e); });
        // Needed is a constraint whenever some configuration returns home; one that excludes
        // nothing may be added as well.
        const bool added = c.b->cutoff_generator->run1(c.event(e), nullptr);
        EXPECT_TRUE(added || !excludes);
        EXPECT_EQ(c.solutions(), without(all, [&](auto& k) { return returns_home(c.plain, k, e); }));
      }
    }
}

namespace {

// What the constraints of the pair (e1, e2) exclude, besides what those of each event alone do:
// both in, e2 in the local configuration of e1, one marking; in one component, when neither
// consumes what the other produces, also the other way round. Two events that never occur
// together, or that feed each other directly, are no pair.
std::function<bool(const std::vector<unsigned>&)> pair_excluded(const plain_mp& mp, unsigned e1, unsigned e2) {
  const auto& x = mp.events[e1];
  const auto& y = mp.events[e2];
  const bool never_together = share(x.pre, y.pre) || share(x.post, y.post);
  const bool one_component = reaches(mp, e1, e2) && reaches(mp, e2, e1);
  const bool a = share(x.post, y.pre), b = share(y.post, x.pre);
  return [=, &mp](const std::vector<unsigned>& k) {
    if (never_together || (one_component && a && b)) return false;
    if (one_component && a) return same_marking_inside(mp, k, e2, e1);
    if (one_component && !b && same_marking_inside(mp, k, e2, e1)) return true;
    return same_marking_inside(mp, k, e1, e2);
  };
}

// Checks run1 (e1, e2) on a fresh copy of the case against the oracle; true when the pair
// excluded more than its two events alone.
template <class MAKE>
bool check_pair(MAKE make, const config_set& all, unsigned e1, unsigned e2) {
  std::unique_ptr<generator_case> c = make();
  c->bind();
  c->b->cutoff_generator->run1(c->event(e1), c->event(e2));
  const plain_mp& mp = c->plain;
  auto alone = [&](const std::vector<unsigned>& k) { return returns_home(mp, k, e1) || returns_home(mp, k, e2); };
  auto pair = pair_excluded(mp, e1, e2);
  const config_set left = without(all, [&](auto& k) { return alone(k) || pair(k); });
  EXPECT_EQ(c->solutions(), left);
  return left != without(all, alone);
}

}  // namespace

TEST(CutoffConstraints, PairExcludesEqualMarkingsAlongCausality) {
  unsigned pair_cases = 0;
  for (const named_net& n : generator_nets()) {
    SCOPED_TRACE(n.title);
    generator_case probe(n);
    probe.bind();
    const config_set all = probe.solutions();
    const unsigned count = probe.plain.events.size();
    for (unsigned e1 = 0; e1 < count; ++e1)
      for (unsigned e2 = 0; e2 < count; ++e2) {
        if (e1 == e2) continue;
        SCOPED_TRACE("e" + std::to_string(e1 + 1) + ", e" + std::to_string(e2 + 1));
        if (check_pair([&] { return std::make_unique<generator_case>(n); }, all, e1, e2)) ++pair_cases;
      }
  }
  EXPECT_GT(pair_cases, 0u);
}

TEST(CutoffConstraints, PairOnACycleIsExcludedBothWays) {
  // y0: V -> W, e2: A W -> B, x: B Z -> C, e1: C -> B Z, y: Z -> W. y closes the cycle
  // e2 -> x -> e1 -> y -> e2, so e1 and e2 share a component without feeding each other
  // directly; inside {y0, e2, x, e1} both local configurations end at {B, Z}.
  named_net n{"cycle through a second producer",
              {{"A", 1}, {"Z", 1}, {"V", 1}, {"W", 0}, {"B", 0}, {"C", 0}},
              {{"y0", {"V"}, {"W"}}, {"e2", {"A", "W"}, {"B"}}, {"x", {"B", "Z"}, {"C"}}, {"e1", {"C"}, {"B", "Z"}},
               {"y", {"Z"}, {"W"}}}};
  auto fill = [](mp_builder<MP>& m, LLNet& net) {
    auto place = [&](unsigned i) { return net.places[i]; };
    auto* A1 = m.cond(place(0), 1, 1);
    auto* Z1 = m.cond(place(1), 1, 1);
    auto* V1 = m.cond(place(2), 1, 1);
    auto* W1 = m.cond(place(3), 1);
    auto* B1 = m.cond(place(4), 1);
    auto* C1 = m.cond(place(5), 1);
    auto* B2 = m.cond(place(4), 2);
    auto* Z2 = m.cond(place(1), 2);
    m.event(net.transitions[0], {V1}, {W1});
    m.event(net.transitions[1], {A1, W1}, {B1});
    m.event(net.transitions[2], {B1, Z1}, {C1});
    m.event(net.transitions[3], {C1}, {B2, Z2});
    m.event(net.transitions[4], {Z2}, {W1});
  };
  auto make = [&] { return std::make_unique<generator_case>(n, unravel_settings{}, fill); };
  config_set all;
  {
    auto probe = make();
    probe->bind();
    all = probe->solutions();
    ASSERT_EQ(all, mp_enumerate_configurations(probe->plain).members);
    ASSERT_TRUE(all.count({0, 1, 2, 3}));
  }
  EXPECT_TRUE(check_pair(make, all, 3, 1));
  EXPECT_TRUE(check_pair(make, all, 1, 3));
}

TEST(CutoffConstraints, RepeatedRequestsAddNothingNew) {
  generator_case c(ring_net(3));
  c.bind();
  auto& g = *c.b->cutoff_generator;
  // e3 closes the ring; e1 lies in its local configuration with another marking.
  EXPECT_TRUE(g.run1(c.event(2), nullptr));
  EXPECT_FALSE(g.run1(c.event(2), nullptr));
  EXPECT_NE(g.event_groups[2], nullptr);
  EXPECT_EQ(g.event_groups[0], nullptr);
  EXPECT_TRUE(g.run1(c.event(2), c.event(0)));
  EXPECT_NE(g.event_groups[0], nullptr);
  EXPECT_FALSE(g.run1(c.event(2), c.event(0)));  // the same pair clause again excludes nothing new
  g.re_init(c.main.get(), persistent);
  for (ev_cond_group* x : g.event_groups) EXPECT_EQ(x, nullptr);
  EXPECT_EQ(g.event_groups.size(), 3u);
}

TEST(CutoffConstraints, ConstantPlaceLiteralsKeepTheConstraint) {
  // Places whose literal in the per-event group is a constant equal to the initial marking say
  // nothing about a difference; the clause must still be added with what is left, down to the
  // unit that forbids the mp-event. In the self-loop of one place its one place literal folds to
  // TRUE; in the two toggles, down_x never touches y0 (TRUE) nor y1 (no mp-condition left:
  // FALSE).
  struct row {
    named_net net;
    unsigned event;
    std::vector<literal> constants;  // by place: the literal expected, or UNINITIALIZED for a variable
    config_set left;
  };
  const literal T = literal::LITERAL_TRUE, F = literal::LITERAL_FALSE, V = literal::LITERAL_UNINITIALIZED;
  const std::vector<row> rows = {
      {ring_net(1), 0, {T}, {{}}},
      {conversion_nets()[8], 1, {V, V, T, F}, {{}, {0}, {0, 2}, {2}, {2, 3}, {0, 2, 3}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.net.title);
    generator_case c(r.net);
    c.bind();
    EXPECT_TRUE(c.b->cutoff_generator->run1(c.event(r.event), nullptr));
    ev_cond_group& g = *c.b->cutoff_generator->event_groups[r.event];
    for (unsigned p = 0; p < r.constants.size(); ++p) {
      literal l = g.peek_lit(ev_cond_group::PLACE_LITS, p);
      if (r.constants[p] == V)
        EXPECT_FALSE(l.is_const()) << "place " << p;
      else
        EXPECT_EQ(l, r.constants[p]) << "place " << p;
    }
    EXPECT_EQ(c.solutions(), r.left);
  }
}

TEST(CutoffConstraints, MarksOfTheSearchSurviveAndHideTheirEvents) {
  // Two toggles: up_x, down_x, up_y, down_y. With up_y marked by the search, it has no component
  // and is no relevant event of anyone; the marks are the search's again after every call.
  generator_case c(conversion_nets()[8]);
  c.event(2)->set_cutoff(true);
  c.bind();
  auto& g = *c.b->cutoff_generator;
  EXPECT_EQ(g.event_components[2], nullptr);
  EXPECT_NE(g.event_components[1], nullptr);
  EXPECT_TRUE(g.run1(c.event(1), nullptr));
  EXPECT_FALSE(g.run1(c.event(2), nullptr));
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(c.event(i)->is_cutoff(), i == 2) << i;
  // {} and {up_x}: down_x returns home, and down_y needs up_y.
  EXPECT_EQ(c.solutions(), (config_set{{}, {0}}));
}

// ---- the correction of a configuration fixed by unit clauses ----

namespace {

struct correction_result {
  bool corrected = false;
  std::string err;
  bool excluded = false;  // the same configuration is unsatisfiable afterwards
};

correction_result correct(const named_net& n, const std::vector<unsigned>& k, int incremental = 0,
                          const generator_case::filler& fill = nullptr) {
  unravel_settings s;
  s.incremental = incremental;
  generator_case c(n, s, fill);
  c.bind();
  if (incremental) c.b->acyclic_generator.re_init(*c.main, persistent);
  for (unsigned i = 0; i < c.plain.events.size(); ++i) c.b->solver->add_clause(contains(k, i) ? c.lit(i) : ~c.lit(i), persistent);
  correction_result r;
  EXPECT_TRUE(c.b->solver->solve(true, true));
  testing::internal::CaptureStderr();
  r.corrected = c.b->generate_correction_constraints(*c.main);
  r.err = testing::internal::GetCapturedStderr();
  r.excluded = !c.b->solver->solve(true, true);
  return r;
}

}  // namespace

TEST(CutoffCorrection, FirstCutoffOfTheConfigurationIsCaught) {
  const named_net ring = ring_net(3), toggles = conversion_nets()[8];
  struct row {
    const named_net& net;
    std::vector<unsigned> k;
    bool corrected;
    std::string lines;
  };
  const std::string cut = "\nThe configuration is CUT_OFF, new constraints have been added";
  const std::vector<row> rows = {
      {ring, {}, false, ""},
      {ring, {0, 1}, false, ""},
      {ring, {0, 1, 2}, true, "\nGenerating cut-off constraint for e3 and the initial marking" + cut},
      // up_x, down_x and up_y: down_x returns home before the later up_y is looked at.
      {toggles, {0, 1, 2}, true, "\nGenerating cut-off constraint for e2 and the initial marking" + cut},
      {toggles, {0, 2}, false, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.net.title + ", " + std::to_string(r.k.size()) + " events");
    correction_result got = correct(r.net, r.k);
    EXPECT_EQ(got.corrected, r.corrected);
    EXPECT_EQ(got.err, r.lines);
    EXPECT_EQ(got.excluded, r.corrected);
  }
}

TEST(CutoffCorrection, PredecessorWithTheSameMarkingIsTheCorrespondent) {
  // a -> t -> b, then b -> u -> c -> v -> b: the local configuration of v reaches {b}, as that of
  // t does, and t precedes v; u, in between, reaches {c}.
  named_net n{"loop after a step", {{"a", 1}, {"b", 0}, {"c", 0}},
              {{"t", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}, {"v", {"c"}, {"b"}}}};
  auto fill = [](mp_builder<MP>& m, LLNet& net) {
    auto* a1 = m.cond(net.places[0], 1, 1);
    auto* b1 = m.cond(net.places[1], 1);
    auto* c1 = m.cond(net.places[2], 1);
    auto* b2 = m.cond(net.places[1], 2);
    m.event(net.transitions[0], {a1}, {b1});
    m.event(net.transitions[1], {b1}, {c1});
    m.event(net.transitions[2], {c1}, {b2});
  };
  correction_result got = correct(n, {0, 1, 2}, 0, fill);
  EXPECT_TRUE(got.corrected);
  EXPECT_EQ(got.err,
            "\nGenerating cut-off constraint for e3 and e1\nThe configuration is CUT_OFF, new constraints have been added");
  EXPECT_TRUE(got.excluded);
  EXPECT_FALSE(correct(n, {0, 1}, 0, fill).corrected);
}

TEST(CutoffCorrection, CycleIsCorrectedBeforeCutoffsAreLookedFor) {
  // f and g feed each other through p^1 and q^1, which nothing else produces: without eager
  // acyclicity {f, g} satisfies the formula. Its markings would also look like a return home.
  named_net n{"empty loop", {{"p", 0}, {"q", 0}}, {{"f", {"p"}, {"q"}}, {"g", {"q"}, {"p"}}}};
  auto fill = [](mp_builder<MP>& m, LLNet& net) {
    auto* p1 = m.cond(net.places[0], 1);
    auto* q1 = m.cond(net.places[1], 1);
    m.event(net.transitions[0], {p1}, {q1});
    m.event(net.transitions[1], {q1}, {p1});
  };
  correction_result got = correct(n, {0, 1}, 1, fill);
  EXPECT_TRUE(got.corrected);
  EXPECT_EQ(got.err, "\nThe configuration contains a CYCLE, new constraints have been added");
}

TEST(CutoffCorrection, NothingNewToAddIsAnInternalError) {
  proc_result r = run_in_child([] {
    generator_case c(ring_net(3));
    c.bind();
    for (unsigned i = 0; i < 3; ++i) c.b->solver->add_clause(c.lit(i), persistent);
    if (!c.b->solver->solve(true, true) || !c.b->generate_correction_constraints(*c.main)) return 10;
    // The same model again, as when the encoding disagreed with the markings of the trace.
    const bool again = c.b->generate_correction_constraints(*c.main);
    return again ? 11 : int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("\nError: internal error: the cut-off constraints for e3 and the initial marking"),
            std::string::npos);
}
