// Whole translations of small processes: the nodes, names and arcs the translator makes for
// communications, guards, calls, proper termination and the contraction of auxiliary
// transitions, and the behaviour of the nets, explored by the net oracle, against what the
// processes can do.
#include <set>

#include "translate_test_util.h"

namespace {

const char* const comm_text = "a<b>.0 | a(x).0";

// The values (by the value places' names) that the marking gives the slots whose text starts
// with each of the leads, in that order, joined by ",".
std::string slot_values(const oracle_net& net, const oracle_marking& m, const std::vector<std::string>& leads) {
  std::string s;
  for (const std::string& lead : leads) {
    std::string v = "-";
    for (size_t p = 0; p < net.place_names.size(); ++p) {
      const std::string& n = net.place_names[p];
      if (m[p] && n.compare(0, lead.size(), lead) == 0 && n.size() > lead.size() && n[lead.size()] == '=')
        v = n.substr(lead.size() + 1);
    }
    s += (s.empty() ? "" : ",") + v;
  }
  return s;
}

// The slot values of every reachable marking in which the named place is marked.
std::set<std::string> values_at(const oracle_space& sp, const std::string& place,
                                const std::vector<std::string>& leads) {
  std::set<std::string> out;
  size_t p = 0;
  while (p < sp.net.place_names.size() && sp.net.place_names[p] != place) ++p;
  EXPECT_LT(p, sp.net.place_names.size()) << place;
  for (const oracle_marking& m : sp.markings)
    if (p < m.size() && m[p]) out.insert(slot_values(sp.net, m, leads));
  return out;
}

const std::string slot0 = "(ip_or_fp, thr:0, dpth:0)";
const std::string slot1 = "(ip_or_fp, thr:0, dpth:1)";
const std::string slot2 = "(ip_or_fp, thr:0, dpth:2)";

}  // namespace

// The worked communication with the split option (the entry point's default): a match step to a
// middle place, then a passing step into the slot of x.
TEST(Translation, CommunicationSplit) {
  translated tr(comm_text);
  ASSERT_TRUE(tr.net);
  EXPECT_EQ(place_list(*tr.net), "0 | 0_1 | a(x).0* | a<b>.0* | (ip_or_fp, thr:1, dpth:0)=b | "
                                 "$middle b:=x in a<b> || a(x)");
  EXPECT_EQ(tr.transition_list(), "pass a<b> || a(x) where b=b | match a<b> || a(x) where a=a=a");
  EXPECT_EQ(arcs_of(tr.find_transition("match a<b> || a(x) where a=a=a")),
            "pre: a(x).0 | a<b>.0; post: $middle b:=x in a<b> || a(x)");
  EXPECT_EQ(arcs_of(tr.find_transition("pass a<b> || a(x) where b=b")),
            "pre: $middle b:=x in a<b> || a(x); post: (ip_or_fp, thr:1, dpth:0)=b | 0 | 0_1");
  EXPECT_EQ(tr.statistics(), (std::vector<std::string>{"\n Net statistics: |P|=6 |T|=2 |PT|=3 |TP|=4 ave/max|*T|=1.50/2",
                                                       "\n Partitioning by the size of transition preset:", " 1:1",
                                                       " 2:1"}));
  EXPECT_EQ(tr.lola(),
            "PLACE SAFE: 1, 2, 3, 4, 5, 6;\n"
            "\nMARKING 3 : 1, 4 : 1;\n"
            "\nTRANSITION 1\nCONSUME 6 : 1;\nPRODUCE 1 : 1, 2 : 1, 5 : 1;\n"
            "\nTRANSITION 2\nCONSUME 3 : 1, 4 : 1;\nPRODUCE 6 : 1;\n");
  // Layers from the initial marking: the thread places 1, match 2, middle 3, pass 4, the rest 5.
  EXPECT_EQ(tr.pep(),
            "PEP\nPTNet\nFORMAT_N\nPL\n"
            "1\"0\"20@350\n2\"0_1\"80@350\n3\"a(x).0\"140@70M1m1\n4\"a<b>.0\"200@70M1m1\n"
            "5\"(ip_or_fp, thr:1, dpth:0)=b\"260@350\n6\"$middle b:=x in a<b> || a(x)\"320@210\n"
            "TR\n1\"pass a<b> || a(x) where b=b\"20@280\n2\"match a<b> || a(x) where a=a=a\"80@140\n"
            "TP\n1<1\n1<2\n1<5\n2<6\nPT\n6>1\n3>2\n4>2\n");
  oracle_space sp = tr.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_EQ(deadlock_texts(sp), std::vector<std::string>{"(ip_or_fp, thr:1, dpth:0)=b | 0 | 0_1"});
}

