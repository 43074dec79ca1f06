#include "net/net.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "net/ll_nodes.h"
#include "support/graph_text.h"
#include "support/proc.h"

namespace {

// A low-level net with the file and check slots filled in just enough for these tests.
class test_net : public Net<place, transition> {
 public:
  bool is_well_formed() const override { return true; }
  void replicate_read_places() override {}
  void print_statistics(TESKAL_print_callback) const override {}
  void read_fname(const std::string&, const std::string&) override {}
  void write_file(FILE* out, const std::string& format) const override {
    fprintf(out, "%s %u %u\n", format.c_str(), get_number_of_places(), get_number_of_transitions());
  }

  place* p(const std::string& name, unsigned tokens = 0) {
    place* x = new place(name, places.size() + 1, 0, 0);
    for (unsigned i = 0; i < tokens; ++i) x->initial_marking.append(new PNToken(PNToken::TOK_DOT));
    add_place(x);
    return x;
  }
  transition* t(const std::string& name) {
    transition* x = new transition(name, transitions.size() + 1, 0, 0);
    add_transition(x);
    return x;
  }
};

// Every node with its number and arcs, in array order.
std::string dump(const test_net& n) {
  std::string s;
  auto line = [&s](const auto* x) {
    s += x->name + "#" + std::to_string(x->number);
    s += " [" + node_names(x->preset) + "] [" + node_names(x->postset) + "]\n";
  };
  for (place* p : n.places) line(p);
  for (transition* t : n.transitions) line(t);
  return s;
}

// m marked; d1 and d2 unmarked without producers. td's only input is d1: td and d1 are dead, and
// r (produced only by td) stays. t2 consumes m and d2: t2 stays, d2 goes.
struct dead_fixture {
  test_net net;
  place *m, *d1, *q, *r, *d2;
  transition *tok, *td, *t2;
  dead_fixture() {
    m = net.p("m", 1);
    d1 = net.p("d1");
    q = net.p("q");
    r = net.p("r");
    d2 = net.p("d2");
    tok = net.t("tok");
    td = net.t("td");
    t2 = net.t("t2");
    pt_arc(m, tok);
    tp_arc(tok, q);
    tp_arc(tok, m);
    pt_arc(d1, td);
    tp_arc(td, r);
    tp_arc(td, q);
    pt_arc(m, t2);
    pt_arc(d2, t2);
    tp_arc(t2, q);
  }
};

const char* after_removal =
    "m#1 [tok] [tok,t2]\n"
    "q#2 [tok,t2] []\n"
    "r#3 [] []\n"
    "tok#1 [m] [q,m]\n"
    "t2#2 [m] [q]\n";

}  // namespace

TEST(NetContainer, SortNodesByNameThenArcsByNumber) {
  test_net n;
  place *p10 = n.p("p10"), *p9 = n.p("p9"), *b = n.p("b"), *aa = n.p("aa");
  transition *t2 = n.t("t2"), *t10 = n.t("t10"), *t1 = n.t("t1");
  for (place* x : {p10, p9, b, aa}) pt_arc(x, t10);
  tp_arc(t10, p9);
  tp_arc(t2, p9);
  tp_arc(t1, p9);
  pt_arc(p10, t2);
  pt_arc(p10, t1);
  n.sort_nodes();
  EXPECT_EQ(dump(n),
            "b#1 [] [t10]\n"
            "aa#2 [] [t10]\n"
            "p9#3 [t1,t2,t10] [t10]\n"
            "p10#4 [] [t1,t2,t10]\n"
            "t1#1 [p10] [p9]\n"
            "t2#2 [p10] [p9]\n"
            "t10#3 [b,aa,p9,p10] [p9]\n");
  EXPECT_EQ(n.get_places()[2], p9);
  EXPECT_EQ(n.get_transitions()[0], t1);
}

