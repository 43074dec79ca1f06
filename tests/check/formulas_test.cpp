// Causality, marking, enabledness and inclusion formulas on small prefixes: the clauses they add,
// the literals they make and the constants they fold to.
#include <gtest/gtest.h>

#include "check/check_fixtures.h"
#include "sat/recording_backend.h"
#include "support/sat_names.h"

namespace {

const literal TRUE_ = literal::LITERAL_TRUE, FALSE_ = literal::LITERAL_FALSE;

// a* -> t -> b c;  b c -> u -> d;  -> s -> e (empty preset);  d -> w (a cut-off) -> f;  f -> x.
// e1 = t, e2 = u (two preset conditions of one producer), e3 = s, e4 = w (cut-off), e5 = x.
struct causal_fixture : ll_fixture {
  event *e1, *e2, *e3, *e4, *e5;
  causal_fixture() : ll_fixture(false) {
    place *a = p("a", 1), *b_ = p("b"), *c = p("c"), *d = p("d"), *e = p("e"), *f = p("f");
    transition *tt = t("t", {a}, {b_, c}), *u = t("u", {b_, c}, {d}), *s = t("s", {}, {e}), *w = t("w", {d}, {f}),
               *x = t("x", {f}, {});
    e1 = b.event(tt, {b.initial(a)});
    e2 = b.event(u, {e1->postset[0], e1->postset[1]});
    e3 = b.event(s, {});
    e4 = b.event(w, {e2->postset[0]});
    e4->correspondent.set_code(event::CorrespondingConfiguration::EMPTY);
    e5 = b.event(x, {e4->postset[0]});
  }
};

struct recorded {
  ll_problem problem;
  recording_backend& rec;
  ev_cond_group& g;
  explicit recorded(ll_prefix& p)
      : problem(&p, problem_options()), rec(record(*problem.solver)), g(*problem.groups[problem.new_ec_group()]) {}
  literal ev(event* e) { return g.peek_lit(ev_cond_group::EV_LITS, e->number - 1); }
  std::vector<std::vector<literal>> clauses() const { return rec.clause_lits(); }
};

// A clause as the back end gets it: sorted, as the facade normalises.
std::vector<literal> clause(std::vector<literal> lits) {
  std::sort(lits.begin(), lits.end(), [](literal a, literal b) { return uint32_t(a) < uint32_t(b); });
  return lits;
}

TEST(Causality, DirectPredecessorEncoding) {
  causal_fixture f;
  recorded r(f.prefix);
  r.problem.generate_causality_formula(r.g, PERSISTENT);
  // One clause for e2's single producer met twice; none for e1, e3 (empty preset) and e5 (its
  // producer is a cut-off); the cut-off has no literal.
  EXPECT_EQ(r.clauses(), (std::vector<std::vector<literal>>{clause({~r.ev(f.e2), r.ev(f.e1)})}));
  for (event* e : {f.e1, f.e2, f.e3, f.e5}) EXPECT_NE(r.ev(e), U) << e->number;
  EXPECT_EQ(r.ev(f.e4), U);
}

TEST(Causality, LinearEncoding) {
  causal_fixture f;
  recorded r(f.prefix);
  r.problem.generate_causality_formula_linear(r.g, PERSISTENT);
  // One clause per preset arc: twice the same for e2; e5's condition has only a cut-off
  // producer, so e5 can never be chosen. No gate: produced literals of a prefix are event literals
  // or constants.
  std::vector<literal> e2_e1 = clause({~r.ev(f.e2), r.ev(f.e1)});
  EXPECT_EQ(r.clauses(), (std::vector<std::vector<literal>>{e2_e1, e2_e1, {~r.ev(f.e5)}}));
  EXPECT_EQ(r.rec.created.size(), 4u);
  EXPECT_EQ(r.g.peek_lit(ev_cond_group::COND_PLUS_LITS, 0), TRUE_);
  EXPECT_EQ(r.g.peek_lit(ev_cond_group::COND_PLUS_LITS, f.e4->postset[0]->number - 1), FALSE_);
}

TEST(Causality, PresetEventLiterals) {
  for (bool linear : {false, true}) {
    causal_fixture f;
    recorded r(f.prefix);
    r.g.set_lit(ev_cond_group::EV_LITS, f.e2->number - 1, TRUE_);
    r.g.set_lit(ev_cond_group::EV_LITS, f.e5->number - 1, FALSE_);
    if (linear)
      r.problem.generate_causality_formula_linear(r.g, PERSISTENT);
    else
      r.problem.generate_causality_formula(r.g, PERSISTENT);
    // A chosen event forces its producer by a unit clause; an excluded one adds nothing, though
    // the linear form still defines the produced literals of its preset.
    std::vector<literal> unit{r.ev(f.e1)};
    EXPECT_EQ(r.clauses(),
              (linear ? std::vector<std::vector<literal>>{unit, unit} : std::vector<std::vector<literal>>{unit}));
    EXPECT_EQ(r.g.peek_lit(ev_cond_group::COND_PLUS_LITS, f.e4->postset[0]->number - 1), linear ? FALSE_ : U);
  }
}

TEST(Causality, NetsWithoutEventsAddNothing) {
  ll_fixture f(false);
  f.b.initial(f.p("a", 1));
  recorded r(f.prefix);
  r.problem.add_event_group(r.g, PERSISTENT);
  r.problem.generate_causality_formula(r.g, PERSISTENT);
  EXPECT_TRUE(r.clauses().empty());
  EXPECT_TRUE(r.rec.created.empty());
}

TEST(Causality, PredecessorsAndSuccessorsLeaveCutOffsOut) {
  causal_fixture f;
  ll_problem problem(&f.prefix, problem_options());
  dyn_arr<event*> out;
  auto numbers = [&] {
    std::vector<unsigned> v;
    for (event* e : out) v.push_back(e->number);
    return v;
  };
  problem.get_event_direct_predecessors(f.e2, out);
  EXPECT_EQ(numbers(), std::vector<unsigned>{1});
  problem.get_event_direct_predecessors(f.e5, out);
  EXPECT_TRUE(out.empty());
  problem.get_event_direct_successors(f.e1, out);
  EXPECT_EQ(numbers(), std::vector<unsigned>{2});
  problem.get_event_direct_successors(f.e2, out);  // its only consumer is the cut-off
  EXPECT_TRUE(out.empty());
}

// a* -> t1 -> c;  a* -> t2 -> c;  c -> t3;  c -> t4 (a cut-off);  b* -> t5 (a cut-off) -> d;  and
// the transition t6 (b -> b) that has no event. e1..e5 as numbered.
struct marking_fixture : ll_fixture {
  place *a, *b_, *c, *d;
  transition* t6;
  event *e1, *e2, *e3, *e4, *e5;
  condition *ca, *cb, *c1, *c2, *cd;
  marking_fixture() : ll_fixture(false) {
    a = p("a", 1), b_ = p("b", 1), c = p("c"), d = p("d");
    transition *t1 = t("t1", {a}, {c}), *t2 = t("t2", {a}, {c}), *t3 = t("t3", {c}, {}), *t4 = t("t4", {c}, {}),
               *t5 = t("t5", {b_}, {d});
    t6 = t("t6", {b_}, {b_});
    ca = b.initial(a);
    cb = b.initial(b_);
    e1 = b.event(t1, {ca});
    e2 = b.event(t2, {ca});
    c1 = e1->postset[0];
    c2 = e2->postset[0];
    e3 = b.event(t3, {c1});
    e4 = b.event(t4, {c1});
    e4->correspondent.set_code(event::CorrespondingConfiguration::EMPTY);
    e5 = b.event(t5, {cb});
    e5->correspondent.set_code(event::CorrespondingConfiguration::EMPTY);
    cd = e5->postset[0];
  }
};

TEST(Marking, ConstantsAndSingleInputsFold) {
  marking_fixture f;
  recorded r(f.prefix);
  ll_problem& p = r.problem;
  ev_cond_group& g = r.g;
  // The initial condition on b: produced; marked while no non-cut-off consumer took it.
  EXPECT_EQ(p.generate_cond_plus_constraints(f.cb, g, PERSISTENT), TRUE_);
  EXPECT_EQ(p.generate_cond_constraints(f.cb, g, PERSISTENT), TRUE_);
  // A condition of a cut-off only: neither produced nor marked.
  EXPECT_EQ(p.generate_cond_plus_constraints(f.cd, g, PERSISTENT), FALSE_);
  EXPECT_EQ(p.generate_cond_constraints(f.cd, g, PERSISTENT), FALSE_);
  // A condition whose consumers are all cut-offs is marked when produced: its producer's literal.
  literal m2 = p.generate_cond_constraints(f.c2, g, PERSISTENT);
  EXPECT_EQ(m2, r.ev(f.e2));
  EXPECT_EQ(p.generate_cond_plus_constraints(f.c2, g, PERSISTENT), m2);
  // No event of t6; the initial condition on a is consumed by two events, so a real gate.
  EXPECT_EQ(p.generate_transition_enabledness_constraints(f.t6, g, PERSISTENT), FALSE_);
  EXPECT_TRUE(r.clauses().empty());
  literal ma = p.generate_cond_constraints(f.ca, g, PERSISTENT);
  EXPECT_FALSE(ma.is_const());
  EXPECT_FALSE(r.clauses().empty());
  // Asked again, in any clause group: the same literal and no clause.
  size_t n = r.clauses().size();
  clause_group other = p.solver->allocate_clause_group();
  EXPECT_EQ(p.generate_cond_constraints(f.ca, g, other), ma);
  EXPECT_EQ(r.clauses().size(), n);
  // An event with an empty preset is always enabled.
  event* e6 = f.b.event(f.t("t7", {}, {}), {});
  ll_problem q(&f.prefix, problem_options());
  ev_cond_group& h = *q.groups[q.new_ec_group()];
  EXPECT_EQ(q.generate_event_enabledness_constraints(e6, h, PERSISTENT), TRUE_);
}

TEST(Marking, PlacesReadTheirConditionsOnTheFirstRequestOnly) {
  marking_fixture f;
  recorded r(f.prefix);
  dyn_arr<condition*> none, both;
  both.append(f.c1);
  both.append(f.c2);
  EXPECT_EQ(r.problem.generate_place_constraints(f.c, none, r.g, PERSISTENT), FALSE_);
  EXPECT_EQ(r.problem.generate_place_constraints(f.c, both, r.g, PERSISTENT), FALSE_);
  literal ma = r.problem.generate_cond_constraints(f.ca, r.g, PERSISTENT);
  EXPECT_EQ(r.problem.generate_place_constraints(f.a, dyn_arr<condition*>(&f.ca, 1), r.g, PERSISTENT), ma);
}

TEST(Marking, PresetEntriesAreUsedAsTheyAre) {
  marking_fixture f;
  recorded r(f.prefix);
  // t3's only event, preset not enabled: the transition is not enabled, and e3's own definition
  // is never made (nor the marked literal of its condition).
  r.g.set_lit(ev_cond_group::EV_ENABLED_LITS, f.e3->number - 1, FALSE_);
  EXPECT_EQ(r.problem.generate_transition_enabledness_constraints(f.e3->label, r.g, PERSISTENT), FALSE_);
  EXPECT_EQ(r.g.peek_lit(ev_cond_group::COND_LITS, f.c1->number - 1), U);
  EXPECT_TRUE(r.clauses().empty());
  literal own = r.problem.solver->new_literal(false);
  r.g.set_lit(ev_cond_group::COND_PLUS_LITS, f.c2->number - 1, own);
  EXPECT_EQ(r.problem.generate_cond_constraints(f.c2, r.g, PERSISTENT), own);
}

// Every derived literal agrees, in every model, with what the configuration chosen there reaches:
// the marked conditions and places of its cut, the enabled events and transitions.
TEST(Marking, DerivedLiteralsMatchTheCutInEveryModel) {
  struct watching : constrained_problem<ll_prefix> {
    using constrained_problem<ll_prefix>::constrained_problem;
    std::vector<std::function<void()>> checks;
    void store_solution() override {
      constrained_problem<ll_prefix>::store_solution();
      for (auto& c : checks) c();
    }
  };
  marking_fixture f;
  transition* tr = f.t("t8", {f.c, f.b_}, {});  // enabled when c and b are marked together
  f.b.event(tr, {f.c2, f.cb});
  prefix_oracle o(plain_of(f.prefix));
  watching problem(&f.prefix, problem_options(100));
  unsigned checked = 0;
  problem.extra = [&](constrained_problem<ll_prefix>& p, ev_cond_group& g, clause_group cg) {
    dyn_arr<dyn_arr<condition*>*> lists;
    f.prefix.find_place_instances(lists, true);
    for (place* pl : f.net.places) {
      literal l = p.generate_place_constraints(pl, *lists[pl->number - 1], g, cg);
      problem.checks.push_back([&, l, pl] {
        event_set s = solution_sets(problem).back();
        EXPECT_EQ(problem.solver->get_lit_assignment(l), int(oracle_marked_places(o, s).count(pl->number))) << pl->name;
        ++checked;
      });
    }
    for (auto* x : lists) delete x;
    for (condition* c : f.prefix.places) {
      literal l = p.generate_cond_constraints(c, g, cg);
      problem.checks.push_back([&, l, c] {
        event_set s = solution_sets(problem).back();
        EXPECT_EQ(problem.solver->get_lit_assignment(l), int(o.cut(s).count(c->number))) << c->get_name();
      });
    }
    for (transition* t : f.net.transitions) {
      literal l = p.generate_transition_enabledness_constraints(t, g, cg);
      problem.checks.push_back([&, l, t] {
        condition_set cut = o.cut(solution_sets(problem).back());
        bool any = false;
        for (event* e : f.prefix.transitions) {
          if (e->label != t) continue;
          bool all = true;
          for (condition* c : e->preset) all = all && cut.count(c->number);
          any = any || all;
          literal le = problem.groups[0]->peek_lit(ev_cond_group::EV_ENABLED_LITS, e->number - 1);
          EXPECT_EQ(problem.solver->get_lit_assignment(le), int(all)) << e->get_name();
        }
        EXPECT_EQ(problem.solver->get_lit_assignment(l), int(any)) << t->name;
      });
    }
  };
  ASSERT_TRUE(problem.run_all());
  EXPECT_EQ(problem.solutions.size(), oracle_configurations(o).size());
  EXPECT_EQ(checked, problem.solutions.size() * f.net.places.size());
}

// Marked = produced AND NOT each non-cut-off consumer: a gate with an output of its own.
TEST(Marking, AMarkedConditionWithConsumersIsAFreshGate) {
  marking_fixture f;
  recorded r(f.prefix);
  int before = int(r.rec.created.size());
  literal m = r.problem.generate_cond_constraints(f.c1, r.g, PERSISTENT);
  // e1's literal, e3's literal (e4 is a cut-off) and the AND's output.
  EXPECT_EQ(int(r.rec.created.size()), before + 3);
  EXPECT_EQ(m.var(), r.rec.created.back());
}

TEST(Inclusion, AddEventGroupOnAPrefixWithoutEventsAddsNothing) {
  ll_fixture f(false);
  f.p("a", 1);
  recorded r(f.prefix);
  r.problem.add_event_group(r.g, PERSISTENT);
  r.problem.generate_inclusion_constraints(r.g, r.g, PERSISTENT);
  EXPECT_TRUE(r.clauses().empty());
  EXPECT_TRUE(r.rec.created.empty());
}

TEST(Inclusion, OneGroupInAnother) {
  marking_fixture f;
  recorded r(f.prefix);
  ll_problem& p = r.problem;
  ev_cond_group& b = *p.groups[p.new_ec_group()];
  // The same group: tautologies only, literals made all the same (the cut-offs get none).
  p.generate_inclusion_constraints_symmetric(r.g, r.g, PERSISTENT);
  EXPECT_TRUE(r.clauses().empty());
  EXPECT_EQ(r.rec.created.size(), 3u);
  EXPECT_EQ(r.ev(f.e4), U);
  // e1 chosen in A forces it in B; e2 excluded from B forbids it in A.
  r.g.set_lit(ev_cond_group::EV_LITS, 0, TRUE_);
  b.set_lit(ev_cond_group::EV_LITS, 1, FALSE_);
  r.rec.forget();
  p.generate_inclusion_constraints_symmetric(r.g, b, PERSISTENT);
  literal b1 = b.peek_lit(ev_cond_group::EV_LITS, 0), a2 = r.g.peek_lit(ev_cond_group::EV_LITS, 1);
  literal a3 = r.g.peek_lit(ev_cond_group::EV_LITS, 2), b3 = b.peek_lit(ev_cond_group::EV_LITS, 2);
  EXPECT_EQ(r.clauses(), (std::vector<std::vector<literal>>{{b1}, {~a2}, clause({~a3, b3})}));
  // Both excluded-in-B and chosen-in-A: the empty clause.
  r.g.set_lit(ev_cond_group::EV_LITS, 1, TRUE_);
  r.rec.forget();
  p.generate_inclusion_constraints_symmetric(r.g, b, PERSISTENT);
  EXPECT_EQ(r.clauses()[1], std::vector<literal>{});
}

TEST(Inclusion, EventSetLiterals) {
  marking_fixture f;
  recorded r(f.prefix);
  lit_set out;
  out.append(TRUE_);
  r.problem.compute_evset_lits(r.g, dyn_arr<event*>(), out);
  EXPECT_TRUE(out.empty());
  dyn_arr<event*> events;
  for (event* e : {f.e4, f.e1, f.e4}) events.append(e);
  r.problem.compute_evset_lits(r.g, events, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], r.ev(f.e4));  // a cut-off's literal is made when asked for
  EXPECT_NE(out[0], U);
  EXPECT_EQ(out[1], r.ev(f.e1));
  EXPECT_EQ(out[2], out[0]);
}

