// The unfolder's construction, phases and completion one at a time: options refused with an
// Error and a null build, the unsafe and the empty initial marking, the dummy cut-off rule, the
// non-local check's calls and cut-offs, worker threads that cannot start, repaired chains of
// correspondents, and the statistics texts.
#include <gtest/gtest.h>

#include "core/error.h"
#include "support/proc.h"
#include "support/stg_text.h"
#include "unfold/unfolder/unfolder_fixtures.h"

namespace {

// Runs an unfolder of the outline's net in a child, which exits with the error level after
// check (given the unfolder and what build returned) has run; check returns false to exit 99.
template <class F>
proc_result unfold_in_child(const net_outline& outline, const unfolder_options& o, F check) {
  return run_in_child([&] {
    auto net = net_of<LLNet>(outline);
    mc_opt m = o.map();
    ll_unfolder u(new ll_prefix(net.get()), m, nullptr, nullptr);
    void* built = u.build();
    if (!check(u, built)) return 99;
    if (built) delete u.prefix;
    return int(error_level(0));
  });
}

std::vector<std::string> lines;
void keep_line(const char* text) { lines.push_back(text); }

}  // namespace

TEST(UnfolderSetup, RefusedOptionsAreErrorsAndBuildReturnsNull) {
  struct refused {
    std::string name;
    unfolder_options options;
    std::string message;
  };
  std::vector<refused> cases;
  for (int threads : {0, -3}) {
    unfolder_options o;
    o.threads = threads;
    cases.push_back({"threads " + std::to_string(threads), o, "option \"number_of_threads\" is " +
                                                                   std::to_string(threads) + "; it must be at least 1"});
  }
  unfolder_options negative;
  negative.conc_rel_size = -1;
  cases.push_back({"negative relation", negative, "option \"conc_rel_size\" is -1; it must not be negative"});
  unfolder_options non_local;
  non_local.non_local = 1;
  cases.push_back({"no checker", non_local, "option \"non_local_correspondents\" is set, but no non-local "
                                            "cut-off check is available for this unfolder"});
  for (const refused& c : cases) {
    SCOPED_TRACE(c.name);
    proc_result r = unfold_in_child(cycle(3), c.options, [](ll_unfolder&, void* built) { return !built; });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "\nError: " + c.message + "\n");
  }
}

TEST(UnfolderSetup, ASecondBuildIsRefused) {
  proc_result r = unfold_in_child(cycle(3), {}, [](ll_unfolder& u, void* built) { return built && !u.build(); });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: an unfolder builds its prefix once; this one has built already\n");
}

