// The extension-search clauses on a small merged process built by hand: the exclusion marks of a
// base event (and that none are left without one), the enabling constraint a base event makes
// needless, the maximality clauses, and that solving again after a new mp-event yields another
// one or nothing.
#include <gtest/gtest.h>

#include "mproc/unravel/unravel_fixtures.h"
#include "support/mp_builder.h"

namespace {

// a -> t -> b -> u -> c, and v competing with t for a; the merged process holds t and v.
struct search_fixture {
  unravel_net<ll_merged_process> f{named_net{
      "search", {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 0}}, {{"t", {"a"}, {"b"}}, {"u", {"b"}, {"c"}}, {"v", {"a"}, {"d"}}}}};
  std::unique_ptr<MPbuilder<ll_merged_process>> builder;
  std::unique_ptr<ll_merged_process> mp;
  LL_MPcondition *ca, *cb, *cd;
  LL_MPevent *et, *ev;

  explicit search_fixture(int solver_kind = 1) {
    unravel_options o;
    o.solver = solver_kind;
    builder = std::make_unique<MPbuilder<ll_merged_process>>(f.net.get(), o.map(), nullptr);
    mp.reset(builder->prefix);
    mp_builder<ll_merged_process> mb(*mp);
    auto* P = f.net->places.data();
    ca = mb.cond(P[0], 1, 1);
    cb = mb.cond(P[1]);
    cd = mb.cond(P[3]);
    et = mb.event(f.net->transitions[0], {ca}, {cb});
    ev = mb.event(f.net->transitions[2], {ca}, {cd});
    for (unsigned i = 0; i < f.net->places.size(); ++i) builder->place_conditions.append(new dyn_arr<LL_MPcondition*>);
    for (auto* c : mp->places) builder->place_conditions[c->label->number - 1]->append(c);
  }
  ~search_fixture() { builder.reset(); }

  SAT_solver& solver() { return *builder->solver; }
  std::unique_ptr<ev_cond_group> group() {
    return std::make_unique<ev_cond_group>("ec_group_main", solver(), mp->transitions.size(), mp->places.size(),
                                           f.net->places.size(), f.net->transitions.size(), 0, false);
  }
};

}  // namespace

TEST(ExtensionSearch, BaseEventMarksItsConflictsAndNoBaseEventClearsEveryMark) {
  search_fixture s;
  auto g = s.group();
  s.builder->generate_transition_independent_constraints(*g, s.et, clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_FALSE(s.et->is_cutoff());
  EXPECT_TRUE(s.ev->is_cutoff());
  EXPECT_EQ(g->peek_lit(ev_cond_group::EV_LITS, s.et->number - 1), literal::LITERAL_TRUE);
  // The next search without base event must see v again.
  s.solver().reset();
  auto h = s.group();
  s.builder->generate_transition_independent_constraints(*h, nullptr, clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_FALSE(s.ev->is_cutoff());
  EXPECT_FALSE(s.et->is_cutoff());
}

TEST(ExtensionSearch, BaseEventThatMarksThePresetNeedsNoEnablingClause) {
  search_fixture s;
  auto g = s.group();
  s.builder->generate_transition_independent_constraints(*g, s.et, clause_group::CLAUSE_GROUP_PERSISTENT);
  const unsigned before = s.solver().backend->num_clauses();
  s.builder->generate_enabling_constraint(*g, s.et, s.f.net->transitions[1], s.solver().groups[1]);
  EXPECT_EQ(s.solver().backend->num_clauses(), before);
  EXPECT_TRUE(s.solver().solve(true, true));
  // After v, the producer t of b is excluded: b can never be marked, u never enabled.
  s.solver().reset();
  auto h = s.group();
  s.builder->generate_transition_independent_constraints(*h, s.ev, clause_group::CLAUSE_GROUP_PERSISTENT);
  s.builder->generate_enabling_constraint(*h, s.ev, s.f.net->transitions[1], s.solver().groups[1]);
  EXPECT_FALSE(s.solver().solve(true, true));
}

TEST(ExtensionSearch, FindsEachNewEventOnceAndThenNothing) {
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    search_fixture s(kind);
    ASSERT_EQ(s.solver().uses_zchaff, kind == 0);
    auto g = s.group();
    const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
    transition* u = s.f.net->transitions[1];
    s.builder->generate_transition_independent_constraints(*g, nullptr, persistent);
    s.builder->generate_enabling_constraint(*g, nullptr, u, s.solver().groups[1]);
    s.builder->generate_lconf_constraint_external(*g, u, s.solver().groups[1]);
    s.builder->generate_nonredundancy_constraints(*g, u, s.solver().groups[1]);
    ASSERT_TRUE(s.solver().solve(true, true));
    // v feeds nothing u consumes: it is not in the configuration.
    EXPECT_NE(s.solver().get_lit_assignment(g->peek_lit(ev_cond_group::EV_LITS, s.ev->number - 1)), 1);
    LL_MPevent* x = s.builder->extract_possible_extension(*g, u);
    ASSERT_EQ(x->preset.size(), 1u);
    EXPECT_EQ(x->preset[0], s.cb);
    ASSERT_EQ(x->postset.size(), 1u);
    EXPECT_EQ(x->postset[0]->depth, 1u);
    EXPECT_EQ(x->postset[0]->number, 0u);
    EXPECT_EQ(s.builder->place_conditions[2]->last(), x->postset[0]);
    EXPECT_TRUE(s.builder->check_solution_mp(*g, nullptr, x));
    s.builder->queue.push_back(x);
    s.builder->generate_nonredundancy_constraint(*g, x, s.solver().groups[1]);
    EXPECT_FALSE(s.solver().solve(true, true));
  }
}
