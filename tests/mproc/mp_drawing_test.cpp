// The Graphviz drawing of merged processes: whole texts of small cases, clusters with their hues
// and layer chains, cut-offs, implicit mp-conditions, unreached nodes, and Graphviz accepting
// every drawing written here.
#include <gtest/gtest.h>

#include <memory>

#include "core/error.h"
#include "mp_test_nets.h"
#include "net/dot_check.h"
#include "net/ll_net_builder.h"
#include "support/mp_builder.h"
#include "support/mp_invariants.h"
#include "support/proc.h"

namespace {

// The start of every drawing, up to the first rank node r1; each test appends the rest of the
// global rank chain, "[style=invis];\n" alone when r1 is the only rank, or "->r2->..." first when
// there are more.
const std::string head =
    "\ndigraph G {\n\tcenter=1;\n\tsize=\"7.5,11\";\n\tfontsize=12;\n\tfontname=Helvetica;\n\torientation=portrait;"
    "\n\tratio=fill;\n\t/* ranksep = 0.3; */\n\t/* concentrate=true; */"
    "\n\n\t/* ranks to pin the nodes */\n\tnode [height=0.0, width=0.0, shape=plaintext, label=\"\"]\n\tr1";
// Header of the mp-event nodes; the event lines, if any, follow it directly, and the mp-condition
// header comes next even when there are no events.
const std::string events_head =
    "\n\n\t/* mp-events */\n\tnode [fontsize=12, height=0.3, width=0.3, shape=box, fontcolor=black, "
    "fontname=Helvetica];";
const std::string conditions_head =
    "\n\n\t/* mp-conditions */\n\tnode [fontsize=12, height=0.3, width=0.3, shape=ellipse, fontcolor=black, "
    "fontname=Helvetica];";
// The arc lines follow this header, and the drawing ends with "\n}" after them unless clusters
// come between.
const std::string arcs_head = "\n\n\t/* arcs */";

// Draws the merged process into the directory, checks that dot takes the file, and returns it.
template <class MP>
std::string drawing(const temp_dir& dir, const MP& mp, const dot_options& o = dot_options()) {
  // Static, so each call in the test process writes a new file (mp1.dot, mp2.dot, ...) and no
  // drawing overwrites one still being checked.
  static unsigned count = 0;
  std::string file = dir.file("mp" + std::to_string(++count) + ".dot");
  mp.write_dot(file, o);
  // The write must report no error; the file is then handed to Graphviz, and its text is returned
  // only after both checks.
  EXPECT_EQ(error_level(0), 0u);
  EXPECT_TRUE(dot_accepts(file));
  return read_file(file);
}

// A low-level net with n places (the first `marked` of them marked) and n transitions, named
// p1.. and t1.., without arcs: labels for hand-made merged processes.
struct label_net {
  LLNet net;
  label_net(unsigned n, unsigned marked) {
    for (unsigned i = 1; i <= n; ++i) add_ll_place(net, "p" + std::to_string(i), i <= marked ? 1 : 0);
    for (unsigned i = 1; i <= n; ++i) add_ll_transition(net, "t" + std::to_string(i));
  }
  // One-based, as the names are: p(1) is the place "p1", stored at net.places[0]; t(i) works the
  // same way.
  place* p(unsigned i) { return net.places[i - 1]; }
  transition* t(unsigned i) { return net.transitions[i - 1]; }
};

// Removes one occurrence of each piece from text; false when one is missing.
bool take_all(std::string& text, const std::vector<std::string>& pieces) {
  // Pieces are erased as they are found, so two equal pieces need two occurrences; on the first
  // missing piece it returns false, leaving the earlier pieces already erased from text.
  for (const std::string& piece : pieces) {
    size_t k = text.find(piece);
    if (k == std::string::npos) return false;
    text.erase(k, piece.size());
  }
  return true;
}

}  // namespace

// Two marked mp-conditions and no events: both are drawn with "*" for their token and pinned to
// r1, and the event and arc sections stay empty.
TEST(MergedProcessDrawing, WithoutEvents) {
  temp_dir dir;
  label_net l(2, 2);
  ll_merged_process mp(&l.net);
  mp_builder<ll_merged_process> b(mp);
  b.cond(l.p(1), 1, 1);
  b.cond(l.p(2), 1, 1);
  ASSERT_TRUE(mp_invariants_hold(mp));
  std::string conditions = "\n\tc1 [label=\"*\", fontcolor=black];\n\t{rank = same; c1 r1;}"
                           "\n\tc2 [label=\"*\", fontcolor=black];\n\t{rank = same; c2 r1;}";
  EXPECT_EQ(drawing(dir, mp),
            head + "[style=invis];\n" + events_head + conditions_head + conditions + arcs_head + "\n}");
  dot_options names;
  names.place_names = true;
  // With place_names the place's name follows the token mark on a new line of the label.
  EXPECT_NE(drawing(dir, mp, names).find("\n\tc2 [label=\"*\\np2\", fontcolor=black];"), std::string::npos);
}