TEST(Translation, CommunicationUnsplit) {
  translated tr(comm_text, 0);
  ASSERT_TRUE(tr.net);
  EXPECT_EQ(place_list(*tr.net), "0 | 0_1 | a(x).0* | a<b>.0* | (ip_or_fp, thr:1, dpth:0)=b");
  EXPECT_EQ(tr.transition_list(), "comm a<b> || a(x) where a=a=a and b=b");
  EXPECT_EQ(arcs_of(tr.net->transitions[0]), "pre: a(x).0 | a<b>.0; post: (ip_or_fp, thr:1, dpth:0)=b | 0 | 0_1");
  EXPECT_EQ(tr.statistics(), (std::vector<std::string>{"\n Net statistics: |P|=5 |T|=1 |PT|=2 |TP|=3 ave/max|*T|=2.00/2",
                                                       "\n Partitioning by the size of transition preset:", " 2:1"}));
  EXPECT_EQ(tr.lola(),
            "PLACE SAFE: 1, 2, 3, 4, 5;\n"
            "\nMARKING 3 : 1, 4 : 1;\n"
            "\nTRANSITION 1\nCONSUME 3 : 1, 4 : 1;\nPRODUCE 1 : 1, 2 : 1, 5 : 1;\n");
  EXPECT_EQ(tr.pep(),
            "PEP\nPTNet\nFORMAT_N\nPL\n"
            "1\"0\"20@210\n2\"0_1\"80@210\n3\"a(x).0\"140@70M1m1\n4\"a<b>.0\"200@70M1m1\n"
            "5\"(ip_or_fp, thr:1, dpth:0)=b\"260@210\n"
            "TR\n1\"comm a<b> || a(x) where a=a=a and b=b\"20@140\nTP\n1<1\n1<2\n1<5\nPT\n3>1\n4>1\n");
}

// Without names a communication is one match transition whatever the option; with two names it
// is split even when the option is off. A sent bound name is read, not moved.
TEST(Translation, CommunicationForms) {
  for (int split : {0, 1}) {
    translated none("a<>.0 | a().0", split);
    ASSERT_TRUE(none.net);
    EXPECT_EQ(none.transition_list(), "match a<> || a() where a=a=a") << split;
    EXPECT_EQ(arcs_of(none.net->transitions[0]), "pre: a().0 | a<>.0; post: 0 | 0_1");
  }

  translated two("a<b,c>.0 | a(x,y).0", 0);
  ASSERT_TRUE(two.net);
  EXPECT_EQ(arcs_of(two.find_transition("match a<b,c> || a(x,y) where a=a=a")),
            "pre: a(x,y).0 | a<b,c>.0; post: $middle b:=x in a<b,c> || a(x,y)");
  EXPECT_EQ(arcs_of(two.find_transition("pass a<b,c> || a(x,y) where b=b")),
            "pre: $middle b:=x in a<b,c> || a(x,y); post: $middle c:=y in a<b,c> || a(x,y) | "
            "(ip_or_fp, thr:1, dpth:0)=b");
  EXPECT_EQ(arcs_of(two.find_transition("pass a<b,c> || a(x,y) where c=c")),
            "pre: $middle c:=y in a<b,c> || a(x,y); post: (ip_or_fp, thr:1, dpth:1)=c | 0 | 0_1");

  // Thread 0 receives y on c and sends it on a to thread 1.
  translated relay("c(y).a<y>.0 | (a(x).0 | c<b>.0)");
  ASSERT_TRUE(relay.net);
  EXPECT_EQ(arcs_of(relay.find_transition("pass a<y> || a(x) where y=b")),
            "pre: $middle y:=x in a<y> || a(x) | (ip_or_fp, thr:0, dpth:0)=b; "
            "post: (ip_or_fp, thr:0, dpth:0)=b | (ip_or_fp, thr:1, dpth:0)=b | 0 | 0_1");
  oracle_space sp = relay.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_EQ(sp.deadlocks.size(), 1u);
}

