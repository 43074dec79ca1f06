// The net oracle of the tests: its reader of PEP files and its explorer of reachable markings.
#include "support/pep_oracle.h"

#include <gtest/gtest.h>

#include "support/proc.h"

namespace {

using names = std::vector<std::string>;
using marking_set = std::set<names>;

const char* header = "PEP\nPTNet\nFORMAT_N\n";

oracle_net read_ok(const std::string& text) {
  oracle_read_result r = oracle_read_pep_text(text);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  return r.net;
}

oracle_space explore(const std::string& text, size_t max_states = 100000) {
  return oracle_explore(read_ok(text), max_states);
}

// --- reading ------------------------------------------------------------------------------------

TEST(PepOracleRead, WriterLayout) {
  // The layout the library's writer produces, with positions, marking fields and flags.
  oracle_net net = read_ok(std::string(header) +
                           "PL\n1\"p1\"20@70M1\n2\"p2\"80@210m2e\n3\"p3\"140@0x\nTR\n1\"t1\"20@140\n"
                           "2\"t2\"80@0\nTP\n1<2\n1<3\n2<1\nPT\n1>1\n2>1\n3>2\n");
  EXPECT_EQ(net.place_names, (names{"p1", "p2", "p3"}));
  EXPECT_EQ(net.initial_tokens, (std::vector<unsigned>{1, 0, 0}));
  EXPECT_EQ(net.current_tokens, (std::vector<unsigned>{0, 2, 0}));
  EXPECT_EQ(net.entry_exit, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(net.transition_names, (names{"t1", "t2"}));
  EXPECT_EQ(net.postset, (std::vector<std::vector<unsigned>>{{1, 2}, {0}}));
  EXPECT_EQ(net.preset, (std::vector<std::vector<unsigned>>{{0, 1}, {2}}));

  oracle_net empty = read_ok(std::string(header) + "PL\nTR\nTP\nPT\n");
  EXPECT_TRUE(empty.place_names.empty());
  EXPECT_TRUE(empty.transition_names.empty());
}

TEST(PepOracleRead, AcceptedVariants) {
  // Each text is the net p1 (one token) -> t1 -> p2, written in another way the format allows.
  const std::string body = "PL\n1\"p1\"0@0M1\n2\"p2\"0@0\nTR\n1\"t1\"0@0\nTP\n1<2\nPT\n1>1\n";
  const std::vector<std::string> texts = {
      "PEP\nPetriBox\nFORMAT_N2\n" + body,
      "% first comment ends in PEP\nPTNet\nFORMAT_N\n" + body,
      "PEP\r\nPTNet\r\nFORMAT_N\r\nPL\r\n1\"p1\"0@0M1\r\n2\"p2\"0@0\r\nTR\r\n1\"t1\"0@0\r\nTP\r\n1<2\r\nPT\r\n1>1\r\n",
      // lines before "PL" are skipped, "PLACE" among them
      std::string(header) + "DBL\nPLACE\n  anything % here\n" + body,
      // comments, blank lines, blanks between fields, ignored fields of every kind
      std::string(header) +
          "PL % places\n\n1 \"p1\" 0@0 M1 n1@2 b\"x\" a-3@4 k-7 R\"r\" u'u' % the first\n"
          "% between records\n\n2 'p2'0@0\nTR\n1 t1 -5@5 n1@1 b\"b\" a1@1 v-2 R\"\" u\"\" S P\"p\"\n"
          "TP\n1<2 n1@2 v3 J1@1 % arc\nPT\n1>1 v0\n",
      // without ids, names default to P and T with the id; identifiers as names
      std::string(header) + "PL\np1 0@0M1\np2 0@0\nTR\nt1 0@0\nTP\n1<2\nPT\n1>1\n",
      // a "PTR" section up to "TP" is skipped
      std::string(header) + "PL\n1\"p1\"0@0M1\n2\"p2\"0@0\nTR\n1\"t1\"0@0\nPTR\n9<9 junk\nTP\n1<2\nPT\n1>1\n",
      // reading stops at "TX"; the end of the file may follow the last arc directly or after a comment
      std::string(header) + body + "TX\n1>9 garbage\n",
      std::string(header) + "PL\n1\"p1\"0@0M1\n2\"p2\"0@0\nTR\n1\"t1\"0@0\nTP\n1<2\nPT\n1>1",
      std::string(header) + "PL\n1\"p1\"0@0M1\n2\"p2\"0@0\nTR\n1\"t1\"0@0\nTP\n1<2\nPT\n1>1 % end",
      // ids need not be in sequence when every record has one; arcs refer to them
      std::string(header) + "PL\n7\"p2\"0@0\n3\"p1\"0@0M1\nTR\n1\"t1\"0@0\nTP\n1<7\nPT\n3>1\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    oracle_read_result r = oracle_read_pep_text(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.warnings.empty());
    oracle_space sp = oracle_explore(r.net);
    ASSERT_EQ(r.net.transition_names, (names{"t1"}));
    EXPECT_EQ(oracle_reachable(sp), (marking_set{{"p1"}, {"p2"}}));
    EXPECT_EQ(oracle_deadlocks(sp), (marking_set{{"p2"}}));
  }
  oracle_net defaults = read_ok(std::string(header) + "PL\n0@0\n\"\"0@0\nTR\n0@0\nTP\nPT\n");
  EXPECT_EQ(defaults.place_names, (names{"P1", "P2"}));
  EXPECT_EQ(defaults.transition_names, (names{"T1"}));
}

TEST(PepOracleRead, Warnings) {
  oracle_read_result r = oracle_read_pep_text(
      std::string(header) + "PL\n1\"p\"0@0M2M3ex\nTR\n1\"t\"0@0\nTP\n1<1\n1<1\nPT\n1>1\n1>1\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.warnings, (names{"repeated_field: M3 (line 5)", "entry_and_exit_place (line 5)",
                               "TParc_duplicate: 1<1 (line 10)", "PTarc_duplicate: 1>1 (line 13)"}));
  EXPECT_EQ(r.net.initial_tokens, (std::vector<unsigned>{3}));
  EXPECT_EQ(r.net.entry_exit, (std::vector<int>{2}));
  EXPECT_EQ(r.net.preset[0].size(), 1u);
  EXPECT_EQ(r.net.postset[0].size(), 1u);
}

