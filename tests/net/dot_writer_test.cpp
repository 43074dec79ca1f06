#include "net/dot_writer.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "net/dot_check.h"
#include "net/ll_net_builder.h"
#include "support/proc.h"

namespace {

// a (marked) -> I.go -> b -> O.ack, with c (marked) consumed and given back by O.ack. b is
// implicit. Ranks: a 1, I.go 2, b 3, O.ack 4, c 1.
struct small_drawing {
  LLNet net;
  small_drawing() {
    place* a = add_ll_place(net, "a", 1);
    place* b = add_ll_place(net, "b");
    place* c = add_ll_place(net, "c", 1);
    add_ll_transition(net, "I.go", {a}, {b});
    add_ll_transition(net, "O.ack", {b, c}, {c});
    net.sort_nodes();
  }
};

// The drawing of small_drawing with the given labels; with keep, b is drawn too.
std::string expected(const std::string& t1, const std::string& t2, const std::string& p1, const std::string& p2,
                     const std::string& p3, bool keep) {
  std::string s = dot_head() + "->r2->r3->r4[style=invis];\n";
  s += dot_transitions_head();
  s += "\n\tt1 [label=\"" + t1 + "\", fontcolor=green3];\n\t{rank = same; t1 r2;}";
  s += "\n\tt2 [label=\"" + t2 + "\", fontcolor=blue1];\n\t{rank = same; t2 r4;}";
  s += dot_places_head();
  s += "\n\tp1 [label=\"" + p1 + "\", fontcolor=black];\n\t{rank = same; p1 r1;}";
  if (keep) s += "\n\tp2 [label=\"" + p2 + "\", fontcolor=black];\n\t{rank = same; p2 r3;}";
  s += "\n\tp3 [label=\"" + p3 + "\", fontcolor=black];\n\t{rank = same; p3 r1;}";
  s += dot_arcs_head();
  s += "\n\tp1 -> { t1 };";
  if (keep) s += "\n\tp2 -> { t2 };";
  s += "\n\tp3 -> { t2 } [dir=none,color=grey];";
  s += keep ? "\n\tt1 -> { p2 };" : "\n\tt1 -> { t2 };";
  return s + "\n}";
}

std::string drawn(const pro_net& net, const temp_dir& dir, const dot_options& o, const std::string& name = "n.dot") {
  net.write_dot(dir.file(name), o);
  EXPECT_TRUE(dot_accepts(dir.file(name)));
  return dir.read(name);
}

}  // namespace

TEST(DotWriter, SmallNetWithEachFlag) {
  small_drawing d;
  temp_dir dir;
  struct row {
    bool dot_options::*flag;
    std::string t1, t2, p1, p2, p3;
    bool keep;
  };
  const row rows[] = {
      {nullptr, "", "", "*", "", "*", false},
      {&dot_options::place_names, "", "", "*\\na", "", "*\\nc", false},
      {&dot_options::place_numbers, "", "", "*\\nP1", "", "*\\nP3", false},
      {&dot_options::transition_names, "go", "ack", "*", "", "*", false},
      {&dot_options::transition_numbers, "T1", "T2", "*", "", "*", false},
      {&dot_options::condition_numbers, "", "", "*", "", "*", false},
      {&dot_options::event_numbers, "", "", "*", "", "*", false},
      {&dot_options::keep_implicit_places, "", "", "*", "", "*", true},
  };
  for (const row& r : rows) {
    dot_options o;
    if (r.flag) o.*r.flag = true;
    EXPECT_EQ(drawn(d.net, dir, o), expected(r.t1, r.t2, r.p1, r.p2, r.p3, r.keep));
  }
  dot_options all;
  all.place_names = all.place_numbers = all.transition_names = all.transition_numbers = true;
  all.condition_numbers = all.event_numbers = all.keep_implicit_places = true;
  EXPECT_EQ(drawn(d.net, dir, all), expected("T1\\ngo", "T2\\nack", "*\\nP1\\na", "P2\\nb", "*\\nP3\\nc", true));
}

TEST(DotWriter, UnreachedNodesAreFilledRedWithoutRankLines) {
  // No marked place: every node has rank 0. src has no preset, and y, which only src produces,
  // has rank 0 too.
  LLNet net;
  place* x = add_ll_place(net, "x");
  place* y = add_ll_place(net, "y");
  add_ll_transition(net, "src", {}, {y});
  add_ll_transition(net, "a", {x, y}, {});
  net.sort_nodes();
  temp_dir dir;
  dot_options keep;
  keep.keep_implicit_places = true;
  std::string s = dot_head() + "[style=invis];\n" + dot_transitions_head() +
                  "\n\tt1 [label=\"\", fontcolor=black, fillcolor=red];"
                  "\n\tt2 [label=\"\", fontcolor=black, fillcolor=red];" +
                  dot_places_head() +
                  "\n\tp1 [label=\"\", fontcolor=black, fillcolor=red];"
                  "\n\tp2 [label=\"\", fontcolor=black, fillcolor=red];" +
                  dot_arcs_head() + "\n\tp1 -> { t1 };\n\tp2 -> { t1 };\n\tt2 -> { p2 };\n}";
  EXPECT_EQ(drawn(net, dir, keep), s);

  // A marked place alone: the chain is r1 without arrows.
  LLNet one;
  add_ll_place(one, "m", 4);
  dot_options names;
  names.place_names = true;
  EXPECT_EQ(drawn(one, dir, names), dot_head() + "[style=invis];\n" + dot_transitions_head() + dot_places_head() +
                                        "\n\tp1 [label=\"(4)\\nm\", fontcolor=black];\n\t{rank = same; p1 r1;}" +
                                        dot_arcs_head() + "\n}");
}