// Threads are translated in order and share one name generator.
TEST(Translation, ThreadsWithTheSameText) {
  translated tr("tau.0 | tau.0");
  ASSERT_TRUE(tr.net);
  EXPECT_EQ(place_list(*tr.net), "0 | 0_2 | tau.0* | tau.0_1*");
  EXPECT_EQ(tr.transition_list(), "TAU | TAU_3");
}

// A match: one transition per common value, reading both slots; a thread whose guard fails is
// stuck there. With a fixed side only that value is tested, and without a common value the
// continuation is not translated at all.
TEST(Translation, MatchGuards) {
  translated vars("c(x).d(y).[x=y].tau.0 | (c<a>.0 + c<b>.0 | d<b>.0 + d<e>.0)");
  ASSERT_TRUE(vars.net);
  EXPECT_EQ(arcs_of(vars.find_transition("MATCH x=y(=b)")),
            "pre: (ip_or_fp, thr:0, dpth:0)=b | (ip_or_fp, thr:0, dpth:1)=b | [x=y].tau.0; "
            "post: (ip_or_fp, thr:0, dpth:0)=b | (ip_or_fp, thr:0, dpth:1)=b | tau.0");
  oracle_space sp = vars.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_EQ(values_at(sp, "[x=y].tau.0", {slot0, slot1}), (std::set<std::string>{"a,b", "a,e", "b,b", "b,e"}));
  EXPECT_EQ(values_at(sp, "tau.0", {slot0, slot1}), std::set<std::string>{"b,b"});
  // Stuck exactly where x and y differ, or done.
  std::vector<std::string> stuck;
  for (size_t d : sp.deadlocks) stuck.push_back(slot_values(sp.net, sp.markings[d], {slot0, slot1}));
  std::sort(stuck.begin(), stuck.end());
  EXPECT_EQ(stuck, (std::vector<std::string>{"a,b", "a,e", "b,b", "b,e"}));

  translated fixed("c(x).[x=a].tau.0 | c<a>.0 + c<b>.0");
  ASSERT_TRUE(fixed.net);
  EXPECT_EQ(arcs_of(fixed.find_transition("MATCH x=a(=a)")),
            "pre: (ip_or_fp, thr:0, dpth:0)=a | [x=a].tau.0; post: (ip_or_fp, thr:0, dpth:0)=a | tau.0");

  translated never("c(x).[x=d].tau.0 | c<a>.0");
  ASSERT_TRUE(never.net);
  EXPECT_FALSE(never.find_place("tau.0"));
  for (const transition* t : never.net->transitions) EXPECT_NE(t->name.substr(0, 5), "MATCH");
}

