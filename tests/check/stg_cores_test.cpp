// Coding-conflict cores in the STG problem: storing without repeats, the composite test and the
// integration of remainders, the complementary-set literals and the clauses of a core, checked
// against the statement they encode over every pair of configurations of a small prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "check/check_fixtures.h"
#include "check/nonlocal_driver.h"
#include "check/nonlocal_nets.h"
#include "check/stg/mc_stg_basic.h"
#include "check/stg_unfolding.h"
#include "core/error.h"
#include "support/proc.h"
#include "support/stg_text.h"

namespace {

// A problem that finds every pair of configurations in conflict, so that cores split.
struct conflicting_problem : mc_STG_basic {
  using mc_STG_basic::mc_STG_basic;
  bool in_encoding_conflict(const dyn_arr<STGevent*>&, const dyn_arr<STGevent*>&) const override { return true; }
};

dyn_arr<STGevent*> events_of(const STGPrefix& p, const event_set& s) {
  dyn_arr<STGevent*> out;
  for (unsigned k : s) out.append(p.transitions[k - 1]);
  return out;
}

event_set numbers_of(const dyn_arr<STGevent*>& s) {
  event_set out;
  for (STGevent* e : s) out.insert(e->number);
  return out;
}

// Fixes the event literals of both groups to the configurations and solves.
bool fix_pair_and_solve(mc_STG_basic& p, ev_cond_group& g1, ev_cond_group& g2, const event_set& x,
                        const event_set& y) {
  clause_group q = p.reallocate_clause_group(p.solver->groups[1]);
  for (STGevent* e : p.prefix->transitions) {
    literal a = g1.get_lit(ev_cond_group::EV_LITS, e->number - 1), b = g2.get_lit(ev_cond_group::EV_LITS, e->number - 1);
    p.solver->add_unit_clauses(1, &a, q, !x.count(e->number));
    p.solver->add_unit_clauses(1, &b, q, !y.count(e->number));
  }
  return p.solver->solve(true, true);
}

// What the clauses of a core say about a pair: when every frontier event lies in exactly one of
// the two configurations, at least two of these hold: a latest cause does, an earliest successor
// of the first part does, one of the second part does (an inclusion core needs the first and one
// of the others; a core without latest causes needs both successor statements).
bool core_admits(const prefix_oracle& o, const Core& core, const event_set& x, const event_set& y) {
  event_set p1, p2;
  dyn_arr<STGevent*> a, b;
  core.get_core_parts(a, b);
  p1 = numbers_of(a);
  p2 = numbers_of(b);
  const event_set z = numbers_of(core.symdiff);
  auto cs = [&](unsigned e) { return x.count(e) != y.count(e); };
  auto any = [&](const event_set& s) { return std::any_of(s.begin(), s.end(), cs); };
  if (z.empty()) return false;
  bool all_frontier = true;
  for (unsigned f : o.minimal(z)) all_frontier = all_frontier && cs(f);
  for (unsigned f : o.maximal(z)) all_frontier = all_frontier && cs(f);
  event_set external;
  for (unsigned e : z)
    for (unsigned f : o.direct_causes(e))
      if (!z.count(f)) external.insert(f);
  const event_set latest = o.maximal(external);
  auto earliest = [&](const event_set& part) {
    event_set after;
    for (unsigned e : part)
      for (unsigned c : o.prefix().events[e].post)
        for (unsigned f : o.consumers(c))
          if (!o.prefix().events[f].cutoff && !part.count(f)) after.insert(f);
    return o.minimal(after);
  };
  const event_set s1 = earliest(p1), s2 = p2.empty() ? event_set() : earliest(p2);
  if (!all_frontier) return true;
  if (p2.empty()) {
    event_set both = s1;
    both.insert(s2.begin(), s2.end());
    return !latest.empty() && any(latest) && any(both);
  }
  if (latest.empty()) return any(s1) && any(s2);
  return int(any(latest)) + int(any(s1)) + int(any(s2)) >= 2;
}

}  // namespace