TEST(PepOracleRead, Errors) {
  const std::string tr = "TR\n1\"t\"0@0\n";
  struct row {
    std::string text, error;
  } rows[] = {
      {"PEP\nHLNet\nFORMAT_N\nPL\nTR\nTP\nPT\n", "allowed_only_in_hl_nets: HLNet (line 2)"},
      {"PEP\nPTNet\nFORMAT_N\n", "unexpected_eof (line 4)"},
      {std::string(header) + "PL\n1\"p\"0@0\n" + tr + "TP\n1<1\n", "unexpected_eof (line 10)"},
      {std::string(header) + "PL\n1\"p\"0@0\n" + tr + "PT\n", "invalid_char: \n (line 9)"},
      {std::string(header) + "PL\n1\"p\"0@0\n" + tr + "TP\n1<1 w2\nPT\n", "weighted_arc (line 9)"},
      {std::string(header) + "PL\n1\"p\"0@0\n" + tr + "TP\n1<2\nPT\n", "TParc_incorr_place_id: 1<2 (line 9)"},
      {std::string(header) + "PL\n1\"p\"0@0\n" + tr + "TP\nPT\n1>0\n", "PTarc_incorr_tran_id: 1>0 (line 10)"},
      {std::string(header) + "PL\n1\"p0@0\n", "run_away_str (line 6)"},
      {std::string(header) + "PL\n3\"p\"0@0\n\"q\"0@0\n", "no_place_id (line 7)"},
      {std::string(header) + "PL\n1\"p\"0@0\n1\"q\"0@0\n", "duplicate_place_id: 1 (line 7)"},
      {std::string(header) + "PL\n1\"p\"0@0 z\"x\"\n", "allowed_only_in_hl_nets: z\"x\" (line 5)"},
      {std::string(header) + "PL\n1\"p\"0@0 Q\n", "invalid_char: Q (line 5)"},
      {std::string(header) + "PL\n1 2 0@0\n", "invalid_char: 2 (line 5)"},
      {std::string(header) + "PL\n1\"p\"0@0M99999999999\n", "number_too_large: 99999999999 (line 5)"},
      // Bare CR line ends: the skipped-lines pattern runs to the last CR, and only LF counts lines.
      {"PEP\rPTNet\rFORMAT_N\rPL\rTR\rTP\rPT\r", "unexpected_eof (line 1)"},
  };
  for (const row& c : rows) {
    oracle_read_result r = oracle_read_pep_text(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
  // The length limit counts the whole token, quotes included.
  std::string ok_name(9999, 'a'), long_name(10000, 'a');
  EXPECT_TRUE(oracle_read_pep_text(std::string(header) + "PL\n\"" + ok_name + "\"0@0\nTR\nTP\nPT\n").ok);
  EXPECT_EQ(oracle_read_pep_text(std::string(header) + "PL\n\"" + long_name + "\"0@0\n").error,
            "long_string (line 5)");
}

TEST(PepOracleRead, Files) {
  temp_dir dir;
  dir.write("net.ll_net", std::string(header) + "PL\n1\"p\"0@0M1\nTR\nTP\nPT\n");
  oracle_read_result r = oracle_read_pep_file(dir.file("net.ll_net"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.net.place_names, (names{"p"}));
  r = oracle_read_pep_file(dir.file("missing"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "cannot_open_file_inp: " + dir.file("missing"));
}

// --- exploring ----------------------------------------------------------------------------------

TEST(PepOracleExplore, Cycle) {
  oracle_space sp = explore(std::string(header) +
                            "PL\n1\"p1\"0@0M1\n2\"p2\"0@0\nTR\n1\"t1\"0@0\n2\"t2\"0@0\nTP\n1<2\n2<1\nPT\n1>1\n2>2\n");
  EXPECT_TRUE(sp.complete);
  EXPECT_TRUE(sp.safe);
  EXPECT_EQ(oracle_reachable(sp), (marking_set{{"p1"}, {"p2"}}));
  EXPECT_TRUE(sp.deadlocks.empty());
  EXPECT_EQ(oracle_marked_places(sp), (std::set<std::string>{"p1", "p2"}));
  EXPECT_EQ(oracle_fireable(sp), (std::set<std::string>{"t1", "t2"}));
  EXPECT_EQ(oracle_trace_to(sp, {"p2"}), (names{"t1"}));
  EXPECT_EQ(oracle_trace_to(sp, {"p1"}), names{});
  EXPECT_EQ(oracle_trace_to(sp, {"p1", "p2"}), std::nullopt);
  EXPECT_EQ(oracle_trace_to(sp, {"nowhere"}), std::nullopt);

  // The state bound: two states fit in two, not in one.
  EXPECT_TRUE(oracle_explore(sp.net, 2).complete);
  oracle_space cut = oracle_explore(sp.net, 1);
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.markings.size(), 1u);
  EXPECT_TRUE(cut.deadlocks.empty());
}

TEST(PepOracleExplore, ProducerConsumer) {
  // A producer and a consumer around a one-place buffer: each of the three parts is in one of
  // two states independently, so all eight combinations are reachable.
  oracle_space sp = explore(std::string(header) +
                            "PL\n\"idle\"0@0M1\n\"ready\"0@0\n\"empty\"0@0M1\n\"full\"0@0\n\"wait\"0@0M1\n\"busy\"0@0\n"
                            "TR\n\"produce\"0@0\n\"put\"0@0\n\"get\"0@0\n\"consume\"0@0\n"
                            "TP\n1<2\n2<1\n2<4\n3<3\n3<6\n4<5\nPT\n1>1\n2>2\n3>2\n4>3\n5>3\n6>4\n");
  EXPECT_TRUE(sp.complete);
  EXPECT_TRUE(sp.safe);
  EXPECT_EQ(sp.markings.size(), 8u);
  EXPECT_TRUE(sp.deadlocks.empty());
  EXPECT_EQ(oracle_fireable(sp).size(), 4u);
  EXPECT_NE(oracle_find(sp, {"busy", "full", "ready"}), oracle_none);
  std::vector<std::string> trace = *oracle_trace_to(sp, {"busy", "full", "ready"});
  EXPECT_EQ(trace.size(), 6u);  // produce put get produce put produce, the shortest way there
  EXPECT_EQ(oracle_marking_names(sp.net, *oracle_replay(sp.net, trace)), (names{"busy", "full", "ready"}));
}

TEST(PepOracleExplore, Deadlock) {
  // Two processes take two forks in opposite orders.
  oracle_space sp = explore(std::string(header) +
                            "PL\na0 0@0M1\na1 0@0\na2 0@0\nb0 0@0M1\nb1 0@0\nb2 0@0\nf1 0@0M1\nf2 0@0M1\n"
                            "TR\nta1 0@0\nta2 0@0\nta3 0@0\ntb1 0@0\ntb2 0@0\ntb3 0@0\n"
                            "TP\n1<2\n2<3\n3<1\n3<7\n3<8\n4<5\n5<6\n6<4\n6<7\n6<8\n"
                            "PT\n1>1\n7>1\n2>2\n8>2\n3>3\n4>4\n8>4\n5>5\n7>5\n6>6\n");
  EXPECT_TRUE(sp.complete);
  EXPECT_TRUE(sp.safe);
  EXPECT_EQ(oracle_deadlocks(sp), (marking_set{{"a1", "b1"}}));
  ASSERT_EQ(sp.deadlocks.size(), 1u);
  names trace = oracle_trace(sp, sp.deadlocks[0]);
  EXPECT_EQ(oracle_trace_text(trace), "ta1 tb1");
  EXPECT_EQ(oracle_marking_names(sp.net, *oracle_replay(sp.net, trace)), (names{"a1", "b1"}));
  EXPECT_EQ(oracle_replay(sp.net, {"ta1", "ta1"}), std::nullopt);
  EXPECT_EQ(oracle_replay(sp.net, {"none"}), std::nullopt);
  EXPECT_EQ(oracle_marked_places(sp).size(), 8u);
}

TEST(PepOracleExplore, Safeness) {
  // p is marked initially; the transition consumes q and puts a token on p, which it does not
  // consume: the firing makes the net unsafe, and its result is a deadlock.
  oracle_space sp = explore(std::string(header) + "PL\np 0@0M1\nq 0@0M1\nTR\nt 0@0\nTP\n1<1\nPT\n2>1\n");
  EXPECT_FALSE(sp.safe);
  EXPECT_EQ(sp.unsafe_trace, (names{"t"}));
  EXPECT_EQ(oracle_deadlocks(sp), (marking_set{{"p", "p"}}));

  // A transition that consumes and puts back the same place keeps the net safe.
  sp = explore(std::string(header) + "PL\np 0@0M1\nTR\nt 0@0\nTP\n1<1\nPT\n1>1\n");
  EXPECT_TRUE(sp.safe);
  EXPECT_TRUE(sp.complete);
  EXPECT_EQ(sp.markings.size(), 1u);
  EXPECT_TRUE(sp.deadlocks.empty());

  // Two initial tokens: unsafe from the start.
  sp = explore(std::string(header) + "PL\np 0@0M2\nTR\nTP\nPT\n");
  EXPECT_FALSE(sp.safe);
  EXPECT_TRUE(sp.unsafe_trace.empty());
  EXPECT_EQ(oracle_deadlocks(sp), (marking_set{{"p", "p"}}));

  // An unbounded net: the bound stops the search, which still finds the unsafe marking.
  sp = explore(std::string(header) + "PL\np 0@0M1\nq 0@0\nTR\nt 0@0\nTP\n1<1\n1<2\nPT\n1>1\n", 50);
  EXPECT_FALSE(sp.complete);
  EXPECT_EQ(sp.markings.size(), 50u);
  EXPECT_FALSE(sp.safe);
  EXPECT_EQ(sp.unsafe_trace, (names{"t", "t"}));
  EXPECT_TRUE(sp.deadlocks.empty());

  // The bound also stops a transition with an empty preset; its firing marks q.
  sp = explore(std::string(header) + "PL\nq 0@0\nTR\nt 0@0\nTP\n1<1\nPT\n", 1);
  EXPECT_FALSE(sp.complete);
  EXPECT_EQ(oracle_marked_places(sp), (std::set<std::string>{"q"}));
  EXPECT_EQ(oracle_fireable(sp), (std::set<std::string>{"t"}));
}

}  // namespace