// A mismatch between two variables: B's value that A cannot have, A's value that B cannot have
// (read in A's slot), and a common value that A holds and B does not. The thread is stuck only
// where both hold the same name.
TEST(Translation, MismatchOfTwoVariables) {
  translated tr("c(x).d(y).[x!=y].tau.0 | (c<a>.0 + c<b>.0 | d<b>.0 + d<e>.0)");
  ASSERT_TRUE(tr.net);
  EXPECT_EQ(arcs_of(tr.find_transition("MISMATCH (a=)x!=y")),
            "pre: (ip_or_fp, thr:0, dpth:0)=a | [x!=y].tau.0; post: (ip_or_fp, thr:0, dpth:0)=a | tau.0");
  EXPECT_EQ(arcs_of(tr.find_transition("MISMATCH x!=y(=e)")),
            "pre: (ip_or_fp, thr:0, dpth:1)=e | [x!=y].tau.0; post: (ip_or_fp, thr:0, dpth:1)=e | tau.0");
  EXPECT_EQ(arcs_of(tr.find_transition("MISMATCH x!=y(=b)")),
            "pre: (ip_or_fp, thr:0, dpth:0)!=b | (ip_or_fp, thr:0, dpth:1)=b | [x!=y].tau.0; "
            "post: (ip_or_fp, thr:0, dpth:0)!=b | (ip_or_fp, thr:0, dpth:1)=b | tau.0");
  oracle_space sp = tr.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_EQ(values_at(sp, "tau.0", {slot0, slot1}), (std::set<std::string>{"a,b", "a,e", "b,e"}));
  std::vector<std::string> stuck;
  for (size_t d : sp.deadlocks)
    if (sp.markings[d][std::find(sp.net.place_names.begin(), sp.net.place_names.end(), "[x!=y].tau.0") -
                       sp.net.place_names.begin()])
      stuck.push_back(slot_values(sp.net, sp.markings[d], {slot0, slot1}));
  EXPECT_EQ(stuck, std::vector<std::string>{"b,b"});
}

// A variable against a restricted name whose domain holds two restricted names of one pool:
// the names stand for the same values, so the groups are taken on the values. The mismatch may
// pass only while the two slots hold different values, the match only while they hold the same.
TEST(Translation, GuardsOnRestrictedValues) {
  translated tr(
      "P := new r,s.(tau.c<r>.d(y).([y!=r].tau.P + [y=r].tau.tau.P) + tau.c<s>.d(y).([y!=r].tau.P + [y=r].tau.tau.P));\n"
      "E := c(z).d<z>.E;\nP | E");
  ASSERT_TRUE(tr.net);
  oracle_space sp = tr.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_TRUE(sp.deadlocks.empty());
  const oracle_net& net = sp.net;
  unsigned checked = 0;
  for (const oracle_marking& m : sp.markings) {
    std::string v = slot_values(net, m, {"(restr, thr:0, dpth:0)", slot0});
    std::string r = v.substr(0, v.find(',')), y = v.substr(v.find(',') + 1);
    for (size_t t = 0; t < net.transition_names.size(); ++t) {
      const std::string& name = net.transition_names[t];
      bool mismatch = name.compare(0, 9, "MISMATCH ") == 0, match = name.compare(0, 6, "MATCH ") == 0;
      if (!mismatch && !match) continue;
      bool enabled = true;
      for (unsigned p : net.preset[t]) enabled = enabled && m[p];
      if (!enabled) continue;
      ++checked;
      EXPECT_NE(r, "-") << name;
      if (mismatch) {
        EXPECT_NE(r, y) << name;
      } else {
        EXPECT_EQ(r, y) << name;
      }
    }
  }
  EXPECT_GT(checked, 0u);
}

// A mismatch with a fixed side: B's other values are read, the fixed value is tested on the
// complement place; with no common value the guard always holds and its transition is merged
// away.
TEST(Translation, MismatchWithAFixedName) {
  translated tr("c(x).[x!=a].tau.0 | c<a>.0 + c<b>.0");
  ASSERT_TRUE(tr.net);
  EXPECT_EQ(arcs_of(tr.find_transition("MISMATCH (b=)x!=a")),
            "pre: (ip_or_fp, thr:0, dpth:0)=b | [x!=a].tau.0; post: (ip_or_fp, thr:0, dpth:0)=b | tau.0");
  EXPECT_EQ(arcs_of(tr.find_transition("MISMATCH x!=a(=a)")),
            "pre: (ip_or_fp, thr:0, dpth:0)!=a | [x!=a].tau.0; post: (ip_or_fp, thr:0, dpth:0)!=a | tau.0");
  EXPECT_EQ(values_at(tr.explore(), "tau.0", {slot0}), std::set<std::string>{"b"});

  translated always("c(x).[x!=d].tau.0 | c<a>.0");
  ASSERT_TRUE(always.net);
  EXPECT_TRUE(always.find_place("[x!=d].tau.0; tau.0"));
  for (const transition* t : always.net->transitions) EXPECT_EQ(t->name.find("MISMATCH"), std::string::npos);
}

