#include <gtest/gtest.h>

#include <string>

#include "support/proc.h"
#include "teskal.h"
#include "unfold/ltl/ltl_fixtures.h"
#include "unfold/ltl/ltl_library_run.h"
#include "unfold/unfolder/unfolder_fixtures.h"

namespace {

// The verdict of the unfolder agrees with the explicit search, and its trace is a violation. The
// trace is returned as "prefix | loop".
std::string expect_agrees(const ltl_case& c, const ltl_run_options& o) {
  auto net = c.net();
  ltl_oracle_verdict v = ltl_oracle_check(c.plain());
  EXPECT_TRUE(v.safe) << c.what;
  ltl_unfolder_run r(*net, o);
  EXPECT_TRUE(r.prefix) << c.what;
  if (!r.prefix) return "";
  EXPECT_EQ(r.violation, v.violation()) << c.what << " with " << o.threads << " threads";
  EXPECT_TRUE(r.cutoffs_have_no_successors()) << c.what;
  if (r.violation) {
    EXPECT_TRUE(ltl_oracle_is_violation(c.plain(), ltl_oracle_split(r.trace_prefix), ltl_oracle_split(r.trace_loop)))
        << c.what << ": " << r.trace_prefix << " | " << r.trace_loop;
  } else {
    EXPECT_EQ(r.trace_prefix, "");
    EXPECT_EQ(r.trace_loop, "");
  }
  return r.trace_prefix + " | " + r.trace_loop;
}

// _L:l takes _B:q0 and marks _V:r, which the accepting self-loop _B:loop needs beside _A:q1, so
// the automaton accepts from _B:q0 only with l's own output counted; after l, spin1 and spin2
// cycle for ever: a livelock. In the twin _B:loop needs _V:s, which nothing marks: no violation.
ltl_case livelock_through_the_l_output(bool twin) {
  const char* guard = twin ? "_V:s" : "_V:r";
  return {twin ? "an accepting loop on a place nothing marks" : "an accepting loop on the L-transition's output",
          {{"_B:q0", 1}, {"_A:q1", 0}, {"_V:p", 1}, {"_V:r", 0}, {"c1", 1}, {"c2", 0}, {"_V:s", 0}},
          {{"_B:go", {"_B:q0", "_V:p"}, {"_A:q1", "_V:p"}},
           {"_B:loop", {"_A:q1", guard}, {"_A:q1", guard}},
           {"_L:l", {"_B:q0"}, {"_V:r"}},
           {"spin1", {"c1"}, {"c2"}},
           {"spin2", {"c2"}, {"c1"}}}};
}

// The same as a high-level net: the monitor's places hold the plain token, l puts a 2 on _V:r,
// and _B:loop takes a 2 there (in the twin a 1, which never comes).
std::string hl_livelock_through_the_l_output(bool twin) {
  return std::string(
             "PEP\nHLNet\nFORMAT_N\nPL\n"
             "1\"_B:q0\"10@0z\"{dot}\"Z\"{dot}\"\n"
             "2\"_A:q1\"10@10Z\"{dot}\"\n"
             "3\"_V:p\"10@20z\"{1}\"Z\"{1}\"\n"
             "4\"_V:r\"10@30Z\"{1..2}\"\n"
             "5\"c1\"10@40z\"{1}\"Z\"{1}\"\n"
             "6\"c2\"10@50Z\"{1}\"\n"
             "TR\n"
             "1\"_B:go\"50@0\n"
             "2\"_B:loop\"50@10g\"y = ") +
         (twin ? "1" : "2") +
         "\"\n"
         "3\"_L:l\"50@20\n"
         "4\"spin1\"50@30\n"
         "5\"spin2\"50@40\n"
         "TP\n1<2p\"x\"\n1<3p\"y\"\n2<2p\"x\"\n2<4p\"y\"\n3<4p\"2\"\n4<6p\"x\"\n5<5p\"x\"\n"
         "PT\n1>1p\"x\"\n3>1p\"y\"\n2>2p\"x\"\n4>2p\"y\"\n1>3p\"x\"\n5>4p\"x\"\n6>5p\"x\"\n";
}

// The verdicts on the net and its twin at the orders given, with and without the non-local
// check; as STGs of dummies and as high-level nets at order 3.
void expect_livelock_through_the_l_output(int threads, std::initializer_list<int> orders) {
  std::vector<ltl_library_job> jobs;
  std::string expected_lines;
  for (bool twin : {false, true}) {
    const ltl_case c = livelock_through_the_l_output(twin);
    const std::string expected = twin ? " | " : "_L:l | spin1,spin2";
    EXPECT_EQ(ltl_oracle_check(c.plain()).livelock, !twin) << c.what;
    for (int order : orders)
      for (int non_local : {0, 1})
        EXPECT_EQ(expect_agrees(c, {threads, order, 0, 0, non_local}), expected)
            << c.what << ", order " << order << ", non-local " << non_local;
    EXPECT_EQ(expect_agrees(c, {threads, 3, 0, 16}), expected) << c.what << " with a concurrency relation";
    jobs.push_back({ltl_kind::stg, c.stg_text(), 3, threads});
    jobs.push_back({ltl_kind::hl, hl_livelock_through_the_l_output(twin), 3, threads});
    expected_lines += twin ? "[] []\n[] []\n" : "[d._L:l] [d.spin1,d.spin2]\n[_L:l] [spin1,spin2]\n";
  }
  proc_result r = ltl_library_run(jobs);
  EXPECT_EQ(r.out, expected_lines) << r.err;
  EXPECT_LE(r.status, 1) << r.err;
}

}  // namespace