TEST(UnfolderSetup, UnsafeInitialMarkingStopsAtThePlace) {
  net_outline n{{{"a", 1}, {"b", 2}, {"c", 1}}, {{"t", {"a"}, {"c"}}}};
  proc_result r = unfold_in_child(n, {}, [](ll_unfolder& u, void* built) {
    // The virtual event and the condition of a, made before b, stay in the prefix.
    return !built && u.prefix->places.size() == 1 && u.prefix->transitions.size() == 1;
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: the initial marking is not safe: place(s) b\n");
}

TEST(UnfolderSetup, EmptyInitialMarkingGivesAPrefixWithoutEvents) {
  net_outline n{{{"a", 0}, {"b", 0}}, {{"t", {"a"}, {"b"}}}};
  proc_result r = unfold_in_child(n, {}, [](ll_unfolder& u, void* built) {
    return built && u.prefix->transitions.empty() && u.prefix->places.empty();
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nWarning: the initial marking is empty\n\nWarning: the prefix contains no non-cut-off events\n");
}

TEST(UnfolderSetup, ConstructionFillsTheBuilderFigures) {
  auto net = net_of<LLNet>(philosophers(3, false));
  unfolder_options o;
  o.conc_rel_size = 50;
  mc_opt m = o.map();
  ll_unfolder u(new ll_prefix(net.get()), m, nullptr, nullptr);
  EXPECT_GE(u.preprocessing_time, 0.0);
  EXPECT_EQ(u.building_time, 0.0);
  EXPECT_GT(u.preset_trees_weight, 0u);
  EXPECT_EQ(u.place_conditions.size(), net->places.size());
  EXPECT_NE(u.conc_rel, nullptr);
  EXPECT_TRUE(u.computers.empty());  // made when building starts
  EXPECT_EQ(u.stat_get_comparison_statistics(), "Comparisons: SetIncl/McM/SL/ERV/SAT = 0/0/0/0/0");
  EXPECT_EQ(u.stat_get_queue_statistics(), "max|Q|=0, ave/max|SP|=0.00/0, ave/max|Si|=0.00/0");
  // Released unbuilt: the prefix it made goes with it (the leak checker watches).
}

// The dummy rule holds for STGs without outputs too: their states matter as much.
TEST(UnfolderSetup, StgsWithoutDrivenSignalsKeepTheDummyRule) {
  const std::string graph = ".graph\np0 a+\na+ p1\np1 d\nd p2\np2 a-\na- p0\n.marking { p0 }\n.end\n";
  struct rule_case {
    std::string kind;
    int asked, seen;
  };
  for (const rule_case& c : {rule_case{".inputs", 0, 0}, rule_case{".outputs", 0, 0}, rule_case{".outputs", 1, 1},
                             rule_case{".internal", 0, 0}}) {
    SCOPED_TRACE(c.kind + " " + std::to_string(c.asked));
    auto stg = stg_of_g_text(c.kind + " a\n.dummy d\n" + graph);
    ASSERT_TRUE(stg);
    unfolder_options o;
    o.dummy_cutoffs = c.asked;
    unfolder_run<STG_PE_computer_set> r(*stg, o);
    EXPECT_EQ(r.unfolder->options.get("dummy_cutoffs"), c.seen);
    EXPECT_TRUE(r.prefix);
  }
}

TEST(UnfolderSetup, EventWithoutPresetGetsARow) {
  auto net = net_of<LLNet>(source_net().outline);
  unfolder_options o;
  o.conc_rel_size = 1000;
  unfolder_run<ll_unfolder> r(*net, o);
  ASSERT_TRUE(r.prefix);
  ASSERT_NE(r.unfolder->conc_rel, nullptr);
  for (const event* e : r.prefix->transitions)
    if (e->preset.empty()) {
      // Numbers dropped by one when the virtual event went: its row is that of number + 1.
      const BitArray* row = r.unfolder->conc_rel->row(e->number);
      ASSERT_NE(row, nullptr);
      // Concurrent with every condition before its own, which it includes.
      for (unsigned i = 0; i < row->size(); ++i) EXPECT_TRUE(row->test(i)) << i;
    }
}

TEST(UnfolderNonLocal, CheckerCutoffsJoinThePrefixAsCutoffs) {
  auto net = net_of<LLNet>(choice_net());
  unfolder_options o;
  const ref_prefix plain = ref_prefix_of(*unfolder_run<ll_unfolder>(*net, o).prefix);
  for (int no_cutoffs : {0, 1}) {
    SCOPED_TRACE(no_cutoffs);
    fake_log().clear();
    fake_log().cut_transition = "t3";
    o.non_local = 1;
    o.no_cutoffs = no_cutoffs;
    unfolder_run<ll_unfolder> r(*net, o, &fake_checker_factory<event>);
    ASSERT_TRUE(r.prefix);
    EXPECT_EQ(fake_log().checkers, 1u);
    EXPECT_EQ(fake_log().checks_before_re_init, 0u);
    ASSERT_FALSE(fake_log().bounds.empty());
    EXPECT_EQ(fake_log().bounds[0], 2u);  // slices of size-1 configurations come first
    for (unsigned i = 1; i < fake_log().bounds.size(); ++i) EXPECT_LE(fake_log().bounds[i - 1], fake_log().bounds[i]);
    // Every t3 event is a cut-off: of the checker's (the empty configuration) or, when the table
    // found it first, of the table's.
    unsigned t3 = 0, of_checker = 0;
    for (const event* e : r.prefix->transitions) {
      if (e->label->get_name() != "t3") continue;
      ++t3;
      EXPECT_TRUE(e->is_cutoff());
      EXPECT_TRUE(e->postset.empty());
      of_checker += e->correspondent.word() == e->correspondent.EMPTY;
    }
    EXPECT_EQ(of_checker > 0, no_cutoffs == 0);
    EXPECT_EQ(t3 > 0, no_cutoffs == 0);
    // The checker saw every event that the table left standing.
    const ref_prefix got = ref_prefix_of(*r.prefix);
    EXPECT_GE(fake_log().checks, ref_events_count(got) - ref_cutoffs_count(got));
  }
}

TEST(UnfolderNonLocal, CheckerCountsJoinTheComparisons) {
  auto net = net_of<LLNet>(cycle(4));
  unfolder_options o;
  const std::string without = unfolder_run<ll_unfolder>(*net, o).unfolder->stat_get_comparison_statistics();
  fake_log().clear();
  fake_log().cut_transition = "none";
  o.non_local = 1;
  const std::string with =
      unfolder_run<ll_unfolder>(*net, o, &fake_checker_factory<event>).unfolder->stat_get_comparison_statistics();
  // The cycle makes no comparison of its own beyond the table's, the same in both runs.
  unsigned a[5], b[5];
  ASSERT_EQ(sscanf(without.c_str(), "Comparisons: SetIncl/McM/SL/ERV/SAT = %u/%u/%u/%u/%u", a, a + 1, a + 2, a + 3,
                   a + 4),
            5);
  ASSERT_EQ(sscanf(with.c_str(), "Comparisons: SetIncl/McM/SL/ERV/SAT = %u/%u/%u/%u/%u", b, b + 1, b + 2, b + 3, b + 4),
            5);
  for (unsigned k = 0; k < 5; ++k) EXPECT_EQ(b[k], a[k] + k + 1) << k;
}

TEST(UnfolderNonLocalThreads, EachWorkerChecksWithItsOwnChecker) {
  auto net = net_of<LLNet>(philosophers(3, false));
  fake_log().clear();
  fake_log().cut_transition = "none";
  unfolder_options o;
  o.non_local = 1;
  o.threads = 4;
  unfolder_run<ll_unfolder> r(*net, o, &fake_checker_factory<event>);
  ASSERT_TRUE(r.prefix);
  EXPECT_EQ(fake_log().checkers, 4u);
  EXPECT_EQ(fake_log().foreign_calls, 0u);
  EXPECT_EQ(fake_log().bounds.size() % 4, 0u);  // every checker re-initialised per slice
}

namespace {

// An unfolder whose second worker cannot be started.
class refusing_unfolder : public ll_unfolder {
 public:
  using ll_unfolder::ll_unfolder;

 protected:
  void start_worker(unsigned i) override {
    if (i == 2) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    ll_unfolder::start_worker(i);
  }
};

}  // namespace

TEST(UnfolderSetupThreads, AWorkerThatCannotStartIsAnError) {
  proc_result r = run_in_child([] {
    auto net = net_of<LLNet>(cycle(3));
    unfolder_options o;
    o.threads = 4;
    mc_opt m = o.map();
    refusing_unfolder u(new ll_prefix(net.get()), m, nullptr, nullptr);
    if (u.build()) return 99;
    return u.started_workers == 1 ? int(error_level(0)) : 98;
    // Released here: worker 1 is stopped and joined.
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("\nError: cannot start worker thread 2 (", 0), 0u) << r.err;
}

TEST(UnfolderCompletion, ChainsOfCutoffsEndAtTheirLastCorrespondent) {
  LLNet net;
  transition* t = add_ll_transition(net, "t", {}, {});
  typedef event::CorrespondingConfiguration CC;
  const unsigned n = 100000;  // deep enough to overflow a recursive repair
  for (int end = 0; end < 3; ++end) {
    SCOPED_TRACE(end);
    std::vector<std::unique_ptr<event>> chain;
    for (unsigned i = 0; i <= n; ++i) chain.push_back(std::make_unique<event>(i + 1, t));
    event last(n + 5, t), other(n + 6, t);
    for (unsigned i = 0; i < n; ++i) chain[i]->correspondent.set_event(chain[i + 1].get());
    if (end == 0) chain[n]->correspondent.set_event(&last);  // a non-cut-off event
    if (end == 1) chain[n]->correspondent.set_code(CC::EMPTY);
    if (end == 2) {
      dyn_arr<event*> two;
      two.append(&last);
      two.append(&other);
      chain[n]->correspondent.assign(two);
    }
    // Repair from the middle first, then from the start, as the cut-off list may hold them.
    ll_unfolder::repare_cutoff_correspondent(chain[n / 2].get());
    ll_unfolder::repare_cutoff_correspondent(chain[0].get());
    for (unsigned i = 0; i <= n; i += 997) {
      const CC& cc = chain[i]->correspondent;
      if (end == 0) {
        EXPECT_EQ(cc.get_event(), &last);
      } else if (end == 1) {
        EXPECT_EQ(cc.word(), CC::EMPTY);
      } else {
        ASSERT_NE(cc.holder(), nullptr);
        if (i != n) {
          EXPECT_NE(cc.holder(), chain[n]->correspondent.holder());  // copied, not shared
        }
        dyn_arr<event*> listed;
        cc.get_events(listed);
        EXPECT_EQ(listed.size(), 2u);
      }
    }
  }
}

TEST(UnfolderStatistics, TextsOfTheFigures) {
  auto net = net_of<LLNet>(cycle(2));
  unfolder_options o;
  mc_opt m = o.map();
  ll_unfolder u(new ll_prefix(net.get()), m, nullptr, &keep_line);
  u.spawn_treads();
  // A prefix of 7 conditions and the virtual event with 4 more, 3 cut-offs found by the table,
  // 6 queued events, and a slice of 5 events of size 3 in 2 slice parts.
  place* p = net->places[0];
  transition* t = net->transitions[0];
  for (unsigned i = 0; i < 7; ++i) u.prefix->add_place(new condition(i + 1, p, nullptr));
  for (unsigned i = 0; i < 5; ++i) u.prefix->add_transition(new event(i + 1, i ? t : nullptr));
  for (unsigned i = 0; i < 5; ++i) {
    u.prefix->transitions[i]->lc_size = 3;
    u.slice->append(u.prefix->transitions[i]);
  }
  u.computers[0]->cutoffs_found = 3;
  u.queue_length = 6;
  u.num_slice_parts = 2;
  lines.clear();
  u.print_runing_statistics();
  EXPECT_EQ(lines, std::vector<std::string>{"|B|=7 |E|=7 |C|=3 |Q|=6 |[e]|=3 |SP|/|Si|=2/5"});
  u.slice->clear();
  u.max_queue_length = 9;
  u.num_slices = 2;
  u.sum_slice_parts = 4;
  u.max_slice_parts = 3;
  u.sum_slice_sizes = 5;
  u.max_slice_size = 4;
  EXPECT_EQ(u.stat_get_queue_statistics(), "max|Q|=9, ave/max|SP|=2.00/3, ave/max|Si|=2.50/4");
}

TEST(UnfolderStatistics, OneProgressLinePerSlice) {
  auto net = net_of<LLNet>(cycle(2));
  lines.clear();
  unfolder_run<ll_unfolder> r(*net, {}, nullptr, &keep_line);
  ASSERT_TRUE(r.prefix);
  // t0 (size 1) and then t1 (size 2), which repeats the initial marking and is a cut-off.
  EXPECT_EQ(lines, (std::vector<std::string>{"|B|=1 |E|=0 |C|=0 |Q|=1 |[e]|=1 |SP|/|Si|=1/1"}));
  EXPECT_EQ(r.unfolder->stat_get_queue_statistics(), "max|Q|=1, ave/max|SP|=1.00/1, ave/max|Si|=1.00/1");
  EXPECT_GT(r.unfolder->building_time, 0.0);
}

TEST(LibrarySetup, ASecondStartKeepsOneReserve) {
  TESKAL_init();
  void* first = memory_pool.load();
  ASSERT_NE(first, nullptr);
  TESKAL_init();
  EXPECT_EQ(memory_pool.load(), first);
  TESKAL_done();
  EXPECT_EQ(memory_pool.load(), nullptr);
}

namespace {

// A computer whose first extension of every phase cancels the phase: no worker takes another
// slice part of it.
std::atomic<unsigned> extensions_made{0};
class cancelling_computer : public LL_PE_computer {
 public:
  using LL_PE_computer::LL_PE_computer;
  void update_queue(unsigned part) override {
    ++extensions_made;
    task_manager->cancel_task();
    LL_PE_computer::update_queue(part);
  }
};

}  // namespace

TEST(UnfolderPhasesThreads, ACancelledPhaseEndsWithEveryWorkerParked) {
  // Four independent 3-cycles: the first slice is one slice part (every event follows the
  // virtual event), the second has four, one per cycle.
  net_outline cycles;
  for (unsigned i = 0; i < 4; ++i) {
    const std::string p = "p" + ix(i), q = "q" + ix(i), x = "x" + ix(i);
    cycles.places.insert(cycles.places.end(), {{p, 1}, {q, 0}, {x, 0}});
    cycles.transitions.push_back({"a" + ix(i), {p}, {q}});
    cycles.transitions.push_back({"b" + ix(i), {q}, {x}});
    cycles.transitions.push_back({"c" + ix(i), {x}, {p}});
  }
  auto net = net_of<LLNet>(cycles);
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    extensions_made = 0;
    unfolder_options o;
    o.threads = threads;
    unfolder_run<STGLL_PE_computer_set<cancelling_computer>> r(*net, o);
    ASSERT_TRUE(r.prefix);
    const auto& u = *r.unfolder;
    // Each phase gave out at most one slice part per thread before the cancel was seen.
    EXPECT_LE(extensions_made.load(), u.num_slices * unsigned(threads));
    EXPECT_GE(extensions_made.load(), u.num_slices);
    EXPECT_GT(u.sum_slice_parts, u.num_slices);  // some phase had parts left undone
  }
}

TEST(UnfolderStatistics, PresetTreesGoToTheNamedFile) {
  temp_dir dir;
  auto net = net_of<LLNet>(philosophers(3, false));
  mc_opt m = unfolder_options{}.map();
  ll_unfolder u(new ll_prefix(net.get()), m, nullptr, nullptr);
  u.print_preset_trees(dir.file("trees.txt").c_str());
  EXPECT_TRUE(dir.exists("trees.txt"));
  EXPECT_FALSE(dir.read("trees.txt").empty());
}

TEST(UnfolderSetup, FactoriesRefuseNetsOfAnotherKind) {
  proc_result r = run_in_child([] {
    LLNet net;
    mc_opt m = unfolder_options{}.map();
    void* u = TESKAL_new_unfolder_manager_hl_net(static_cast<abstract_object*>(&net), m, nullptr, nullptr);
    return u ? 99 : int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: TESKAL_new_unfolder_manager_hl_net: the net given is not a high-level net\n");
}