// The always-holds match of a name with itself (the parser warns about it) is merged away where
// the guard's place has no other consumer, and kept in a choice.
TEST(Translation, AlwaysHoldingGuardsAreContracted) {
  expect_in_child([] {
    translated alone("c(x).[x=x].tau.0 | c<a>.0", 1, 0, 0, true);
    ASSERT_TRUE(alone.net);
    EXPECT_TRUE(alone.find_place("[x=x].tau.0; tau.0"));
    EXPECT_FALSE(alone.find_transition("$MATCH x=x (always holds)"));

    translated choice("c(x).([x=x].tau.0 + tau.0) | c<a>.0", 1, 0, 0, true);
    ASSERT_TRUE(choice.net);
    EXPECT_EQ(arcs_of(choice.find_transition("$MATCH x=x (always holds)")), "pre: [x=x].tau.0 + tau.0; post: tau.0");
  });
}

// A guard that is decided without the run, at the start of a thread (the parser warns about it):
// the marked guard place is merged into its continuation, which takes over the token.
TEST(Translation, MarkedPlaceMergedIntoTheContinuation) {
  expect_in_child([] {
    translated tr("[a!=b].tau.0", 1, 0, 0, true);
    ASSERT_TRUE(tr.net);
    EXPECT_EQ(place_list(*tr.net), "0 | [a!=b].tau.0; tau.0*");
    EXPECT_EQ(tr.transition_list(), "TAU");
  });
}

// Swapping two parameters goes through the temporary slot: save x, copy y into x, restore y.
// At the body the two values are always a pair of the two names, in either order.
TEST(Translation, ParameterCycleUsesTheTemporarySlot) {
  translated tr("P[x,y] := tau.P[y,x];\nP[a,b]");
  ASSERT_TRUE(tr.net);
  const char* const temporary = "(ip_or_fp, thr:0, dpth:2)=a";
  EXPECT_EQ(arcs_of(tr.find_transition("param $tmp$=x(a) in P[y,x]")),
            "pre: (ip_or_fp, thr:0, dpth:0)=a | P[y,x]; post: $exit param $tmp$=x in P[y,x] | " +
                std::string(temporary));
  EXPECT_EQ(arcs_of(tr.find_transition("param x=y(b) in P[y,x]")),
            "pre: $exit param $tmp$=x in P[y,x] | (ip_or_fp, thr:0, dpth:1)=b; "
            "post: $exit param x=y in P[y,x] | (ip_or_fp, thr:0, dpth:0)=b");
  EXPECT_EQ(arcs_of(tr.find_transition("param y=$tmp$(a) in P[y,x]")),
            "pre: $exit param x=y in P[y,x] | " + std::string(temporary) + "; "
            "post: $exit param y=$tmp$ in P[y,x] | (ip_or_fp, thr:0, dpth:1)=a");
  EXPECT_EQ(arcs_of(tr.find_transition("CALL P[y,x]")), "pre: $exit param y=$tmp$ in P[y,x]; post: tau.P[y,x]");

  oracle_space sp = tr.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_TRUE(sp.deadlocks.empty());
  EXPECT_EQ(values_at(sp, "tau.P[y,x]", {slot0, slot1, slot2}), (std::set<std::string>{"a,b,-", "b,a,-"}));
}

TEST(Translation, ThreeParameterCycle) {
  translated tr("P[x,y,z] := tau.P[y,z,x];\nP[a,b,c]");
  ASSERT_TRUE(tr.net);
  oracle_space sp = tr.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_TRUE(sp.deadlocks.empty());
  const std::string slot3 = "(ip_or_fp, thr:0, dpth:3)";
  EXPECT_EQ(values_at(sp, "tau.P[y,z,x]", {slot0, slot1, "(ip_or_fp, thr:0, dpth:2)", slot3}),
            (std::set<std::string>{"a,b,c,-", "b,c,a,-", "c,a,b,-"}));
  // One temporary slot, deeper than the three parameters.
  std::set<std::string> slots;
  for (const place* p : tr.net->places) slots.insert(p->name.substr(0, p->name.find(')') + 1));
  EXPECT_EQ(slots.count(slot3), 1u);
  EXPECT_EQ(slots.count("(ip_or_fp, thr:0, dpth:4)"), 0u);
}