TEST(MergedProcessDrawing, RingWithItsCutoffAndImplicitCondition) {
  // c1 = p1^1 -> e1 (t1) -> c3 = p2^1 -> e2 (t2, a cut-off) -> c2 = p1^2. c3 is implicit.
  temp_dir dir;
  prefix_of_net<ll_prefix> f(ring_net(2), cutoff_layout::in_place);
  std::unique_ptr<ll_merged_process> mp(pref2mproc(f.prefix));
  ASSERT_TRUE(mp_invariants_hold(*mp));
  // The third mp-condition is the one of p2, so c3 in the comment above is places[2].
  ASSERT_EQ(mp->places[2]->label, f.net->places[1]);
  // Five global ranks: c1 on r1, e1 on r2, c3 on r3, c2 on r5; e2, drawn with peripheries=2 as a
  // cut-off, gets no rank line.
  const std::string chain = "->r2->r3->r4->r5[style=invis];\n";
  const std::string events = "\n\te1 [label=\"\", fontcolor=black];\n\t{rank = same; e1 r2;}"
                             "\n\te2 [label=\"\", fontcolor=black, peripheries=2];";
  const std::string c1 = "\n\tc1 [label=\"*\", fontcolor=black];\n\t{rank = same; c1 r1;}";
  const std::string c2 = "\n\tc2 [label=\"\", fontcolor=black];\n\t{rank = same; c2 r5;}";
  const std::string c3 = "\n\tc3 [label=\"\", fontcolor=black];\n\t{rank = same; c3 r3;}";
  // By default the implicit c3 is left out and its arcs are drawn as the single arc e1 -> e2.
  EXPECT_EQ(drawing(dir, *mp), head + chain + events_head + events + conditions_head + c1 + c2 + arcs_head +
                                   "\n\tc1 -> { e1 }\n\te1 -> { e2 }\n\te2 -> { c2 }\n}");
  dot_options keep;
  keep.keep_implicit_places = true;
  // keep_implicit_places adds c3's node line after c2's and the arcs through c3 in place of e1 ->
  // e2.
  EXPECT_EQ(drawing(dir, *mp, keep), head + chain + events_head + events + conditions_head + c1 + c2 + c3 + arcs_head +
                                         "\n\tc1 -> { e1 }\n\tc3 -> { e2 }\n\te1 -> { c3 }\n\te2 -> { c2 }\n}");

  dot_options numbers;
  // With every number on, an event label reads event number then transition number ("e2\nT2"), and
  // a condition label reads token mark, condition number, place name.
  numbers.condition_numbers = numbers.event_numbers = numbers.transition_numbers = true;
  numbers.place_names = true;
  std::string text = drawing(dir, *mp, numbers);
  EXPECT_NE(text.find("\n\te2 [label=\"e2\\nT2\", fontcolor=black, peripheries=2];"), std::string::npos);
  EXPECT_NE(text.find("\n\tc1 [label=\"*\\nc1\\np1\", fontcolor=black];"), std::string::npos);
  EXPECT_NE(text.find("\n\tc2 [label=\"c2\\np1\", fontcolor=black];"), std::string::npos);
}

