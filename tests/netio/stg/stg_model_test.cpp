/*
 * Checks pieces of the STG model one at a time: sorting signals into kind order with fresh numbers
 * and per-kind counts, stripping some kind prefixes from transition names, splitting a name into
 * signal, sign and instance, and that a transition labelled by a signal does not own it.
 */
#include <gtest/gtest.h>

#include "netio/stg/stg_net.h"
#include "netio/stg/stg_support.h"

TEST(StgModel, SortSignalsByKindLengthAndBytes) {
  STGNet net;
  net.sort_signals();
  EXPECT_EQ(dump(net), "signals (0 0 0 0)\n");

  // All seven start unsorted and numbered 7; sorting puts outputs, internals, inputs and dummies
  // in that order, each by name length and then bytes (a, b, aa; B before a), renumbers them from
  // 0 and counts each kind, here 3 1 2 1.
  for (auto [kind, name] : std::initializer_list<std::pair<int, const char*>>{{STG_INPUT, "a"},
                                                                              {STG_OUTPUT, "b"},
                                                                              {STG_OUTPUT, "aa"},
                                                                              {STG_DUMMY, "d"},
                                                                              {STG_INTERNAL, "zz"},
                                                                              {STG_OUTPUT, "a"},
                                                                              {STG_INPUT, "B"}})
    net.signals.append(new STGsignal(7, kind, name));
  net.sort_signals();
  EXPECT_EQ(dump(net), "signals O:a#0 O:b#1 O:aa#2 I:zz#3 i:B#4 i:a#5 d:d#6 (3 1 2 1)\n");
}

// Kind 9 sorts after the output and still takes number 1, yet no count includes it, so the four
// counts sum to 1.
TEST(StgModel, SignalOutsideTheKindsIsNumberedButNotCounted) {
  STGNet net;
  net.signals.append(new STGsignal(0, 9, "x"));
  net.signals.append(new STGsignal(0, STG_OUTPUT, "o"));
  net.sort_signals();
  EXPECT_EQ(net.signals[0]->name, "o");
  EXPECT_EQ(net.signals[1]->number, 1u);
  EXPECT_EQ(net.outputs + net.internals + net.inputs + net.dummies, 1u);
}

TEST(StgModel, StripTransitionNamePrefix) {
  struct {
    const char *in, *out;
  } cases[] = {{"x.y", "x.y"}, {"D.a+", "D.a+"}, {"i.a+", "a+"}, {"d.", ""},
               {"O.", ""},     {"I.q/2", "q/2"}, {"a", "a"},     {"", ""}};
  // Only the i., d., O. and I. prefixes are dropped here; x. and D. stay.
  for (auto& c : cases) EXPECT_EQ(STGNet::strip_tr_name_prefix(c.in), c.out) << c.in;
}

TEST(StgModel, SplitName) {
  struct {
    const char* in;
    const char* signal;
    char sign;
    unsigned instance;
  } cases[] = {{"req+/12", "req", '+', 12}, {"ack", "ack", '~', 0}, {"x/3", "x", '~', 3},
               {"y-", "y", '-', 0},         {"z~/1", "z", '~', 1},  {"a-/99999999999", "a", '-', 4294967295u}};
  for (auto& c : cases) {
    std::string signal;
    char sign = 0;
    // instance starts at 7 so the cases show it reset to 0 when there is no /n suffix; a missing
    // sign gives ~, and an instance too large for unsigned stops at 4294967295.
    unsigned instance = 7;
    split_name(c.in, signal, sign, instance);
    EXPECT_EQ(signal, c.signal) << c.in;
    EXPECT_EQ(sign, c.sign) << c.in;
    EXPECT_EQ(instance, c.instance) << c.in;
  }
}

TEST(StgModel, TransitionsAreLabelledByTheirSignalAndNeverOwnIt) {
  auto net = std::make_unique<STGNet>();
  STGsignal* a = new STGsignal(0, STG_INPUT, "a");
  net->signals.append(a);
  STGplace* p = new STGplace("p", 1, 4, 4);
  net->places.append(p);
  for (const char* n : {"i.a+", "i.a-"}) {
    STGtransition* t = new STGtransition(n, net->transitions.size() + 1, a, 4, 4);
    net->transitions.append(t);
    pt_arc(p, t);
    EXPECT_EQ(t->get_label(), a);
    // sign stays 0 although the names end in + and -.
    EXPECT_EQ(t->sign, 0);
  }
  EXPECT_EQ(a->get_name(), "a");
  EXPECT_EQ(a->get_label(), nullptr);
  // The signal belongs to net->signals only, so deleting the net must delete it once even though
  // two transitions point to it.
  net.reset();  // the sanitizer reports a double or missing delete
}