// A name passed to itself needs no step; a name in scope that is not passed is destroyed first;
// one source passed to two parameters is one step filling both.
TEST(Translation, ParameterPassingSteps) {
  translated same("P[x,y] := tau.P[x,y];\nP[a,b]");
  ASSERT_TRUE(same.net);
  EXPECT_EQ(arcs_of(same.find_transition("CALL P[x,y]")), "pre: P[x,y]; post: tau.P[x,y]");

  translated twice("P[x,y] := tau.P[x,y];\nc(u).c(v).c(w).P[w,w] | c<b>.c<b>.c<b>.0");
  ASSERT_TRUE(twice.net);
  transition* step = twice.find_transition("param {x,y}=w(b) in P[w,w]");
  ASSERT_TRUE(step);
  // The destructors of u and v come first; their fork and join are contracted, so the step
  // waits on the places that the join would have waited on.
  EXPECT_EQ(arcs_of(step), "pre: (ip_or_fp, thr:0, dpth:2)=b | P[w,w]; $contr choice destr call {u,v}; "
                           "$exit destr call {u,v} | destr (ip_or_fp, thr:0, dpth:0)}; $exit destr call {u,v} | "
                           "destr (ip_or_fp, thr:0, dpth:1)}; $exit destr call {u,v}; "
                           "post: $exit param {x,y}=w in P[w,w] | (ip_or_fp, thr:0, dpth:0)=b | "
                           "(ip_or_fp, thr:0, dpth:1)=b");
  oracle_space sp = twice.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_TRUE(sp.deadlocks.empty());
  EXPECT_EQ(values_at(sp, "tau.P[x,y]", {slot0, slot1, slot2}), std::set<std::string>{"b,b,-"});
}

// An actual parameter in the slot of the formal parameter it is passed to already holds the
// value: no step, even where the slot has a complement place (a step would need the value place
// and its complement at once). The thread goes on whichever branch it takes.
TEST(Translation, ParameterInTheSlotOfItsFormalKeepsItsValue) {
  translated tr("Q[x] := tau.Q[x];\nc(a).([a!=b].Q[a] + [a=b].Q[a]) | c<b>.0 + c<d>.0");
  ASSERT_TRUE(tr.net);
  ASSERT_TRUE(tr.find_place(slot0 + "!=b"));
  for (const transition* t : tr.net->transitions) EXPECT_NE(t->name.substr(0, 6), "param ") << t->name;
  oracle_space sp = tr.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_TRUE(sp.deadlocks.empty());
  EXPECT_EQ(values_at(sp, "tau.Q[x]", {slot0}), (std::set<std::string>{"b", "d"}));
}

// Restricted names: each run of the restriction takes a free value that the receiver does not
// hold; the value goes back to its pool when the name dies.
TEST(Translation, RestrictionInARecursiveDeclaration) {
  translated tr("P := new r.c<r>.P;\nQ := c(x).Q;\nP | Q");
  ASSERT_TRUE(tr.net);
  EXPECT_EQ(arcs_of(tr.find_transition("init (restr, thr:0, dpth:0)=NEW1")),
            "pre: (ip_or_fp, thr:1, dpth:0)!=NEW1 | new r:c<r>.P; ${init (restr, thr:0, dpth:0) | restr*!=NEW1; "
            "post: $init (restr, thr:0, dpth:0)}; c<r>.P | (ip_or_fp, thr:1, dpth:0)!=NEW1 | "
            "(restr, thr:0, dpth:0)=NEW1");
  oracle_space sp = tr.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_TRUE(sp.deadlocks.empty());
  // After a communication both slots hold the same value, which is then not free.
  const std::string r = "(restr, thr:0, dpth:0)", x = "(ip_or_fp, thr:1, dpth:0)";
  for (const oracle_marking& m : sp.markings) {
    std::string v = slot_values(sp.net, m, {r, x});
    EXPECT_TRUE(v == "-,-" || v == "NEW0,-" || v == "NEW1,-" || v == "-,NEW0" || v == "-,NEW1" || v == "NEW0,NEW0" ||
                v == "NEW1,NEW1" || v == "NEW0,NEW1" || v == "NEW1,NEW0")
        << v;
  }
  EXPECT_TRUE(sp.safe);
}