TEST(MergedProcessDrawing, ThreeClustersWithTheirHuesAndLayers) {
  // c1 -> e1 -> [c2 -> e2 -> c3 -> e3 -> c2] -> e4 -> [c4 .. c5] -> e7 -> [c6 .. c7]: the
  // components form a chain, so their order is fixed: c1, e1, A, e4, B, e7, C.
  temp_dir dir;
  label_net l(9, 1);
  ll_merged_process mp(&l.net);
  mp_builder<ll_merged_process> b(mp);
  LL_MPcondition* c[8];
  c[1] = b.cond(l.p(1), 1, 1);
  for (unsigned i = 2; i <= 7; ++i) c[i] = b.cond(l.p(i));
  b.event(l.t(1), {c[1]}, {c[2]});
  b.event(l.t(2), {c[2]}, {c[3]});
  b.event(l.t(3), {c[3]}, {c[2]});
  b.event(l.t(4), {c[3]}, {c[4]});
  b.event(l.t(5), {c[4]}, {c[5]});
  b.event(l.t(6), {c[5]}, {c[4]});
  b.event(l.t(7), {c[5]}, {c[6]});
  b.event(l.t(8), {c[6]}, {c[7]});
  b.event(l.t(9), {c[7]}, {c[6]});
  dot_options keep;
  keep.keep_implicit_places = true;
  std::string text = drawing(dir, mp, keep);

  // Only the nodes outside clusters are pinned to the global layers.
  std::string pins;
  // The top-level pins expected, in output order: events before conditions, so c1 r1 comes last.
  for (const char* p : {"e1 r2", "e4 r6", "e7 r10", "c1 r1"}) pins += std::string(p) + "|";
  std::string found;
  // Collects the node and rank after each top-level "{rank = same; "; 16 is the length of
  // "\n\t{rank = same; ", and cluster lines, indented by two tabs, never match this prefix.
  for (size_t k = text.find("\n\t{rank = same; "); k != std::string::npos; k = text.find("\n\t{rank = same; ", k + 1))
    found += text.substr(k + 16, text.find(';', k + 16) - k - 16) + "|";
  EXPECT_EQ(found, pins);

  // The hues step by a third over the three clusters, and each member's rank carries on the global
  // ranks left by the nodes before it (e1 on 2, e4 on 6, e7 on 10).
  struct cluster {
    unsigned index;
    const char* hue;
    std::vector<std::pair<std::string, unsigned>> members;  // node, rank
  } clusters[] = {
      {2, "0.000000", {{"c2", 3}, {"e2", 4}, {"c3", 5}, {"e3", 6}}},
      {4, "0.333333", {{"c4", 7}, {"e5", 8}, {"c5", 9}, {"e6", 10}}},
      {6, "0.666667", {{"c6", 11}, {"e8", 12}, {"c7", 13}, {"e9", 14}}},
  };
  // Clusters are checked one after another from the first subgraph on, each one cut off the front
  // of rest once it matches.
  size_t at = text.find("\n\n\tsubgraph");
  ASSERT_NE(at, std::string::npos);
  std::string rest = text.substr(at);
  for (auto& c : clusters) {
    std::string i = std::to_string(c.index), hue = std::string(c.hue) + ",0.4,0.8";
    std::string open = "\n\n\tsubgraph cluster" + i + " {\n\t\tcolor=\"" + hue +
                       "\"; \n\n\t\t/* local ranks to pin the nodes inside the cluster */\n\t\tnode [height=0.0, "
                       "width=0.0, shape=plaintext, label=\"\"]\n";
    ASSERT_EQ(rest.substr(0, open.size()), open);
    // Members are listed in rank order, so the first and last give the cluster's lowest and
    // highest local ranks.
    unsigned low = c.members.front().second, high = c.members.back().second;
    std::string chain = "\n\t\tcl" + i + "r" + std::to_string(low);
    std::string pinned;
    for (unsigned r = low; r <= high; ++r) {
      if (r > low) chain += "->cl" + i + "r" + std::to_string(r);
      pinned += "\n\t\t{rank = same; cl" + i + "r" + std::to_string(r) + " r" + std::to_string(r) + ";}";
    }
    // The cluster must end with its local chain cl<i>r<low>..., each local rank tied to the global
    // rank of the same number, then its source and sink ranks.
    std::string close = chain + "[style=invis];\n" + pinned + "\n\n\t\t{rank = source; cl" + i + "r" +
                        std::to_string(low) + ";}\n\t\t{rank = sink; cl" + i + "r" + std::to_string(high) + ";}\n\t}";
    size_t end = rest.find(close);
    ASSERT_NE(end, std::string::npos) << c.index;
    // The member lines, in the component's own order.
    std::string body = rest.substr(open.size(), end - open.size());
    std::vector<std::string> lines;
    for (auto& [node, rank] : c.members)
      lines.push_back("\n\t\t" + node + " [style=filled, fillcolor=\"" + hue + "\"]; \n\t\t{rank = same; " + node +
                      " cl" + i + "r" + std::to_string(rank) + ";}");
    EXPECT_TRUE(take_all(body, lines)) << body;
    // Every member line appears once and nothing else lies between the header and the chain.
    EXPECT_EQ(body, "");
    rest = rest.substr(end + close.size());
  }
  // After the last cluster only the closing brace is left, so the clusters are the last thing
  // written.
  EXPECT_EQ(rest, "\n}");
}