TEST(NetContainer, PlaceIdentityAndLargestPreset) {
  test_net n;
  EXPECT_EQ(n.compute_maxTpreset(), 0u);
  place *a = n.p("a"), *b = n.p("b");
  transition *t = n.t("t"), *u = n.t("u");
  pt_arc(a, u);
  pt_arc(b, u);
  EXPECT_TRUE(n.is_place_node(a));
  EXPECT_TRUE(n.is_place_node(b));
  EXPECT_FALSE(n.is_place_node(t));  // number 1, but place 1 is another node
  EXPECT_FALSE(n.is_place_node(u));
  transition stray("x", 0, 0, 0), far("y", 3, 0, 0);
  EXPECT_FALSE(n.is_place_node(&stray));
  EXPECT_FALSE(n.is_place_node(&far));
  EXPECT_EQ(n.compute_maxTpreset(), 2u);
  EXPECT_EQ(n.get_number_of_places(), 2u);
  EXPECT_EQ(n.get_number_of_transitions(), 2u);
  EXPECT_EQ(n.get_original_net(), nullptr);
}

TEST(NetContainer, RemoveDeadNodesForGoodCutsTheirArcs) {
  dead_fixture f;
  f.net.remove_dead_nodes(true);
  // Reading the survivors' arcs would touch freed nodes had the arcs not been cut.
  EXPECT_EQ(dump(f.net), after_removal);
  EXPECT_FALSE(f.net.has_pending_save());
  EXPECT_EQ(f.net.saved_places.size(), 0u);
  f.net.restore_dead_nodes();  // nothing saved: the net stays as it is
  EXPECT_EQ(dump(f.net), after_removal);
}

TEST(NetContainer, RemoveDeadNodesForAWhileAndRestore) {
  dead_fixture f;
  std::string before = dump(f.net);
  f.net.restore_dead_nodes();  // nothing saved yet: the net stays as it is
  EXPECT_EQ(dump(f.net), before);
  f.net.remove_dead_nodes(false);
  EXPECT_EQ(dump(f.net), after_removal);
  EXPECT_TRUE(f.net.has_pending_save());
  EXPECT_EQ(node_names(f.net.saved_places), "m,d1,q,r,d2");
  EXPECT_EQ(node_names(f.net.saved_transitions), "tok,td,t2");
  // The removed nodes are alive and keep their own arcs and old numbers.
  EXPECT_EQ(f.td->number, 2u);
  EXPECT_EQ(node_names(f.td->postset), "r,q");

  f.net.restore_dead_nodes();
  EXPECT_EQ(dump(f.net), before);
  f.net.restore_dead_nodes();
  EXPECT_EQ(dump(f.net), before);

  // Removing twice before restoring still restores the net as it was first.
  f.net.remove_dead_nodes(false);
  f.net.remove_dead_nodes(false);
  EXPECT_EQ(dump(f.net), after_removal);
  f.net.restore_dead_nodes();
  EXPECT_EQ(dump(f.net), before);

  // Deleting while a save is pending brings the saved nodes back first, then deletes the dead.
  f.net.remove_dead_nodes(false);
  f.net.remove_dead_nodes(true);
  EXPECT_EQ(dump(f.net), after_removal);
}

TEST(NetContainer, RemoveDeadNodesWithoutDeadNodesRenumbers) {
  for (bool del : {false, true}) {
    test_net n;
    place *a = n.p("a", 1), *b = n.p("b");
    transition* t = n.t("t");
    pt_arc(a, t);
    tp_arc(t, b);
    a->number = 7;
    t->number = 9;
    n.remove_dead_nodes(del);
    EXPECT_EQ(dump(n), "a#1 [] [t]\nb#2 [t] []\nt#1 [a] [b]\n");
    EXPECT_EQ(n.saved_places.size(), del ? 0u : 2u);
    EXPECT_EQ(n.saved_transitions.size(), del ? 0u : 1u);
    n.restore_dead_nodes();
    EXPECT_EQ(dump(n), "a#1 [] [t]\nb#2 [t] []\nt#1 [a] [b]\n");
  }
}

