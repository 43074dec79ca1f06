/*
 * Exercises STGNet's transformations and queries on nets read from ".g" text or built with
 * stg_builder: renaming dummies, removing duplicate places, looking up transitions by signal and
 * signals by transition, closing transition lists over dummy transitions, and building the trigger
 * table of non-input signals. Results are checked through dump or names_of, so they depend on the
 * array order the reader or builder's done() leaves.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "netio/stg/stg_support.h"

namespace {

// Input a, output o, internal c, dummies d and e in the cycle a+ d e o+ c- a- o- (a+).
const char* const cycle =
    ".outputs o\n.internal c\n.inputs a\n.dummy d e\n.graph\n"
    "a+ d\nd e\ne o+\no+ c-\nc- a-\na- o-\no- a+\n"
    ".marking { <o-,a+> }\n.end\n";

// Output follows the order of the names given. Each name takes every transition whose full,
// prefixed name equals it, so a name given twice appears twice and an unknown name adds nothing.
STGtransition_list transitions_named(const STGNet& net, std::initializer_list<const char*> names) {
  STGtransition_list out;
  for (const char* n : names)
    for (STGtransition* t : net.transitions)
      if (t->name == n) out.append(t);
  return out;
}

}  // namespace

// Here dum1 is already an output, so the new dummy signals start at dum2. Transitions x, x/1 and
// x+/3 each get their own signal and lose the "d." prefix, and the declared but unused y
// disappears.
TEST(StgTransform, RenameDummiesGivesEachDummyTransitionItsOwnSignal) {
  temp_dir dir;
  auto net = stg_from_text(dir, "t.g",
                           ".outputs dum1\n.inputs a\n.dummy x y\n.graph\n"
                           "p x\nx x/1\nx/1 a+\na+ x+/3\nx+/3 p\n.end\n");
  net->rename_dummies();
  EXPECT_EQ(dump(*net),
            "signals O:dum1#0 i:a#1 d:dum2#2 d:dum3#3 d:dum4#4 (1 0 1 3)\n"
            "P1 p=0 dum4/dum2\n"
            "P2 <x,x/1>=0 dum2/dum3\n"
            "P3 <x/1,a+>=0 dum3/i.a+\n"
            "P4 <a+,x+/3>=0 i.a+/dum4\n"
            "T1 dum2 ~ dum2 p/<x,x/1>\n"
            "T2 i.a+ + a <x/1,a+>/<a+,x+/3>\n"
            "T3 dum3 ~ dum3 <x,x/1>/<x/1,a+>\n"
            "T4 dum4 ~ dum4 <a+,x+/3>/p\n");

  // With no dummy transitions, the unused dummies x and y are dropped and nothing else changes.
  auto plain = stg_from_text(dir, "u.g", ".inputs a\n.dummy x y\n.graph\np a+\n.end\n");
  plain->rename_dummies();
  EXPECT_EQ(dump(*plain), "signals i:a#0 (0 0 1 0)\nP1 p=0 /i.a+\nT1 i.a+ + a p/\n");
}

// p1, p2 and p3 have the same preset and postset. The survivor is p2, unmarked and first of the
// least marked, and places are renumbered after the removal.
TEST(StgTransform, RemoveDuplicatePlacesKeepsTheLeastMarked) {
  stg_builder b;
  STGsignal* a = b.signal(STG_INPUT, "a");
  STGtransition* t = b.transition("i.a+", a);
  STGtransition* u = b.transition("i.a-", a);
  // p1..p3 share t -> u; p1 is marked, so p2 stays (first of the least marked).
  for (const char* n : {"p1", "p2", "p3"}) {
    STGplace* p = b.place(n, n[1] == '1');
    tp_arc(t, p);
    pt_arc(p, u);
  }
  STGplace* q = b.place("q");  // u -> t only
  tp_arc(u, q);
  pt_arc(q, t);
  STGplace* r = b.place("r");  // like p but also to t: not a duplicate
  tp_arc(t, r);
  pt_arc(r, u);
  pt_arc(r, t);
  // x1 and x2 have identical empty arcs, so only x1 remains.
  b.place("x1");  // places without arcs are duplicates of each other
  b.place("x2");
  auto net = b.done();
  net->remove_duplicate_places();
  EXPECT_EQ(dump(*net),
            "signals i:a#0 (0 0 1 0)\n"
            "P1 q=0 i.a-/i.a+\n"
            "P2 r=0 i.a+/i.a+,i.a-\n"
            "P3 p2=0 i.a+/i.a-\n"
            "P4 x1=0 /\n"
            "T1 i.a+ + a q,r/r,p2\n"
            "T2 i.a- - a r,p2/q\n");
  // The result must still pass the base net's own consistency check.
  EXPECT_TRUE(net->pro_net::is_well_formed());
}

TEST(StgTransform, SignalAndTransitionQueries) {
  temp_dir dir;
  auto net = stg_from_text(dir, "t.g", cycle);
  ASSERT_EQ(names_of(net->transitions), "d.d,d.e,I.c-,O.o+,O.o-,i.a+,i.a-");

  // The list already in the array is replaced. The result holds one list per non-dummy signal in
  // signal order (o, c, a); the caller deletes the lists.
  dyn_arr<STGtransition_list*> lists;
  lists.append(new STGtransition_list());  // replaced
  net->find_signal_transitions(lists);
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(names_of(*lists[0]), "O.o+,O.o-");
  EXPECT_EQ(names_of(*lists[1]), "I.c-");
  EXPECT_EQ(names_of(*lists[2]), "i.a+,i.a-");
  for (auto* l : lists) delete l;

  // d is a dummy signal and still contributes its transition d.d. The O.o+ already in out is
  // replaced rather than kept, and the single-signal overload below replaces it too.
  dyn_arr<STGsignal*> sigs;
  sigs.append(net->signals[3]);  // d
  sigs.append(net->signals[2]);  // a
  STGtransition_list out = transitions_named(*net, {"O.o+"});
  net->find_signal_transitions(sigs, out);
  EXPECT_EQ(names_of(out), "d.d,i.a+,i.a-");
  net->find_signal_transitions(net->signals[1], out);
  EXPECT_EQ(names_of(out), "I.c-");

  dyn_arr<STGsignal*> found;
  // Each signal appears once, dummies give none, and o comes before a although i.a+ is listed
  // first.
  net->find_transition_signals(transitions_named(*net, {"d.d", "i.a+", "O.o-", "O.o+"}), found);
  EXPECT_EQ(names_of(found), "o,a");
  net->find_transition_signals(transitions_named(*net, {"d.d", "d.e"}), found);
  EXPECT_TRUE(found.empty());
}

// In the cycle, d and e lie between a+ and o+. The cases show the given dummies kept and
// duplicates merged. upclose replaces a dummy by the first non-dummies after it, downclose by the
// first non-dummies before it, and non-dummies stay as they are.
TEST(StgTransform, ClosuresThroughDummies) {
  temp_dir dir;
  auto net = stg_from_text(dir, "t.g", cycle);
  struct {
    std::initializer_list<const char*> given;
    void (STGNet::*op)(STGtransition_list&) const;
    const char* expected;
  } cases[] = {
      {{}, &STGNet::find_preceeding_dummies, ""},
      {{"O.o+"}, &STGNet::find_preceeding_dummies, "d.d,d.e"},
      {{"I.c-", "i.a-"}, &STGNet::find_preceeding_dummies, ""},
      {{"d.e", "d.e"}, &STGNet::find_preceeding_dummies, "d.d,d.e"},
      {{"d.d"}, &STGNet::upclose_dummies, "O.o+"},
      {{"d.d", "i.a-"}, &STGNet::upclose_dummies, "O.o+,i.a-"},
      {{"d.e", "I.c-"}, &STGNet::downclose_dummies, "I.c-,i.a+"},
  };
  for (auto& c : cases) {
    STGtransition_list trs = transitions_named(*net, c.given);
    (net.get()->*c.op)(trs);
    EXPECT_EQ(names_of(trs), c.expected);
  }
  // An empty list and a list of only a dummy both give false; o- with a- gives true.
  EXPECT_FALSE(net->can_delay_inputs(STGtransition_list()));
  EXPECT_FALSE(net->can_delay_inputs(transitions_named(*net, {"d.d"})));
  EXPECT_TRUE(net->can_delay_inputs(transitions_named(*net, {"O.o-", "i.a-"})));

  // d and e form a loop of dummies. Closing still ends: upward from e it reaches a+ through d, and
  // downward it finds no non-dummy before e, so the list empties.
  auto loop = stg_from_text(dir, "u.g", ".inputs a\n.dummy d e\n.graph\nd e\ne d\nd a+\n.end\n");
  STGtransition_list trs = transitions_named(*loop, {"d.e"});
  loop->upclose_dummies(trs);
  EXPECT_EQ(names_of(trs), "i.a+");
  trs = transitions_named(*loop, {"d.e"});
  loop->downclose_dummies(trs);
  EXPECT_EQ(names_of(trs), "");
  EXPECT_TRUE(loop->can_delay_inputs(transitions_named(*loop, {"d.e"})));
}

// One list of triggering signals per non-input signal (o, then c); the caller deletes the lists
// and the table. o is triggered by a through the dummies, and c- by o+.
TEST(StgTransform, SignalTriggers) {
  temp_dir dir;
  auto net = stg_from_text(dir, "t.g", cycle);
  auto* table = net->compute_synt_sig_triggers();
  ASSERT_EQ(table->size(), 2u);
  EXPECT_EQ(names_of(*(*table)[0]), "a");  // o+ through the dummies from a+, o- from a-
  EXPECT_EQ(names_of(*(*table)[1]), "o");
  for (auto* l : *table) delete l;
  delete table;

  // Neither o nor x has a transition before it, so both lists are empty, but each still gets an
  // entry.
  auto bare = stg_from_text(dir, "u.g", ".outputs o x\n.inputs a\n.graph\no+ p\np a+\n.end\n");
  table = bare->compute_synt_sig_triggers();
  ASSERT_EQ(table->size(), 2u);
  EXPECT_TRUE((*table)[0]->empty());
  EXPECT_TRUE((*table)[1]->empty());
  for (auto* l : *table) delete l;
  delete table;

  // A net with only inputs gives an empty table.
  auto inputs_only = stg_from_text(dir, "v.g", ".inputs a\n.graph\np a+\n.end\n");
  table = inputs_only->compute_synt_sig_triggers();
  EXPECT_TRUE(table->empty());
  delete table;
  EXPECT_EQ(error_level(0), 0u);
}