TEST(MergedProcessDrawing, CycleThroughACutoffFormsNoCluster) {
  // c1 -> e1 -> c2 -> e2 -> c3 -> e3 -> c2: the cycle closes through e2's arc only.
  temp_dir dir;
  label_net l(3, 1);
  for (bool cutoff : {true, false}) {
    ll_merged_process mp(&l.net);
    mp_builder<ll_merged_process> b(mp);
    LL_MPcondition* c1 = b.cond(l.p(1), 1, 1);
    LL_MPcondition* c2 = b.cond(l.p(2));
    LL_MPcondition* c3 = b.cond(l.p(3));
    b.event(l.t(1), {c1}, {c2});
    b.event(l.t(2), {c2}, {c3}, cutoff);
    b.event(l.t(3), {c3}, {c2});
    dot_options keep;
    keep.keep_implicit_places = true;
    std::string text = drawing(dir, mp, keep);
    // When e2 is a cut-off the cycle c2 -> e2 -> c3 -> e3 -> c2 forms no cluster; otherwise a
    // cluster is drawn.
    EXPECT_EQ(text.find("subgraph") == std::string::npos, cutoff);
    EXPECT_EQ(text.find("\n\te2 [label=\"\", fontcolor=black, peripheries=2];") != std::string::npos, cutoff);
    // e2 never gets a top-level rank pin: as a cut-off it has none, and inside the cluster it is
    // pinned to a local rank instead.
    EXPECT_EQ(text.find("{rank = same; e2 r"), std::string::npos);  // a cut-off, or in the cluster
    EXPECT_NE(text.find("\n\te2 -> { c3 }"), std::string::npos);
    if (!cutoff) {
      EXPECT_NE(text.find("\n\n\tsubgraph cluster2 {\n\t\tcolor=\"0.000000,0.4,0.8\"; "), std::string::npos);
    }
  }
}

TEST(MergedProcessDrawing, UnreachedNodesArePinnedToRankZero) {
  // Nothing carries a token: every rank is 0, and the chain holds r1 alone.
  temp_dir dir;
  label_net l(2, 0);
  ll_merged_process mp(&l.net);
  mp_builder<ll_merged_process> b(mp);
  LL_MPcondition* c1 = b.cond(l.p(1));
  b.event(l.t(1), {c1}, {b.cond(l.p(2))});
  std::string text = drawing(dir, mp);
  // With every rank 0 the global chain stops at r1, so the head is followed by "[style=invis];\n"
  // alone.
  const std::string chain = head + "[style=invis];\n";
  EXPECT_EQ(text.substr(0, chain.size()), chain);
  // Nodes no token reaches are pinned to r0, a rank not on the chain.
  EXPECT_NE(text.find("\n\te1 [label=\"\", fontcolor=black];\n\t{rank = same; e1 r0;}"), std::string::npos);
  EXPECT_NE(text.find("\n\tc1 [label=\"\", fontcolor=black];\n\t{rank = same; c1 r0;}"), std::string::npos);
}

TEST(MergedProcessDrawing, EveryConvertedNetIsDrawnInBothKinds) {
  temp_dir dir;
  dot_options all;
  all.place_names = all.place_numbers = all.transition_names = all.transition_numbers = true;
  all.condition_numbers = all.event_numbers = true;
  for (const named_net& n : conversion_nets()) {
    SCOPED_TRACE(n.title);
    prefix_of_net<ll_prefix> ll(n, cutoff_layout::in_place);
    std::unique_ptr<ll_merged_process> a(pref2mproc(ll.prefix));
    drawing(dir, *a);
    drawing(dir, *a, all);
    // The STG prefix is built with the other cut-off layout, so both layouts are drawn across the
    // two kinds.
    prefix_of_net<STGPrefix> stg(n, cutoff_layout::unfolder);
    std::unique_ptr<stg_merged_process> b(pref2mproc(stg.prefix));
    // STG transitions are coloured by their signals' kinds.
    std::string text = drawing(dir, *b, all);
    EXPECT_NE(text.find("fontcolor=blue1"), std::string::npos);
  }
}

TEST(MergedProcessDrawing, NamesThatGraphvizMustSeeQuoted) {
  temp_dir dir;
  LLNet net;
  place* p = add_ll_place(net, "say \"hi\"\\", 1);
  transition* t = add_ll_transition(net, "t\"", {p}, {});
  ll_merged_process mp(&net);
  mp_builder<ll_merged_process> b(mp);
  b.event(t, {b.cond(p, 1, 1)}, {});
  dot_options names;
  names.place_names = names.transition_names = true;
  std::string text = drawing(dir, mp, names);
  // Quotes and backslashes in names are escaped with a backslash, so the place name `say "hi"\`
  // appears in the label as `say \"hi\"\\`.
  EXPECT_NE(text.find("\n\tc1 [label=\"*\\nsay \\\"hi\\\"\\\\\", fontcolor=black];"), std::string::npos);
  EXPECT_NE(text.find("\n\te1 [label=\"t\\\"\", fontcolor=black];"), std::string::npos);
}

TEST(MergedProcessDrawing, UnwritableFileIsAnError) {
  temp_dir dir;
  std::string file = dir.file("no/such/dir.dot");
  // Run in a child process, since the error raises the error level, which the child returns as its
  // exit status (2 here).
  proc_result r = run_in_child([&] {
    ll_merged_process mp;
    mp.write_dot(file, dot_options());
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + file + "\" for output\n");
  // The write does not create missing directories: "no" must still not exist afterwards.
  EXPECT_FALSE(dir.exists("no"));
}