TEST(NetContainer, TransitionsWithoutInputsAreNeverDead) {
  test_net n;
  place* out = n.p("out");
  transition* src = n.t("src");
  tp_arc(src, out);
  n.remove_dead_nodes(true);
  EXPECT_EQ(dump(n), "out#1 [src] []\nsrc#1 [] [out]\n");
}

TEST(NetContainer, RestoreKeepsNodesAddedMeanwhileAndDestructorFreesASave) {
  dead_fixture f;
  f.net.remove_dead_nodes(false);
  place* late = f.net.p("late");
  f.net.restore_dead_nodes();
  EXPECT_EQ(node_names(f.net.places), "m,d1,q,r,d2,late");
  EXPECT_EQ(late->number, 6u);

  // A net destroyed with a save pending deletes the saved nodes too (the leak check sees it).
  dead_fixture g;
  g.net.remove_dead_nodes(false);
}

namespace {

// Occurrence-net nodes in the shape the prefixes use: a condition keeps its one producer instead
// of a preset array.
struct fev;
struct fcond : postset_pro_node<fev> {
  fev* pre_event = nullptr;
  explicit fcond(unsigned n) : postset_pro_node<fev>(n, 0) {}
  unsigned get_init_marking() const override { return pre_event ? 0 : 1; }
  unsigned preset_numit() const override { return pre_event ? 1 : 0; }
  node_span preset_items() const override { return pre_event ? node_span(&pre_event, 1) : node_span(); }
};
struct fev : postset_pro_node<fcond> {
  dyn_arr<fcond*> preset;
  explicit fev(unsigned n) : postset_pro_node<fcond>(n, 0) {}
  unsigned get_init_marking() const override { return 0; }
  unsigned preset_numit() const override { return preset.size(); }
  node_span preset_items() const override { return node_span(preset.data(), preset.size()); }
};
struct prefix_net : Net<fcond, fev> {
  bool is_well_formed() const override { return true; }
  void replicate_read_places() override {}
  void print_statistics(TESKAL_print_callback) const override {}
  void read_fname(const std::string&, const std::string&) override {}
  void write_file(FILE*, const std::string&) const override {}
};

}  // namespace

TEST(NetContainer, OccurrenceNetsHaveNoDeadNodesAndSortTheirArrays) {
  prefix_net n;
  fcond *c1 = new fcond(1), *c2 = new fcond(2), *c3 = new fcond(3);
  fev* e1 = new fev(1);
  for (fcond* c : {c1, c2, c3}) n.add_place(c);
  n.add_transition(e1);
  e1->preset.append(c2);
  e1->preset.append(c1);
  c1->postset.append(e1);
  c2->postset.append(e1);
  e1->postset.append(c3);
  c3->pre_event = e1;
  n.sort_place_prepostsets();
  n.sort_transition_prepostsets();
  EXPECT_EQ(e1->preset[0], c1);
  n.remove_dead_nodes(true);
  EXPECT_EQ(n.get_number_of_places(), 3u);
  EXPECT_EQ(n.get_number_of_transitions(), 1u);
  EXPECT_TRUE(n.is_place_node(c3));
  EXPECT_EQ(c3->preset_items()[0], e1);
}

TEST(NetFile, WriteFnameWritesThroughTheNetKind) {
  temp_dir dir;
  test_net n;
  n.p("a");
  n.t("t");
  proc_result r = run_in_child([&] {
    n.write_fname(dir.file("out.ll_net"), "ll_net");
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("out.ll_net"), "ll_net 1 1\n");
}

TEST(NetFile, UnopenableOrUnwritableFilesAreErrorsAndTheRunGoesOn) {
  temp_dir dir;
  test_net n;
  n.p("a");
  std::string missing = dir.file("no/such/dir/out.lola");
  proc_result r = run_in_child([&] {
    n.write_fname(missing, "lola");
    fprintf(stderr, "after");
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + missing + "\" for output\nafter");
  EXPECT_EQ(n.get_number_of_places(), 1u);

  proc_result full = run_in_child([&] {
    n.write_fname("/dev/full", "lola");
    fprintf(stderr, "after");
    return int(error_level(0));
  });
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "\nError: cannot write a file\nafter");
}