// Proper termination: a thread with two nil expressions gets a termination place fed by merge
// transitions (contracted: the nil places are merged into it), and one loop reads every
// termination place, so that the end is not a deadlock.
TEST(Translation, ProperTermination) {
  const char* const text = "tau.0 | tau.0 + tau.tau.0";
  translated with(text, 1, 1);
  ASSERT_TRUE(with.net);
  EXPECT_EQ(place_list(*with.net), "0 | tau.0* | tau.0_3 | tau.0 + tau.tau.0* | 0_4; 0_1; $proper_termination_thr1");
  EXPECT_EQ(arcs_of(with.find_transition("$proper_termination_loop")),
            "pre: 0 | 0_4; 0_1; $proper_termination_thr1; post: 0 | 0_4; 0_1; $proper_termination_thr1");
  oracle_space sp = with.explore();
  EXPECT_TRUE(sp.safe);
  EXPECT_TRUE(sp.deadlocks.empty());

  translated without(text);
  ASSERT_TRUE(without.net);
  EXPECT_FALSE(without.find_transition("$proper_termination_loop"));
  EXPECT_EQ(deadlock_texts(without.explore()), (std::vector<std::string>{"0 | 0_1", "0 | 0_4"}));
}

TEST(Translation, ProperTerminationWarnings) {
  proc_result r = run_in_child([] {
    translated tr("P := tau.P;\nP | tau.0", 1, 1);
    return tr.net && tr.find_transition("$proper_termination_loop") ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "\nWarning: Option +t was specified, but thread 0 does not have a proper termination point\n");
  EXPECT_EQ(pi_calc::non_terminating_thread(7), "Option +t was specified, but thread 7 does not have a proper termination point");
}

// What the translator reports at verbosity 5: every node it makes, the parameter passing of each
// call with its graphs, and every contraction.
TEST(Translation, TraceAtVerbosityFive) {
  proc_result r = run_in_child([] {
    verbosity_level(5);
    translated tr("P[x,y] := tau.P[y,x];\nP[a,b]");
    return tr.net ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  for (const char* expected :
       {"\nCreating control place P[a,b]", "\nCall: P[y,x], Formal parameters: {x,y}",
        "\nparameter passing graph:2 2\n0: 1\n1: 0\ncondensation graph:1 0\n0:\n",
        "\n\tCreating control place $exit param $tmp$=x in P[y,x]",
        "\n\tCreating formal parameter re-assignment transition param $tmp$=x(a) in P[y,x]",
        "\n\tCreating place (ip_or_fp, thr:0, dpth:2)=a", "\nCreating control transition CALL P[y,x]",
        "\n\tCreating control transition TAU"})
    EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\n" << r.err;

  r = run_in_child([] {
    verbosity_level(4);
    translated tr("c(x).[x!=d].tau.0 | c<a>.0");
    return tr.net ? 0 : 1;
  });
  EXPECT_NE(r.err.find("\n\tCreating MISMATCH transition $MISMATCH x!=d (always holds)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\nContracting transition $MISMATCH x!=d (always holds)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\n\tCreating match transition match c<a> || c(x) where c=c=c"), std::string::npos);
  EXPECT_NE(r.err.find("\n\tCreating communication middle place $middle a:=x in c<a> || c(x)"), std::string::npos);
  EXPECT_NE(r.err.find("\n\tCreating pass transition pass c<a> || c(x) where a=a"), std::string::npos);
}
