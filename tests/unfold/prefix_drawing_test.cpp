/*
 * Checks that a prefix's dot drawing is accepted by the dot checker and matches the expected text
 * exactly, with default options, with each of four flags alone, and with four flags together. The
 * fixture builds a one-transition net and its prefix, and every case draws that same prefix.
 */
#include <gtest/gtest.h>

#include "net/dot_check.h"
#include "net/ll_net_builder.h"
#include "unfold/small_prefix.h"

namespace {

// The net a -> I.go -> b and its prefix c1 -> e1 -> c2, e1 a cut-off.
struct prefix_fixture {
  LLNet net;
  small_prefix prefix;
  prefix_fixture() {
    place* a = add_ll_place(net, "a", 1);
    place* b = add_ll_place(net, "b");
    transition* t = add_ll_transition(net, "I.go", {a}, {b});
    condition* c1 = new condition(1, a);
    condition* c2 = new condition(2, b);
    event* e1 = new event(1, t);
    prefix.add(c1);
    prefix.add(c2);
    prefix.add(e1, {c1}, {c2});
    e1->correspondent.set_code(event::CorrespondingConfiguration::EMPTY);
  }
};

// Only the labels of e1, c1 and c2 change between cases; heads, ranks, colours and arcs are the
// same text every time.
std::string expected(const std::string& e1, const std::string& c1, const std::string& c2) {
  return dot_head() + "->r2->r3[style=invis];\n" + dot_transitions_head() + "\n\tt1 [label=\"" + e1 +
         "\", fontcolor=green3, peripheries=2];\n\t{rank = same; t1 r2;}" + dot_places_head() + "\n\tp1 [label=\"" +
         c1 + "\", fontcolor=black];\n\t{rank = same; p1 r1;}" + "\n\tp2 [label=\"" + c2 +
         "\", fontcolor=black];\n\t{rank = same; p2 r3;}" + dot_arcs_head() + "\n\tp1 -> { t1 };\n\tt1 -> { p2 };\n}";
}

}  // namespace

TEST(PrefixDrawing, ConditionsAndEventsWithTheirFlags) {
  prefix_fixture f;
  temp_dir dir;
  struct row {
    bool dot_options::*flag;
    std::string e1, c1, c2;
  };
  // A null flag draws with default options, giving the labels "", "*" and "". When a flag adds
  // text to c1, it follows the "*" after a line break.
  const row rows[] = {
      {nullptr, "", "*", ""},
      {&dot_options::condition_numbers, "", "*\\nc1", "c2"},
      {&dot_options::event_numbers, "e1", "*", ""},
      {&dot_options::place_names, "", "*\\na", "b"},
      {&dot_options::transition_numbers, "T1", "*", ""},
  };
  for (const row& r : rows) {
    dot_options o;
    // The pointer to member sets the row's one flag on a fresh set of options.
    if (r.flag) o.*r.flag = true;
    // Each case overwrites the same file before it is read back.
    f.prefix.write_dot(dir.file("p.dot"), o);
    EXPECT_TRUE(dot_accepts(dir.file("p.dot")));
    EXPECT_EQ(dir.read("p.dot"), expected(r.e1, r.c1, r.c2));
  }
  dot_options all;
  // This uses transition_names, not transition_numbers, so e1's label ends with "go", not "I.go"
  // or "T1".
  all.condition_numbers = all.event_numbers = all.place_names = all.transition_names = true;
  f.prefix.write_dot(dir.file("p.dot"), all);
  EXPECT_TRUE(dot_accepts(dir.file("p.dot")));
  EXPECT_EQ(dir.read("p.dot"), expected("e1\\ngo", "*\\nc1\\na", "c2\\nb"));
}