// Two groups, the first's configuration inside the second's: every pair the oracle allows.
TEST(Inclusion, PairsOfNestedConfigurations) {
  marking_fixture f;
  prefix_oracle o(plain_of(f.prefix));
  constrained_problem<ll_prefix> problem(&f.prefix, problem_options(1000));
  problem.extra = [](constrained_problem<ll_prefix>& p, ev_cond_group& g, clause_group cg) {
    if (&g != p.groups[0]) return;
    ev_cond_group& b = *p.groups[p.new_ec_group()];
    p.add_event_group(b, cg);
    p.generate_inclusion_constraints_symmetric(g, b, cg);
  };
  ASSERT_TRUE(problem.run_all());
  std::set<std::pair<event_set, event_set>> found, expected;
  for (solution* s : problem.solutions) {
    auto* sp = static_cast<solution_paths<event>*>(s);
    ASSERT_EQ(sp->paths.size(), 2u);
    event_set a, b;
    for (event* e : *sp->paths[0]) a.insert(e->number);
    for (event* e : *sp->paths[1]) b.insert(e->number);
    found.insert({a, b});
  }
  std::set<event_set> confs = oracle_configurations(o);
  for (const event_set& a : confs)
    for (const event_set& b : confs)
      if (std::includes(b.begin(), b.end(), a.begin(), a.end())) expected.insert({a, b});
  EXPECT_EQ(found, expected);
  EXPECT_EQ(found.size(), problem.solutions.size());
}

}  // namespace