TEST(DotWriter, ContractedLoopsAndTwoWayArcsBetweenTransitionsAreNotDrawn) {
  // m (marked) -> u; u and v joined both ways through implicit places; w's only input and
  // output is the implicit place l. Places by name: l, m, uv, vu.
  LLNet net;
  place* m = add_ll_place(net, "m", 1);
  place* uv = add_ll_place(net, "uv");
  place* vu = add_ll_place(net, "vu");
  place* l = add_ll_place(net, "l");
  add_ll_transition(net, "u", {m, vu}, {uv});
  add_ll_transition(net, "v", {uv}, {vu});
  add_ll_transition(net, "w", {l}, {l});
  net.sort_nodes();
  temp_dir dir;
  std::string s = drawn(net, dir, dot_options());
  std::string arcs = s.substr(s.find(dot_arcs_head()));
  EXPECT_EQ(arcs, std::string(dot_arcs_head()) + "\n\tp2 -> { t1 };\n}");
  EXPECT_EQ(s.find("\n\tp1 ["), std::string::npos);

  dot_options keep;
  keep.keep_implicit_places = true;
  s = drawn(net, dir, keep);
  arcs = s.substr(s.find(dot_arcs_head()));
  // l is both the input and the output of w: one grey line from l.
  EXPECT_EQ(arcs, std::string(dot_arcs_head()) +
                      "\n\tp1 -> { t3 } [dir=none,color=grey];\n\tp2 -> { t1 };\n\tp3 -> { t2 };\n\tp4 -> { t1 };"
                      "\n\tt1 -> { p3 };\n\tt2 -> { p4 };\n}");
}

TEST(DotWriter, LabelsAreQuotedSoThatEveryDrawingParses) {
  // Past the 16 KB that Graphviz takes in one quoted string, in lines short enough to lay out.
  std::string tall;
  for (int i = 0; i < 300; ++i) tall += std::string(50, 'x') + "\xc3\xa9" + std::string(10, '"') + "\n";
  const std::string nasty[] = {
      "say \"hi\"",  "back\\slash", "ends\\",
      "two\\\\",     "line\nbreak", "tab\tand{};->[]",
      "caf\xc3\xa9", "bad\xff",     std::string("nul\0byte", 8),
      tall,
  };
  temp_dir dir;
  dot_options o;
  o.place_names = o.transition_names = o.place_numbers = true;
  unsigned k = 0;
  for (const std::string& name : nasty) {
    LLNet net;
    place* p = add_ll_place(net, name, 1);
    add_ll_transition(net, "I." + name, {p}, {p});
    drawn(net, dir, o, "q" + std::to_string(k++) + ".dot");
  }

  EXPECT_EQ(dot_quoted_body("P1\\nsay \"hi\""), "P1\\nsay \\\"hi\\\"");
  EXPECT_EQ(dot_quoted_body("ends\\"), "ends\\\\");
  EXPECT_EQ(dot_quoted_body("a\\b\\n"), "a\\\\b\\n");
  EXPECT_EQ(dot_quoted_body(std::string("n\0l", 3)), "nl");
  EXPECT_EQ(dot_quoted_body("*\\nP1\\nplain"), "*\\nP1\\nplain");
  // A long text is cut into pieces, never inside an escape or a UTF-8 sequence.
  std::string cut = dot_quoted_body(std::string(4095, 'x') + "\"" + std::string(4095, 'y') + "\xc3\xa9");
  EXPECT_EQ(cut, std::string(4095, 'x') + "\" + \"\\\"" + std::string(4094, 'y') + "\" + \"y\xc3\xa9");
}

TEST(DotWriter, FileThatCannotBeCreated) {
  small_drawing d;
  temp_dir dir;
  std::string file = dir.file("no/such/dir/n.dot");
  proc_result r = run_in_child([&] {
    d.net.write_dot(file, dot_options());
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + file + "\" for output\n");
  EXPECT_FALSE(dir.exists("no"));

  proc_result full = run_in_child([&] {
    d.net.write_dot("/dev/full", dot_options());
    return int(error_level(0));
  });
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "\nError: cannot write a file\n");
}