TEST(LtlUnfolder, TinySystemsAgreeWithTheExplicitSearch) {
  const bool expected[] = {true, false, true, false, false, true, true, false};
  std::vector<ltl_case> cases = tiny_systems();
  for (unsigned i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ltl_oracle_check(cases[i].plain()).violation(), expected[i]) << cases[i].what;
    for (int order : {1, 3}) expect_agrees(cases[i], {1, order, 0, 0});
    expect_agrees(cases[i], {1, 3, 0, 16});
    expect_agrees(cases[i], {1, 3, 0, 0, 1});
  }
}

// The same systems as STGs of dummy transitions, through the STG reader and the STG twin (the
// names of dummies carry the kind prefix "d.").
TEST(LtlUnfolder, TinySystemsAsStgs) {
  temp_dir dir;
  auto names = [](const char* text) {
    std::vector<std::string> v = ltl_oracle_split(text);
    for (std::string& n : v) n = n.substr(2);
    return v;
  };
  for (const ltl_case& c : tiny_systems()) {
    dir.write("n.g", c.stg_text());
    std::unique_ptr<abstract_object> read(static_cast<abstract_object*>(TESKAL_read_stg_ltl(dir.file("n.g").c_str())));
    auto* net = dynamic_cast<LTL_Net<STGNet>*>(read.get());
    ASSERT_TRUE(net) << c.what;
    mc_opt o = unfolder_options{}.map();
    auto u = std::make_unique<STG_LTL_unfolder>(new STGPrefix(net), o, nullptr, nullptr);
    std::unique_ptr<abstract_object> prefix(static_cast<abstract_object*>(u->build()));
    ASSERT_TRUE(prefix) << c.what;
    EXPECT_EQ(u->violating_event != nullptr, ltl_oracle_check(c.plain()).violation()) << c.what;
    if (u->violating_event) {
      EXPECT_TRUE(ltl_oracle_is_violation(c.plain(), names(u->get_violation_trace_prefix()),
                                          names(u->get_violation_trace_loop())))
          << c.what << ": " << u->get_violation_trace_prefix() << " | " << u->get_violation_trace_loop();
    }
    prefix.reset();
    u.reset();
  }
}

// The automaton's acceptance at an L-event counts the outputs of the L-transition (the state
// before the event with the event's transition fired, its preset marked again), in every net
// kind.
TEST(LtlUnfolder, TheAcceptanceOfAnLEventCountsItsTransitionsOutputs) {
  expect_livelock_through_the_l_output(1, {1, 2, 3, 4});
}

TEST(LtlUnfolderThreads, TheAcceptanceOfAnLEventCountsItsTransitionsOutputs) {
  expect_livelock_through_the_l_output(4, {3});
}