TEST(StgCores, ComplementarySetClausesSayWhatTheCoreForbids) {
  auto u = finished_prefix(concurrent_stg);
  ASSERT_TRUE(u && u->complete);
  prefix_oracle oracle(plain_of(u->prefix));
  std::set<event_set> confs_set = oracle_configurations(oracle);
  std::vector<event_set> confs(confs_set.begin(), confs_set.end());
  ASSERT_EQ(confs.size(), 12u);
  mc_opt o = problem_options();
  unsigned made = 0;
  for (size_t i = 0; i < confs.size(); ++i)
    for (size_t j = i; j < confs.size(); ++j) {
      mc_STG_basic p(&u->prefix, o);
      ev_cond_group& g1 = *p.groups[p.new_ec_group()];
      ev_cond_group& g2 = *p.groups[p.new_ec_group()];
      Core* core = new Core(events_of(u->prefix, confs[i]), events_of(u->prefix, confs[j]));
      SCOPED_TRACE(core->core_string());
      p.process_new_core(core, g1, g2, clause_group::CLAUSE_GROUP_PERSISTENT);
      ASSERT_EQ(p.cores.size(), 1u);
      ++made;
      for (const event_set& x : confs)
        for (const event_set& y : confs)
          EXPECT_EQ(fix_pair_and_solve(p, g1, g2, x, y), core_admits(oracle, *core, x, y))
              << ::testing::PrintToString(x) << " " << ::testing::PrintToString(y);
    }
  EXPECT_GT(made, 20u);
}

TEST(StgCores, NewCoresAreStoredOnceWithTheirClausesOnce) {
  auto u = finished_prefix(concurrent_stg);
  ASSERT_TRUE(u);
  prefix_oracle oracle(plain_of(u->prefix));
  std::set<event_set> confs = oracle_configurations(oracle);
  mc_opt o = problem_options();
  mc_STG_basic p(&u->prefix, o);
  ev_cond_group& g1 = *p.groups[p.new_ec_group()];
  ev_cond_group& g2 = *p.groups[p.new_ec_group()];
  const clause_group cg = clause_group::CLAUSE_GROUP_PERSISTENT;
  const event_set empty, all = *std::max_element(confs.begin(), confs.end(),
                                                  [](const event_set& a, const event_set& b) { return a.size() < b.size(); });
  event_set one = {*all.begin()};
  p.process_existing_cores(g1, g2, cg);  // nothing stored: nothing happens
  EXPECT_EQ(p.solver->backend->num_clauses(), 0);
  p.process_new_core(new Core(events_of(u->prefix, empty), events_of(u->prefix, all)), g1, g2, cg);
  const int clauses = p.solver->backend->num_clauses(), vars = p.solver->backend->num_variables();
  EXPECT_GT(clauses, 0);
  // The same difference again, from other configurations: not stored, no clause.
  Core* again = new Core(events_of(u->prefix, one), events_of(u->prefix, all));
  Core* same_diff = new Core(events_of(u->prefix, empty), events_of(u->prefix, all));
  p.process_new_core(same_diff, g1, g2, cg);
  EXPECT_EQ(p.cores.size(), 1u);
  EXPECT_EQ(p.solver->backend->num_clauses(), clauses);
  EXPECT_EQ(p.solver->backend->num_variables(), vars);
  // No core is composite in the problem itself: the second one stays beside the first.
  p.process_new_core(again, g1, g2, cg);
  EXPECT_EQ(p.cores.size(), 2u);
  EXPECT_EQ(p.is_composite_due_to(again, again), nullptr);
  for (Core* c : p.cores)
    for (Core* d : p.cores) EXPECT_EQ(p.is_composite_due_to(c, d), nullptr);
  // add_core keeps an equal core out and leaves it to the caller.
  Core duplicate(events_of(u->prefix, one), events_of(u->prefix, all));
  p.add_core(&duplicate);
  EXPECT_EQ(p.cores.size(), 2u);
  // Both stored cores get their clauses again over new groups.
  ev_cond_group& g3 = *p.groups[p.new_ec_group()];
  ev_cond_group& g4 = *p.groups[p.new_ec_group()];
  const int before = p.solver->backend->num_clauses();
  p.process_existing_cores(g3, g4, cg);
  EXPECT_EQ(p.cores.size(), 2u);
  EXPECT_GT(p.solver->backend->num_clauses(), before);
}

