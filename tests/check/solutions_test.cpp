// Solutions and their texts: solution lists and paths on the standard output and in files, the
// solutions of the two-transition cycle, traces read from the model, the safe-run replay and the
// markings of runs and of the prefix.
#include <gtest/gtest.h>

#include "check/check_fixtures.h"
#include "support/proc.h"
#include "support/written_text.h"

namespace {

// What a print call writes on the standard output, run in a child process.
std::string on_stdout(const std::function<void()>& print) {
  proc_result r = run_in_child([&] {
    print();
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  return r.out;
}

// Events numbered as given, labelled by transitions named after the numbers.
struct numbered_events {
  LLNet net;
  std::vector<std::unique_ptr<event>> events;
  event* make(unsigned number) {
    transition* t = add_ll_transition(net, "t" + std::to_string(number));
    events.push_back(std::make_unique<event>(number, t));
    return events.back().get();
  }
  solution_paths<event>* solution(bool numbers, std::vector<std::vector<event*>> paths) {
    auto* s = new solution_paths<event>(numbers);
    for (auto& p : paths) {
      s->paths.append(new dyn_arr<event*>);
      for (event* e : p) s->paths.last()->append(e);
    }
    return s;
  }
};

TEST(SolutionText, PathsOnTheStandardOutputAndInFiles) {
  numbered_events n;
  event *e3 = n.make(3), *e7 = n.make(7), *e9 = n.make(9);
  struct row {
    bool numbers;
    std::vector<std::vector<event*>> paths;
    std::string out, file;
  } rows[] = {
      {true, {{e3, e7, e9}}, "3,7,9\npath cost: 3\n", "_SEQUENCE:\n3,7,9\n"},
      {false, {{e3, e7}, {}}, "t3,t7\n\ntotal cost of all paths: 2\n", "_SEQUENCE:\nt3,t7\n_SEQUENCE:\n\n"},
      {false, {}, "total cost of all paths: 0\n", ""},
      {true, {{}}, "\npath cost: 0\n", "_SEQUENCE:\n\n"},
  };
  for (const row& r : rows) {
    std::unique_ptr<solution_paths<event>> s(n.solution(r.numbers, r.paths));
    EXPECT_EQ(on_stdout([&] { s->print_results(stdout); }), r.out);
    EXPECT_EQ(written_text([&](FILE* f) { s->print_results(f); }), r.file);
  }
}

TEST(SolutionText, ListsNumberTheirSolutionsOnTheStandardOutput) {
  numbered_events n;
  event *e1 = n.make(1), *e2 = n.make(2);
  solution_list none(1), two(1);
  two.add_solution(n.solution(true, {{e1}}));
  two.add_solution(n.solution(true, {{e2, e1}}));
  EXPECT_EQ(on_stdout([&] { none.print_results(stdout, "reachable", "unreachable"); }), "\nunreachable\n");
  EXPECT_EQ(written_text([&](FILE* f) { none.print_results(f, "reachable", "unreachable"); }), "NO\n");
  EXPECT_EQ(on_stdout([&] { two.print_results(stdout, "reachable", "unreachable"); }),
            "\nSOLUTION 1:\n1\npath cost: 1\n\nSOLUTION 2:\n2,1\npath cost: 2\n\nreachable\n");
  EXPECT_EQ(written_text([&](FILE* f) { two.print_results(f, "reachable", "unreachable"); }),
            "YES\n_SEQUENCE:\n1\nYES\n_SEQUENCE:\n2,1\n");
  two.delete_solutions();
}

TEST(SolutionText, AListKeepingOneSolutionDeletesTheOlder) {
  numbered_events n;
  event* e1 = n.make(1);
  solution_list one(0);
  one.add_solution(n.solution(true, {{e1}}));
  solution* second = n.solution(true, {{}});
  one.add_solution(second);  // the leak checker sees the first one go
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], second);
  EXPECT_EQ(second->cost(), 0u);
  one.delete_solutions();
}

// p1* -> t1 -> p2 -> t2 -> p1, unfolded: t2's event is a cut-off whose correspondent is the empty
// configuration.
struct cycle_fixture : ll_fixture {
  event *e1, *e2;
  cycle_fixture() {
    place *p1 = p("p1", 1), *p2 = p("p2");
    transition *t1 = t("t1", {p1}, {p2}), *t2 = t("t2", {p2}, {p1});
    condition* c1 = b.initial(p1);
    e1 = b.event(t1, {c1});
    e2 = b.event(t2, {e1->postset[0]});
    e2->correspondent.set_code(event::CorrespondingConfiguration::EMPTY);
    b.finish();
  }
};

TEST(SolutionText, TheTwoTransitionCycleHasTheEmptyPathAndT1) {
  for (int kind : {1, 0}) {
    cycle_fixture f;
    ll_problem problem(&f.prefix, problem_options(10, 0, kind));
    ASSERT_TRUE(problem.solve_problem());
    ASSERT_EQ(problem.solutions.size(), 2u);
    std::vector<event_set> found = solution_sets(problem);
    // Solutions appear in the order the solver finds them; the texts follow that order.
    std::string out[2], file[2];
    for (unsigned i = 0; i < 2; ++i) {
      ASSERT_TRUE(found[i].empty() || found[i] == event_set{1});
      out[i] = found[i].empty() ? "\npath cost: 0\n" : "t1\npath cost: 1\n";
      file[i] = found[i].empty() ? "_SEQUENCE:\n\n" : "_SEQUENCE:\nt1\n";
    }
    EXPECT_NE(found[0], found[1]);
    EXPECT_EQ(on_stdout([&] { problem.solutions.print_results(stdout, "yes", "no"); }),
              "\nSOLUTION 1:\n" + out[0] + "\nSOLUTION 2:\n" + out[1] + "\nyes\n");
    temp_dir dir;
    FILE* fp = fopen(dir.file("result").c_str(), "w");
    ASSERT_TRUE(fp);
    problem.solutions.print_results(fp, "yes", "no");
    fclose(fp);
    EXPECT_EQ(dir.read("result"), "YES\n" + file[0] + "YES\n" + file[1]);
    for (solution* s : problem.solutions) EXPECT_TRUE(problem.check_solution(static_cast<solution_paths<event>*>(s)));
  }
}

TEST(SolutionText, OutputConfigurationsPrintsEventNumbers) {
  cycle_fixture f;
  mc_opt o = problem_options();
  o.set("output_configurations", 1);
  ll_problem problem(&f.prefix, o);
  problem.generate(clause_group::CLAUSE_GROUP_PERSISTENT);
  problem.solver->add_clause(problem.groups[0]->get_lit(ev_cond_group::EV_LITS, 0),
                             clause_group::CLAUSE_GROUP_PERSISTENT);
  ASSERT_TRUE(problem.run());
  EXPECT_EQ(written_text([&](FILE* fp) { problem.solutions.print_results(fp, "", ""); }), "YES\n_SEQUENCE:\n1\n");
}

TEST(Traces, StoreTraceReadsOnlyCreatedLiterals) {
  cycle_fixture f;
  ll_problem problem(&f.prefix, problem_options());
  problem.new_ec_group();
  problem.new_ec_group();
  ev_cond_group& g0 = *problem.groups[0];
  g0.set_lit(ev_cond_group::EV_LITS, 0, literal::LITERAL_TRUE);
  problem.solver->add_clause(g0.get_lit(ev_cond_group::EV_LITS, 1), clause_group::CLAUSE_GROUP_PERSISTENT);
  ASSERT_TRUE(problem.solver->solve(true, true));
  dyn_arr<event*> path;
  problem.store_trace(g0, path);
  EXPECT_EQ(path.size(), 2u);
  problem.store_trace(*problem.groups[1], path);  // no literal was ever made there
  EXPECT_TRUE(path.empty());
  solution_paths<event> s(false);
  problem.store_traces(&s);
  ASSERT_EQ(s.paths.size(), 2u);
  EXPECT_EQ(s.paths[0]->size(), 2u);
  EXPECT_EQ(s.cost(), 2u);
}

// The safe-run replay on the choice net's prefix: t1 and t2 compete for the initial condition on
// a; t3 runs beside them; t4 joins t1's c and t3's e.
struct replay_fixture : choice_fixture {
  event *e1, *e2, *e3, *e4;
  replay_fixture() {
    e1 = b.event(t1, {ca});
    e2 = b.event(t2, {ca});
    e3 = b.event(t3, {cb});
    e4 = b.event(t4, {e1->postset[0], e3->postset[0]});
    b.finish();
  }
};

TEST(Traces, SafeRunReplay) {
  struct row {
    const char* what;
    std::vector<unsigned> run;  // event numbers
    unsigned failing;           // the condition named, 0 for a safe run
  } rows[] = {
      {"empty run", {}, 0},
      {"a run", {1, 3, 4}, 0},
      {"the initial condition consumed twice", {1, 2}, 1},
      {"a consumer before its producer", {4, 1, 3}, 3},
      {"an event occurring twice", {1, 3, 4, 1}, 1},
  };
  for (const row& r : rows) {
    proc_result res = run_in_child([&] {
      replay_fixture f;
      ll_problem problem(&f.prefix, problem_options());
      dyn_arr<event*> run;
      for (unsigned n : r.run) run.append(f.prefix.transitions[n - 1]);
      bool safe = problem.check_safe_run(run);
      return safe == (r.failing == 0) ? int(error_level(0)) : 99;
    });
    EXPECT_EQ(res.status, r.failing ? 2 : 0) << r.what;
    EXPECT_EQ(res.err, r.failing ? "\nError: the safe run check failed on c" + std::to_string(r.failing) + "\n" : "")
        << r.what;
  }
}

TEST(Traces, ASecondProductionFailsEvenAfterTheTokenWasConsumed) {
  // An event that consumes c2 and produces it again: hand-made, as no prefix has one.
  proc_result res = run_in_child([] {
    ll_fixture f;
    place *a = f.p("a", 1), *b = f.p("b");
    transition *t = f.t("t", {a}, {b}), *u = f.t("u", {b}, {});
    event* e1 = f.b.event(t, {f.b.initial(a)});
    event* e2 = f.b.event(u, {e1->postset[0]});
    e2->postset.append(e1->postset[0]);
    f.b.finish();
    ll_problem problem(&f.prefix, problem_options());
    dyn_arr<event*> run;
    run.append(e1);
    run.append(e2);
    bool safe = problem.check_safe_run(run);
    return safe ? 99 : int(error_level(0));
  });
  EXPECT_EQ(res.status, 2);
  EXPECT_EQ(res.err, "\nError: the safe run check failed on c2\n");
}

TEST(Markings, FinalMarkingOfARunAndReachablePlaces) {
  replay_fixture f;
  ll_problem problem(&f.prefix, problem_options());
  BitArray m;
  auto marked = [&] {
    std::string s;
    for (unsigned i = 0; i < m.size(); ++i)
      if (m.test(i)) s += f.net.places[i]->name;
    return s;
  };
  dyn_arr<event*> run;
  problem.compute_final_marking(run, m);
  EXPECT_EQ(marked(), "ab");
  run.append(f.e1);
  problem.compute_final_marking(run, m);
  EXPECT_EQ(marked(), "bcd");
  run.append(f.e3);
  run.append(f.e4);
  problem.compute_final_marking(run, m);
  EXPECT_EQ(marked(), "abd");
  // Every place labels a condition; once t1's event is a cut-off, its d is reached no more (its c
  // still is, through t2's event).
  BitArray places;
  problem.compute_reachable_places(places);
  EXPECT_EQ(places.size(), 5u);
  for (unsigned i = 0; i < 5; ++i) EXPECT_TRUE(places.test(i)) << i;
  f.e1->correspondent.set_code(event::CorrespondingConfiguration::UNRECORDED);
  problem.compute_reachable_places(places);
  std::string reached;
  for (unsigned i = 0; i < 5; ++i)
    if (places.test(i)) reached += f.net.places[i]->name;
  EXPECT_EQ(reached, "abce");
}

}  // namespace
