/*
 * Checks the ".g" writer through g_text and file writes. The tests cover the layout of
 * declarations, graph lines and marking, and how each place shape is written: as a
 * transition-to-transition arc, by name on a line of its own, or not at all. They also check the
 * error for transitions without arcs and a randomized round trip. In that round trip every written
 * file must read back to the same STG under canon, and once read, a net must write the same text
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/error.h"
#include "netio/stg/stg_support.h"

TEST(StgWriter, TheCycleExampleWritesAndReadsBackExactly) {
  temp_dir dir;
  auto net = stg_from_text(dir, "t.g",
                           ".inputs a\n.outputs b\n.graph\na+ b+\nb+ a-\na- b-\nb- a+\n"
                           ".marking { <b-,a+> }\n.end\n");
  // Declarations list outputs before inputs, and graph lines follow the transition array order
  // after reading (b+, b-, a+, a-). Each place between two transitions is written as an arc, and
  // its marking refers to it by the pair, "<b-,a+>".
  const char* expected =
      "\n"
      ".outputs b\n"
      ".inputs a\n"
      "\n"
      ".graph\n"
      "b+ a-\n"
      "b- a+\n"
      "a+ b+\n"
      "a- b-\n"
      "\n"
      ".marking { <b-,a+> }\n"
      ".end\n";
  EXPECT_EQ(g_text(*net), expected);
  // Reading the written text and writing again gives the same bytes and the same dump.
  auto again = stg_from_text(dir, "u.g", expected);
  EXPECT_EQ(g_text(*again), expected);
  EXPECT_EQ(dump(*again), dump(*net));
  EXPECT_EQ(error_level(0), 0u);

  // Through the net's file operations, whatever the format name.
  net->write_fname(dir.file("v.g"), "anything");
  EXPECT_EQ(dir.read("v.g"), expected);
}

TEST(StgWriter, EmptyNet) {
  STGNet net;
  // With nothing to declare, the declaration lines are empty and the graph and marking sections
  // are still written.
  EXPECT_EQ(g_text(net), "\n\n.graph\n\n.marking { }\n.end\n");
}

TEST(StgWriter, PlaceShapes) {
  stg_builder b;
  STGsignal* a = b.signal(STG_INPUT, "a");
  STGsignal* o = b.signal(STG_OUTPUT, "b");
  STGsignal* d = b.signal(STG_DUMMY, "x");
  STGtransition* ap = b.transition("i.a+", a);
  STGtransition* bm = b.transition("O.b-", o);
  STGtransition* dx = b.transition("d.x", d);
  STGtransition* bare = b.transition("b+/2", o);  // no kind prefix: written whole
  STGplace* p = b.place("p", 2);                  // between a+ and b-: written as an arc
  STGplace* q = b.place("q", 1);                  // no consumer
  STGplace* r = b.place("r");                     // two consumers
  STGplace* self = b.place("s", 1);               // x to x
  b.place("isolated");                            // unmarked without arcs: not written
  tp_arc(ap, p);
  pt_arc(p, bm);
  tp_arc(bm, q);
  tp_arc(dx, r);
  pt_arc(r, ap);
  pt_arc(r, bare);
  tp_arc(dx, self);
  pt_arc(self, dx);
  auto net = b.done();
  // r, with two consumers, gets its own line "r b+/2 a+" and x lists it after itself. q, with no
  // consumer, is written after b- by name. p and s, each between one producer and one consumer,
  // become the arcs "a+ b-" and "x x" and are marked by their pair, with "=2" only when the count
  // is not 1.
  EXPECT_EQ(g_text(*net),
            "\n.outputs b\n.inputs a\n.dummy x\n\n.graph\n"
            "r b+/2 a+\n"
            "x r x\n"
            "b- q\n"
            "a+ b-\n"
            "\n.marking { <a+,b->=2 q <x,x> }\n.end\n");
}

TEST(StgWriter, ParallelPlacesAreWrittenByName) {
  temp_dir dir;
  stg_builder b;
  STGsignal* a = b.signal(STG_INPUT, "a");
  STGsignal* o = b.signal(STG_OUTPUT, "b");
  STGtransition* ap = b.transition("i.a+", a);
  STGtransition* bm = b.transition("O.b-", o);
  // Three places between a+ and b-; the one named after the pair is the one written as an arc.
  for (auto [name, tokens] : {std::pair<const char*, unsigned>{"p", 1}, {"<a+,b->", 0}, {"q", 0}}) {
    STGplace* pl = b.place(name, tokens);
    tp_arc(ap, pl);
    pt_arc(pl, bm);
  }
  auto net = b.done();
  std::string text = g_text(*net);
  // Only the place named "<a+,b->" becomes the arc "a+ ... b-". p and q are written by name, each
  // with its own line to b-, so reading back recreates all three under the same names.
  EXPECT_EQ(text,
            "\n.outputs b\n.inputs a\n\n.graph\n"
            "p b-\n"
            "q b-\n"
            "a+ p q b-\n"
            "\n.marking { p }\n.end\n");
  auto back = stg_from_text(dir, "t.g", text);
  EXPECT_EQ(error_level(0), 0u);
  EXPECT_EQ(dump(*back), dump(*net));
}

TEST(StgWriter, MarkedPlaceWithoutArcsGetsALineOfItsOwn) {
  temp_dir dir;
  stg_builder b;
  STGsignal* a = b.signal(STG_INPUT, "a");
  STGtransition* ap = b.transition("i.a+", a);
  STGplace* p = b.place("p");
  pt_arc(p, ap);
  b.place("m", 3);
  auto net = b.done();
  std::string text = g_text(*net);
  // m, marked but without arcs, is written alone on a graph line so that its marking has a place
  // to refer to.
  EXPECT_EQ(text, "\n.inputs a\n\n.graph\nm\np a+\n\n.marking { m=3 }\n.end\n");
  auto back = stg_from_text(dir, "t.g", text);
  EXPECT_EQ(error_level(0), 0u);
  EXPECT_EQ(dump(*back), dump(*net));
}

// i.a- and i.a~/1 have no arcs; the error names both, comma-separated in array order, and not even
// the declarations reach the stream.
TEST(StgWriter, TransitionWithoutArcsIsAnErrorAndNothingIsWritten) {
  proc_result r = run_in_child([] {
    stg_builder b;
    STGsignal* a = b.signal(STG_INPUT, "a");
    STGplace* p = b.place("p");
    pt_arc(p, b.transition("i.a+", a));
    b.transition("i.a-", a);
    b.transition("i.a~/1", a);
    auto net = b.done();
    fputs(g_text(*net).c_str(), stdout);
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "\nError: the .g format cannot hold transition(s) with neither preset nor postset: i.a-,i.a~/1\n");
}

namespace {

// What a ".g" file keeps of an STG: signals, transitions (names without kind prefix), and places
// by their arcs and marking; a place between one producer and one consumer is known by its arcs
// only, and an unmarked place without arcs is not kept.
std::string canon(const STGNet& net) {
  // Signals are compared by kind and name, and transitions by unprefixed name, signal and sign;
  // places are compared further below.
  std::vector<std::string> sig, tr, pl;
  for (const STGsignal* s : net.signals) sig.push_back(std::to_string(s->kind) + ":" + s->name);
  for (const STGtransition* t : net.transitions)
    tr.push_back(STGNet::strip_tr_name_prefix(t->name) + "|" + t->signal->name + "|" + t->sign);
  auto names = [](const dyn_arr<STGtransition*>& ts) {
    std::vector<std::string> v;
    for (const STGtransition* t : ts) v.push_back(STGNet::strip_tr_name_prefix(t->name));
    std::sort(v.begin(), v.end());
    std::string s;
    for (auto& n : v) s += n + ",";
    return s;
  };
  for (const STGplace* p : net.places) {
    // An unmarked place without arcs is never written, so it is not compared.
    if (p->preset.empty() && p->postset.empty() && !p->get_init_marking()) continue;
    // A place written as an arc is read back under a name made from its pair, so only the names of
    // the other places are compared.
    std::string name = p->is_implicit(true) ? "" : p->name;
    pl.push_back(name + "=" + std::to_string(p->get_init_marking()) + " " + names(p->preset) + "/" + names(p->postset));
  }
  std::string out;
  // Each group is sorted so array order does not matter, and "--" ends each group.
  for (auto* v : {&sig, &tr, &pl}) {
    std::sort(v->begin(), v->end());
    for (auto& s : *v) out += s + "\n";
    out += "--\n";
  }
  return out;
}

// Builds 1 to 5 signals of random kind, each with up to 3 transitions. A transition's sign is "+",
// "-", "~" or none, and from the second on it carries an instance "/i", so names within a signal
// differ. There are up to 6 places holding 0, 1 or 2 tokens.
std::unique_ptr<STGNet> random_stg(std::mt19937& rng) {
  auto pick = [&](unsigned n) { return unsigned(rng() % n); };
  stg_builder b;
  std::vector<STGtransition*> trs;
  std::vector<STGplace*> pls;
  unsigned nsig = 1 + pick(5), npl = pick(7);
  for (unsigned s = 0; s < nsig; ++s) {
    int kind = int(pick(4));
    STGsignal* g = b.signal(kind, "s" + std::to_string(s));
    unsigned ntr = pick(4);
    for (unsigned i = 0; i < ntr; ++i) {
      const char* signs[] = {"+", "-", "~", ""};
      std::string name = g->name + signs[pick(4)] + (i ? "/" + std::to_string(i) : "");
      trs.push_back(b.transition(type2pref[kind] + name, g));
    }
  }
  for (unsigned i = 0; i < npl; ++i) pls.push_back(b.place("p" + std::to_string(i), pick(5) == 0 ? 2 : pick(2)));
  for (STGtransition* t : trs) {
    // Transitions need places for their arcs, so one is made when none exist.
    if (pls.empty()) pls.push_back(b.place("p" + std::to_string(pls.size()), pick(2)));
    unsigned nin = pick(3), nout = pick(3);
    // Every transition gets at least one arc, since the writer refuses transitions with neither
    // preset nor postset.
    if (!nin && !nout) ++nout;
    for (unsigned i = 0; i < nin; ++i) pt_arc(pls[pick(pls.size())], t);
    for (unsigned i = 0; i < nout; ++i) tp_arc(t, pls[pick(pls.size())]);
  }
  return b.done();
}

}  // namespace

TEST(StgWriter, EveryWrittenFileReadsBackToTheSameStg) {
  temp_dir dir;
  proc_result r = run_in_child([&] {
    // A fixed seed makes a failing round repeat exactly; the round number and both canonical forms
    // are printed when it fails.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 200; ++round) {
      auto net = random_stg(rng);
      std::string text = g_text(*net);
      auto back = stg_from_text(dir, "t.g", text);
      if (error_level(0) != 0 || canon(*back) != canon(*net)) {
        printf("round %d:\n%s\n%s\n%s", round, text.c_str(), canon(*net).c_str(), canon(*back).c_str());
        return 1;
      }
      // Once read, a net writes the same file again and again.
      std::string text2 = g_text(*back);
      auto back2 = stg_from_text(dir, "u.g", text2);
      // The second comparison uses dump as well, so names, numbering and order must also survive a
      // second read.
      if (g_text(*back2) != text2 || dump(*back2) != dump(*back)) {
        printf("round %d: not a fixpoint\n%s", round, text2.c_str());
        return 1;
      }
    }
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}