TEST(LtlUnfolderThreads, EightThreadsGiveTheSameVerdicts) {
  for (const ltl_case& c : tiny_systems())
    for (int rep = 0; rep < 3; ++rep) expect_agrees(c, {8, 3, 0, 0});
}

// One marked place _A:q and an I-transition looping on it, read and unfolded through the library
// interface: the first event is already the violation.
TEST(LtlUnfolder, TheSmallestViolationThroughTheLibrary) {
  temp_dir dir;
  LLNet base;
  place* q = add_ll_place(base, "_A:q", 1);
  add_ll_transition(base, "_I:t", {q}, {q});
  base.write_fname(dir.file("n.ll_net"), "ll_net");
  proc_result r = run_in_child([&] {
    void* net = TESKAL_read_ll_net_ltl(dir.file("n.ll_net").c_str());
    mc_opt o = unfolder_options{}.map();
    void* u = TESKAL_new_unfolder_manager_ll_net_ltl(net, o, nullptr, nullptr);
    if (!u || TESKAL_get_ll_LTL_violation_trace_loop(u) == nullptr) return 20;
    std::string before = TESKAL_get_ll_LTL_violation_trace_loop(u);
    auto* p = dynamic_cast<ll_prefix*>(static_cast<abstract_object*>(TESKAL_build(u)));
    if (!p) return 21;
    printf("[%s] [%s] [%s] %u %d", before.c_str(), TESKAL_get_ll_LTL_violation_trace_prefix(u),
           TESKAL_get_stg_LTL_violation_trace_loop(u), p->transitions.size(), int(p->transitions[0]->is_cutoff()));
    TESKAL_free_memory(p);
    TESKAL_free_memory(u);
    TESKAL_free_memory(net);
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.out, "[] [] [_I:t] 1 1");
  EXPECT_EQ(r.err,
            "\nWarning: the net contains no L-transitions\n"
            "\nWarning: the prefix contains no non-cut-off events\n");
  EXPECT_EQ(r.status, 1);
}

// The STG and high-level twins find the same loop; the getters give null for other builders.
TEST(LtlUnfolder, TheOtherNetKindsAndOtherBuilders) {
  temp_dir dir;
  dir.write("n.g", ".dummy _I:t\n.graph\n_A:q _I:t\n_I:t _A:q\n.marking {_A:q}\n.end\n");
  dir.write("n.hl_net",
            "PEP\nHLNet\nFORMAT_N\nPL\n1\"_A:q\"10@10z\"{1}\"Z\"{1}\"\nTR\n1\"_I:t\"20@10\nTP\n1<1p\"x\"\nPT\n1>1p\"x\"\n");
  proc_result r = run_in_child([&] {
    mc_opt o = unfolder_options{}.map();
    std::string out;
    void* stg = TESKAL_read_stg_ltl(dir.file("n.g").c_str());
    void* hl = TESKAL_read_hl_net_ltl(dir.file("n.hl_net").c_str());
    for (void* u : {TESKAL_new_unfolder_manager_stg_ltl(stg, o, nullptr, nullptr),
                    TESKAL_new_unfolder_manager_hl_net_ltl(hl, o, nullptr, nullptr)}) {
      if (!u) return 20;
      void* p = TESKAL_build(u);
      out += std::string("[") + TESKAL_get_stg_LTL_violation_trace_prefix(u) + "|" +
             TESKAL_get_hl_LTL_violation_trace_loop(u) + "]";
      TESKAL_free_memory(p);
      TESKAL_free_memory(u);
    }
    // An unfolder that is no LTL twin, and a null handle.
    void* plain = TESKAL_new_unfolder_manager_stg(stg, o, nullptr, nullptr);
    out += std::to_string(TESKAL_get_stg_LTL_violation_trace_prefix(plain) == nullptr) +
           std::to_string(TESKAL_get_ll_LTL_violation_trace_loop(plain) == nullptr) +
           std::to_string(TESKAL_get_hl_LTL_violation_trace_loop(nullptr) == nullptr);
    TESKAL_free_memory(plain);
    printf("%s", out.c_str());
    TESKAL_free_memory(stg);
    TESKAL_free_memory(hl);
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.out, "[|d._I:t][|_I:t]111") << r.err;
  EXPECT_EQ(r.status, 1) << r.err;
}

// A factory given a net that was not read as an LTL net refuses it.
TEST(LtlUnfolder, FactoriesRefuseOrdinaryNets) {
  proc_result r = run_in_child([&] {
    LLNet* net = new LLNet;
    add_ll_place(*net, "p", 1);
    mc_opt o = unfolder_options{}.map();
    void* u = TESKAL_new_unfolder_manager_ll_net_ltl(static_cast<abstract_object*>(net), o, nullptr, nullptr);
    void* v = TESKAL_new_unfolder_manager_stg_ltl(nullptr, o, nullptr, nullptr);
    delete net;
    return u || v ? 20 : int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("TESKAL_new_unfolder_manager_ll_net_ltl: the net given is not a low-level LTL net"),
            std::string::npos)
      << r.err;
}

// Under "no_cutoffs" every cut-off goes but the violating event.
TEST(LtlUnfolder, NoCutoffsKeepsTheViolatingEvent) {
  const ltl_case c = tiny_systems()[0];  // the mutex without lock
  auto net = c.net();
  ltl_unfolder_run r(*net, {1, 3, 1, 0});
  ASSERT_TRUE(r.prefix);
  ASSERT_TRUE(r.violation);
  unsigned cutoffs = 0;
  for (event* e : r.prefix->transitions) cutoffs += e->is_cutoff();
  EXPECT_EQ(cutoffs, 1u) << r.events();
  EXPECT_EQ(r.prefix->transitions.last(), r.unfolder->violating_event);
  EXPECT_EQ(r.trace_loop, "_I:acc");
}

// Two L-events and a system event in the first slice: the least L-event (_L:a) goes alone and
// the event after it comes next, then _L:b alone and the event after it, and only then the rest
// of the slice. An L-event consumes the whole marking (the visible _V:v too) and puts back a copy
// of the system places only; its own output place z gets no condition. _L:b also takes r, so the
// two L-events leave different markings and neither is a cut-off.
TEST(LtlUnfolder, LEventsTakeSlicesOfTheirOwnAndTheWholeMarking) {
  ltl_case c{"two L-transitions",
             {{"_A:q", 1}, {"s", 1}, {"d", 0}, {"z", 0}, {"_V:v", 1}, {"r", 1}},
             {{"_L:a", {"_A:q"}, {"_A:q", "z"}},
              {"_L:b", {"_A:q", "r"}, {"z"}},
              {"_B:stay", {"_A:q"}, {"_A:q"}},
              {"work", {"s"}, {"d"}}}};
  auto net = c.net();
  ltl_unfolder_run r(*net, {});
  ASSERT_TRUE(r.prefix);
  EXPECT_FALSE(r.violation);
  EXPECT_EQ(r.events().substr(0, 26), "_L:a work _L:b work work _") << r.events();
  event* a = r.prefix->transitions[0];
  std::string pre, post;
  for (auto* x : a->preset) pre += x->label->get_name() + " ";
  for (auto* x : a->postset) post += x->label->get_name() + " ";
  EXPECT_EQ(pre, "r s _A:q _V:v ");
  EXPECT_EQ(post, "r s ");
  EXPECT_EQ(r.prefix->transitions[1]->preset[0]->pre_event, a);
  EXPECT_TRUE(r.cutoffs_have_no_successors());
  for (auto* w : r.unfolder->computers) EXPECT_EQ(w->checking_mode, r.unfolder->checking_mode);
}

// The state after an L-event is the marking it leaves, not its transition's arcs: l's output is
// s, which stays marked beside it, yet the L-event only consumes _A:q and puts back a copy of s,
// so no place holds two tokens, in the table and in the non-local check. go, on the copy, follows
// as usual.
TEST(LtlUnfolder, TheStateAfterAnLEventIsTheMarkingItLeaves) {
  for (bool go : {false, true}) {
    ltl_case c{"an L-transition with an output that stays marked",
               {{"_A:q", 1}, {"s", 1}, {"u", 0}},
               {{"_L:l", {"_A:q"}, {"s"}}, {"_B:stay", {"_A:q"}, {"_A:q"}}}};
    if (go) c.transitions.push_back({"go", {"s"}, {"u"}});
    auto net = c.net();
    for (int non_local : {0, 1}) {
      ltl_unfolder_run r(*net, {.non_local = non_local});
      ASSERT_TRUE(r.prefix);
      EXPECT_FALSE(r.violation);
      EXPECT_NE(r.events().find("_L:l"), std::string::npos) << r.events();
      EXPECT_EQ(r.events().find("go") != std::string::npos, go) << r.events();
    }
  }
  // Two L-events that leave the same marking (s alone), though their transitions' outputs
  // differ: the larger one is a cut-off of the other.
  ltl_case same{"two L-transitions leaving one marking",
                {{"_A:q", 1}, {"s", 1}, {"z", 0}},
                {{"_L:a", {"_A:q"}, {"_A:q", "z"}}, {"_L:b", {"_A:q"}, {"z"}}, {"_B:stay", {"_A:q"}, {"_A:q"}}}};
  auto net = same.net();
  ltl_unfolder_run r(*net, {});
  ASSERT_TRUE(r.prefix);
  EXPECT_FALSE(r.violation);
  EXPECT_NE(r.events().find("_L:a "), std::string::npos) << r.events();
  EXPECT_NE(r.events().find("_L:b*"), std::string::npos) << r.events();
}

// After an L-event, [b c] reaches the marking of [a], which is already in the prefix. With set
// inclusion as the only order neither configuration is smaller, and the L-event rule would make
// the event a, with its successor d, a cut-off; it stays an ordinary event.
TEST(LtlUnfolder, AnEventInThePrefixNeverBecomesACutOff) {
  ltl_case c{"incomparable returns after an L-event",
             {{"_A:q", 1}, {"x", 1}, {"w", 0}, {"z", 0}, {"y", 0}},
             {{"_L:l", {"_A:q"}, {}},
              {"_B:stay", {"_A:q"}, {"_A:q"}},
              {"a", {"x"}, {"z"}},
              {"b", {"x"}, {"w"}},
              {"c", {"w"}, {"z"}},
              {"d", {"z"}, {"y"}}}};
  auto net = c.net();
  for (int order : {0, 1}) {
    ltl_unfolder_run r(*net, {1, order, 0, 0});
    ASSERT_TRUE(r.prefix);
    EXPECT_FALSE(r.violation);
    EXPECT_TRUE(r.cutoffs_have_no_successors()) << order << ": " << r.events();
  }
}

// A high-level net whose L-transition leaves the coloured token of s, which spins: the copy of s
// after the L-event carries the token on, and the spin returns to the marking the L-event left.
TEST(LtlUnfolder, HighLevelLivelock) {
  temp_dir dir;
  dir.write("n.hl_net",
            "PEP\nHLNet\nFORMAT_N\nPL\n"
            "1\"_A:q\"10@10z\"{1}\"Z\"{1}\"\n"
            "2\"s\"10@20z\"{2}\"Z\"{1..2}\"\n"
            "TR\n"
            "1\"_L:l\"20@10\n"
            "2\"_B:stay\"20@20\n"
            "3\"spin\"20@30g\"x = 2\"\n"
            "TP\n"
            "2<1p\"x\"\n"
            "3<2p\"x\"\n"
            "PT\n"
            "1>1p\"x\"\n"
            "1>2p\"x\"\n"
            "2>3p\"x\"\n");
  proc_result r = run_in_child([&] {
    void* net = TESKAL_read_hl_net_ltl(dir.file("n.hl_net").c_str());
    mc_opt o = unfolder_options{}.map();
    void* u = TESKAL_new_unfolder_manager_hl_net_ltl(net, o, nullptr, nullptr);
    if (!u) return 20;
    void* p = TESKAL_build(u);
    if (!p) return 21;
    printf("[%s] [%s]", TESKAL_get_hl_LTL_violation_trace_prefix(u), TESKAL_get_hl_LTL_violation_trace_loop(u));
    TESKAL_free_memory(p);
    TESKAL_free_memory(u);
    TESKAL_free_memory(net);
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.out, "[_L:l] [spin]") << r.err;
  EXPECT_LE(r.status, 1) << r.err;
}
