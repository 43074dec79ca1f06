// The checking problem over a process kind whose conditions may have several producers, as merged
// processes have: a small stand-in kind built here. The produced literal is then a real OR, the
// two causality encodings differ, and the backward conflict formula restricts producers.
#include <gtest/gtest.h>

#include "check/check_fixtures.h"
#include "sat/recording_backend.h"

namespace {

class mp_event;

class mp_cond : public labelled_pro_node<mp_event, place> {
 public:
  dyn_arr<mp_event*> producers;
  unsigned tokens;
  mp_cond(unsigned n, place* p, unsigned initial) : labelled_pro_node<mp_event, place>(n, p, 4), tokens(initial) {}
  unsigned get_init_marking() const override { return tokens; }
  unsigned preset_numit() const override { return producers.size(); }
  node_span preset_items() const override;
};

class mp_event : public labelled_pro_node<mp_cond, transition> {
 public:
  dyn_arr<mp_cond*> preset;
  bool cutoff = false;
  mp_event(unsigned n, transition* t) : labelled_pro_node<mp_cond, transition>(n, t, 4) {}
  unsigned get_init_marking() const override { return 0; }
  bool is_cutoff() const override { return cutoff; }
  unsigned preset_numit() const override { return preset.size(); }
  node_span preset_items() const override { return node_span(preset.data(), preset.size()); }
};

node_span mp_cond::preset_items() const { return node_span(producers.data(), producers.size()); }

class mp_process : public Net<mp_cond, mp_event> {
 public:
  typedef mp_event EVENT;
  typedef mp_cond CONDITION;
  typedef transition TRANSITION;
  LLNet* original_net;

  explicit mp_process(LLNet* n) : original_net(n) {}
  LLNet* get_original_net() const override { return original_net; }
  void replicate_read_places() override {}
  void read_fname(const std::string&, const std::string&) override {}
  void write_file(FILE*, const std::string&) const override {}

  mp_cond* cond(place* p, unsigned tokens = 0) {
    mp_cond* c = new mp_cond(places.size() + 1, p, tokens);
    add_place(c);
    return c;
  }
  mp_event* event(transition* t, std::initializer_list<mp_cond*> pre, std::initializer_list<mp_cond*> post) {
    mp_event* e = new mp_event(transitions.size() + 1, t);
    add_transition(e);
    for (mp_cond* c : pre) {
      e->preset.append(c);
      c->postset.append(e);
    }
    for (mp_cond* c : post) {
      e->postset.append(c);
      c->producers.append(e);
    }
    return e;
  }
};

typedef mc_problem_templ<mp_process> mp_problem;

// a* -> t1 -> b and a* -> t2 -> b merge into one condition B with two producers; b -> t3 -> c.
struct merged_fixture {
  LLNet net;
  mp_process mp{&net};
  mp_cond *A, *B, *C;
  mp_event *e1, *e2, *e3;
  merged_fixture() {
    place *a = add_ll_place(net, "a", 1), *b = add_ll_place(net, "b"), *c = add_ll_place(net, "c");
    transition *t1 = add_ll_transition(net, "t1", {a}, {b}), *t2 = add_ll_transition(net, "t2", {a}, {b}),
               *t3 = add_ll_transition(net, "t3", {b}, {c});
    A = mp.cond(a, 1);
    B = mp.cond(b);
    C = mp.cond(c);
    e1 = mp.event(t1, {A}, {B});
    e2 = mp.event(t2, {A}, {B});
    e3 = mp.event(t3, {B}, {C});
  }
};

template <class Problem>
std::set<event_set> all_sets(Problem& p) {
  EXPECT_TRUE(p.run_all());
  std::vector<event_set> v = solution_sets(p);
  return std::set<event_set>(v.begin(), v.end());
}

TEST(ProcessKinds, ProducedLiteralsOfSeveralProducersAreGates) {
  merged_fixture f;
  mp_problem problem(&f.mp, problem_options());
  recording_backend& rec = record(*problem.solver);
  ev_cond_group& g = *problem.groups[problem.new_ec_group()];
  const clause_group P = clause_group::CLAUSE_GROUP_PERSISTENT;
  literal plus = problem.generate_cond_plus_constraints(f.B, g, P);
  ASSERT_EQ(rec.created.size(), 3u);  // e1, e2, the OR
  EXPECT_EQ(plus.var(), rec.created[2]);
  literal marked = problem.generate_cond_constraints(f.B, g, P);
  ASSERT_EQ(rec.created.size(), 5u);  // e3, the AND
  EXPECT_EQ(marked.var(), rec.created[4]);
  EXPECT_EQ(problem.generate_cond_plus_constraints(f.A, g, P), literal::LITERAL_TRUE);
  // Linear causality: e3 needs B produced; the direct encoding asks for both producers.
  rec.forget();
  problem.generate_causality_formula_linear(g, P);
  literal l3 = g.peek_lit(ev_cond_group::EV_LITS, 2);
  EXPECT_EQ(rec.clause_lits(), (std::vector<std::vector<literal>>{{plus, ~l3}}));
  rec.forget();
  problem.generate_causality_formula(g, P);
  literal l1 = g.peek_lit(ev_cond_group::EV_LITS, 0), l2 = g.peek_lit(ev_cond_group::EV_LITS, 1);
  EXPECT_EQ(rec.clause_lits(), (std::vector<std::vector<literal>>{{l1, ~l3}, {l2, ~l3}}));
  dyn_arr<mp_event*> out;
  problem.get_event_direct_predecessors(f.e3, out);
  EXPECT_EQ(out.size(), 2u);
  problem.get_event_direct_backward_conflicts(f.e1, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], f.e2);
}