namespace {

// p* -> t1 -> q and p* -> t2 -> q: q is marked after {e1} and after {e2}, through a real OR gate.
struct two_producers_fixture : ll_fixture {
  place *pp, *q;
  condition* cp;
  dyn_arr<condition*> qs;
  two_producers_fixture() : ll_fixture(false) {
    pp = p("p", 1);
    q = p("q");
    transition *t1 = t("t1", {pp}, {q}), *t2 = t("t2", {pp}, {q});
    cp = b.initial(pp);
    qs.append(b.event(t1, {cp})->postset[0]);
    qs.append(b.event(t2, {cp})->postset[0]);
  }
};

// The configurations that satisfy the formula with clause group g, enumerated in g.
std::set<event_set> configurations_in(ll_problem& p, clause_group g) {
  p.solutions.delete_solutions();
  p.solutions.all_solutions = 100;
  lit_set projection;
  p.get_projection_literals(projection);
  p.solver->solve_all(projection, g, &ll_problem::process_solution_stat, &p, 100);
  std::vector<event_set> found = solution_sets(p);
  return std::set<event_set>(found.begin(), found.end());
}

// A derived literal defined in a temporary clause group loses its clauses with the group; the
// problem's deletion makes the groups forget it, so that the next request defines it again.
TEST(TemporaryGroups, DefinitionsGoWithTheirClauseGroup) {
  two_producers_fixture f;
  ll_problem problem(&f.prefix, problem_options());
  problem.generate(PERSISTENT);
  problem.backup_ec_groups();
  ev_cond_group& g = *problem.groups[0];
  clause_group t1 = problem.solver->allocate_clause_group();
  literal marked = problem.generate_place_constraints(f.q, f.qs, g, t1);
  ASSERT_FALSE(marked.is_const());
  problem.solver->add_clause(marked, t1);
  EXPECT_EQ(configurations_in(problem, t1), (std::set<event_set>{{1}, {2}}));
  problem.delete_clause_group(t1);
  EXPECT_EQ(g.peek_lit(ev_cond_group::PLACE_LITS, f.q->number - 1), U);
  problem.rollback_ec_groups();  // the backup holds nothing of t1 either
  clause_group t2 = problem.solver->allocate_clause_group();
  literal again = problem.generate_place_constraints(f.q, f.qs, g, t2);
  EXPECT_NE(again, marked);
  problem.solver->add_clause(~again, t2);
  EXPECT_EQ(configurations_in(problem, t2), (std::set<event_set>{{}}));
}

// A definition in the persistent group over a literal defined in a temporary one rests on that
// group as well.
TEST(TemporaryGroups, DefinitionsOverTemporaryLiteralsGoToo) {
  two_producers_fixture f;
  ll_problem problem(&f.prefix, problem_options());
  problem.generate(PERSISTENT);
  ev_cond_group& g = *problem.groups[0];
  clause_group t = problem.solver->allocate_clause_group();
  literal free_p = problem.generate_cond_constraints(f.cp, g, t);
  dyn_arr<condition*> on_p(&f.cp, 1);
  EXPECT_EQ(problem.generate_place_constraints(f.pp, on_p, g, PERSISTENT), free_p);
  EXPECT_EQ(g.definition_groups(ev_cond_group::PLACE_LITS, f.pp->number - 1), std::vector<clause_group>{t});
  clause_group fresh = problem.reallocate_clause_group(t);
  EXPECT_EQ(g.peek_lit(ev_cond_group::COND_LITS, f.cp->number - 1), U);
  EXPECT_EQ(g.peek_lit(ev_cond_group::PLACE_LITS, f.pp->number - 1), U);
  problem.solver->add_clause(problem.generate_place_constraints(f.pp, on_p, g, fresh), fresh);
  EXPECT_EQ(configurations_in(problem, fresh), (std::set<event_set>{{}}));
}

}  // namespace