TEST(StgCores, CompositeCoresSplitIntoTheirRemainders) {
  auto u = finished_prefix(concurrent_stg);
  ASSERT_TRUE(u);
  // The first events of a and b: a+ consumes x0, b+ consumes y0.
  STGevent *a = nullptr, *b = nullptr, *d = nullptr;
  for (STGevent* e : u->prefix.transitions) {
    if (e->label->is_dummy()) d = e;
    if (e->label->sign == '+' && e->label->signal->name == "a") a = e;
    if (e->label->sign == '+' && e->label->signal->name == "b") b = e;
  }
  ASSERT_TRUE(a && b && d);
  auto set_of = [](std::initializer_list<STGevent*> in) {
    dyn_arr<STGevent*> s;
    for (STGevent* e : in) s.append(e);
    s.sort<cmp_numbers<STGevent>>();
    return s;
  };
  mc_opt o = problem_options();
  conflicting_problem p(&u->prefix, o);
  ev_cond_group& g1 = *p.groups[p.new_ec_group()];
  ev_cond_group& g2 = *p.groups[p.new_ec_group()];
  const clause_group cg = clause_group::CLAUSE_GROUP_PERSISTENT;
  Core* small = new Core(set_of({}), set_of({b}));
  p.process_new_core(small, g1, g2, cg);
  // {a, b} against nothing is {b} against nothing and {a} against nothing.
  p.process_new_core(new Core(set_of({}), set_of({a, b})), g1, g2, cg);
  std::set<std::string> texts;
  for (Core* c : p.cores) texts.insert(c->core_string());
  EXPECT_EQ(texts, (std::set<std::string>{"{" + b->get_name() + "}", "{" + a->get_name() + "}"}));
  // A remainder of dummies alone is no split.
  Core with_dummy(set_of({}), set_of({a, d}));
  Core only_a(set_of({}), set_of({a}));
  EXPECT_EQ(p.is_composite_due_to(&with_dummy, &only_a), nullptr);
  Core self(set_of({}), set_of({a, b}));
  EXPECT_EQ(p.is_composite_due_to(&self, &self), nullptr);
}

TEST(StgCores, ComplementarySetLiteralsFollowTheirGroups) {
  auto u = finished_prefix(concurrent_stg);
  ASSERT_TRUE(u);
  mc_opt o = problem_options();
  mc_STG_basic p(&u->prefix, o);
  ev_cond_group& g1 = *p.groups[p.new_ec_group()];
  ev_cond_group& g2 = *p.groups[p.new_ec_group()];
  ev_cond_group& g3 = *p.groups[p.new_ec_group()];
  ev_cond_group& g4 = *p.groups[p.new_ec_group()];
  const clause_group cg = clause_group::CLAUSE_GROUP_PERSISTENT;
  STGevent* e = u->prefix.transitions[0];
  literal first = p.gen_CS_var(e, g1, g2, cg);
  const int vars = p.solver->backend->num_variables();
  EXPECT_EQ(p.gen_CS_var(e, g1, g2, cg), first);
  EXPECT_EQ(p.solver->backend->num_variables(), vars);
  literal other = p.gen_CS_var(e, g3, g4, cg);
  EXPECT_NE(other, first);
  // e in g3 alone: the literal for g3 and g4 is true, the one for g1 and g2 false.
  clause_group q = p.solver->groups[1];
  for (auto [g, in] : {std::pair{&g1, true}, std::pair{&g2, true}, std::pair{&g3, true}, std::pair{&g4, false}}) {
    literal l = g->get_lit(ev_cond_group::EV_LITS, e->number - 1);
    p.solver->add_unit_clauses(1, &l, q, !in);
  }
  ASSERT_TRUE(p.solver->solve(true, true));
  EXPECT_EQ(p.solver->get_lit_assignment(other), 1);
  EXPECT_EQ(p.solver->get_lit_assignment(first), 0);
}

TEST(StgCores, CompositeTestIsTracedAboveVerbosityFive) {
  auto u = finished_prefix(concurrent_stg);
  ASSERT_TRUE(u);
  for (int level : {5, 6}) {
    proc_result r = run_in_child([&] {
      mc_opt o = problem_options();
      mc_STG_basic p(&u->prefix, o);
      dyn_arr<STGevent*> none, first;
      first.append(u->prefix.transitions[0]);
      Core a(none, first), b(first, first);
      verbosity_level(level);
      return p.is_composite_due_to(&a, &b) ? 1 : 0;
    });
    EXPECT_EQ(r.status, 0);
    const std::string text = "\nChecking if the core\n{" + u->prefix.transitions[0]->get_name() + "}\nis composite due to\n{}";
    EXPECT_EQ(r.err.find(text) != std::string::npos, level > 5) << r.err;
  }
}