TEST(ProcessKinds, TheTwoCausalityEncodingsDiffer) {
  struct direct : mp_problem {
    using mp_problem::mp_problem;
    void add_event_group(ev_cond_group& g, clause_group cg) override {
      generate_causality_formula(g, cg);
      generate_conflict_formula_linear(g, cg);
    }
  };
  merged_fixture f;
  mp_problem linear(&f.mp, problem_options(100));
  EXPECT_EQ(all_sets(linear), (std::set<event_set>{{}, {1}, {2}, {1, 3}, {2, 3}}));
  // Both producers of B are required, and they are in conflict: t3 never occurs.
  direct both(&f.mp, problem_options(100));
  EXPECT_EQ(all_sets(both), (std::set<event_set>{{}, {1}, {2}}));
}

TEST(ProcessKinds, BackwardConflictsRestrictTheProducersOfACondition) {
  // Without the forward constraint on A (both producers chosen at once), only the backward one
  // keeps B from being produced twice.
  struct backward_only : mp_problem {
    using mp_problem::mp_problem;
    void add_event_group(ev_cond_group& g, clause_group cg) override {
      generate_causality_formula_linear(g, cg);
      if (backward) generate_backward_conflict_formula_linear(g, cg);
    }
    bool backward = true;
  };
  merged_fixture f;
  backward_only with(&f.mp, problem_options(100));
  BitArray marks;
  with.mark_unnecessary_conditions_backward(marks);
  EXPECT_EQ(marks.size(), 3u);
  EXPECT_TRUE(marks.test(0));
  EXPECT_FALSE(marks.test(1));
  EXPECT_TRUE(marks.test(2));
  std::set<event_set> kept = all_sets(with);
  EXPECT_EQ(kept, (std::set<event_set>{{}, {1}, {2}, {1, 3}, {2, 3}}));
  backward_only without(&f.mp, problem_options(100));
  without.backward = false;
  EXPECT_EQ(all_sets(without).size(), kept.size() + 2);  // {1, 2} and {1, 2, 3}
}

TEST(ProcessKinds, InclusionAndReachablePlaces) {
  merged_fixture f;
  mp_problem problem(&f.mp, problem_options());
  recording_backend& rec = record(*problem.solver);
  ev_cond_group& a = *problem.groups[problem.new_ec_group()];
  ev_cond_group& b = *problem.groups[problem.new_ec_group()];
  f.e3->cutoff = true;
  problem.generate_inclusion_constraints_symmetric(a, b, clause_group::CLAUSE_GROUP_PERSISTENT);
  EXPECT_EQ(rec.clauses.size(), 2u);  // the cut-off is not constrained
  EXPECT_EQ(a.peek_lit(ev_cond_group::EV_LITS, 2), literal::LITERAL_UNINITIALIZED);
  // B has two producers, so it is reached though one of them might be a cut-off; C only from e3.
  BitArray places;
  problem.compute_reachable_places(places);
  EXPECT_TRUE(places.test(0) && places.test(1));
  EXPECT_FALSE(places.test(2));
}

}  // namespace
