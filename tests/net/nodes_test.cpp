#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/ll_nodes.h"
#include "net/node_order.h"

namespace {

std::string numbers_of(const dyn_arr<pro_node*>& a) {
  std::string s;
  for (pro_node* n : a) s += std::to_string(n->number) + " ";
  return s;
}

// A small net of numbered places and transitions, owned here.
struct fixture {
  std::vector<std::unique_ptr<place>> ps;
  std::vector<std::unique_ptr<transition>> ts;
  place* p(const std::string& name, unsigned tokens = 0) {
    ps.emplace_back(new place(name, unsigned(ps.size()) + 1, 0, 0));
    for (unsigned i = 0; i < tokens; ++i) ps.back()->initial_marking.append(new PNToken(PNToken::TOK_DOT));
    return ps.back().get();
  }
  transition* t(const std::string& name) {
    ts.emplace_back(new transition(name, unsigned(ts.size()) + 1, 0, 0));
    return ts.back().get();
  }
};

}  // namespace

TEST(NameOrder, ShorterNamesFirstThenBytes) {
  struct row {
    const char *a, *b;
    bool less;
  } rows[] = {
      {"p9", "p10", true}, {"p10", "p9", false}, {"b", "aa", true}, {"aa", "b", false},  {"ab", "ac", true},
      {"ac", "ab", false}, {"x", "x", false},    {"", "a", true},   {"a", "\xe9", true},  // bytes compare unsigned
  };
  fixture f;
  for (const row& r : rows) {
    EXPECT_EQ(cmp_strings::less(r.a, r.b), r.less) << r.a << " " << r.b;
    EXPECT_EQ(cmp_names::less(f.p(r.a), f.t(r.b)), r.less) << r.a << " " << r.b;
  }
}

TEST(NameOrder, LtlTransitionsFirst) {
  struct row {
    const char *a, *b;
    bool less;
  } rows[] = {
      {"O._L:x", "a", true},      {"a", "O._L:x", false},    {"_L:b", "O.a", true},
      {"O.a", "_L:b", false},     {"_L:zz", "I._L:a", true},  // both _L: shorter full name first
      {"I._L:a", "_L:zz", false}, {"X._L:a", "zz", false},    // X. is no kind prefix
      {"_L", "a", false},         {"I.", "_L:", false},
  };
  fixture f;
  for (const row& r : rows) EXPECT_EQ(cmp_names_L::less(f.t(r.a), f.t(r.b)), r.less) << r.a << " " << r.b;
}

// sort_by_names must leave nodes exactly where the heap sort by cmp_names leaves them: with all
// names different (sorted or not to begin with, names that differ before, at and after the
// eighth and sixteenth byte), and
// with equal names, whose order only that heap sort decides.
TEST(NameOrder, SortByNamesAgreesWithTheHeapSort) {
  std::mt19937 rng(3);
  const char* stems[] = {"p", "place_with_a_long_name_", "t", "", "P1x", "node_twelve_", "sixteen_letters_"};
  for (int trial = 0; trial < 200; ++trial) {
    fixture f;
    dyn_arr<place*> nodes, expected;
    const unsigned n = 1 + rng() % 40;
    const bool duplicates = trial % 3 == 0;
    for (unsigned i = 0; i < n; ++i) {
      unsigned k = duplicates ? rng() % 6 : i;
      nodes.append(f.p(stems[rng() % 7] + std::to_string(k) + (duplicates ? "" : "_" + std::to_string(i))));
    }
    if (trial % 5 == 1) nodes.sort<cmp_names>();  // already in order
    expected = nodes;
    expected.sort<cmp_names>();
    sort_by_names(nodes);
    for (unsigned i = 0; i < n; ++i) ASSERT_EQ(nodes[i], expected[i]) << "trial " << trial << " at " << i;
  }
}

// Nodes in the order of their addresses, for arrays small and large, in order already, reversed
// and shuffled, with null entries and with one node far from the others (a large array is then
// not sorted by counting). The sort never looks at a node, so made-up addresses spread over
// 16 GiB serve, and they differ in both counting passes.
TEST(NodeOrder, SortByAddressAgreesWithStdSort) {
  std::mt19937_64 rng(5);
  auto made_up = [](uint64_t address) { return reinterpret_cast<place*>(uintptr_t(address)); };
  for (unsigned n : {0u, 1u, 2u, 100u, 4095u, 4096u, 20000u})
    for (int shape = 0; shape < 5; ++shape) {
      dyn_arr<place*> nodes;
      for (unsigned i = 0; i < n; ++i) nodes.append(made_up((uint64_t(1) << 32) + (rng() % (uint64_t(1) << 28)) * 64));
      if (shape == 0) std::sort(nodes.begin(), nodes.end(), std::less<place*>());
      if (shape == 1) std::sort(nodes.begin(), nodes.end(), std::greater<place*>());
      if (shape == 3 && n > 2) nodes[n / 2] = nodes[n / 3] = nullptr;
      if (shape == 4 && n > 0) nodes[0] = made_up(uint64_t(0x7ff0) << 32);
      std::vector<place*> expected(nodes.begin(), nodes.end());
      std::sort(expected.begin(), expected.end(), std::less<place*>());
      sort_by_address(nodes);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), nodes.begin(), nodes.end()))
          << n << " nodes, shape " << shape;
    }
}

TEST(NodeDrawing, TransitionLabelsAndColoursByKindPrefix) {
  dot_options both, names_only, none;
  both.transition_names = both.transition_numbers = true;
  names_only.transition_names = true;
  struct row {
    const dot_options* o;
    const char* name;
    const char *label, *colour;
  } rows[] = {
      {&both, "I.req", "T7\\nreq", "green3"}, {&both, "O.ack", "T7\\nack", "blue1"},
      {&both, "i.s", "T7\\ns", "red2"},       {&both, "d.x", "T7\\nx", "black"},
      {&both, "I", "T7\\nI", "black"},        {&both, "X.y", "T7\\nX.y", "black"},
      {&both, "I.", "T7", "green3"},          {&names_only, "I.", "", "green3"},
      {&names_only, "d.x", "x", "black"},     {&none, "O.ack", "", "blue1"},
  };
  for (const row& r : rows) {
    transition t(r.name, 7, 0, 0);
    EXPECT_EQ(t.get_dot_label(*r.o), r.label) << r.name;
    EXPECT_EQ(t.get_dot_fontcolor(*r.o), r.colour) << r.name;
    EXPECT_EQ(t.get_dot_peripheries(*r.o), 1u);
    EXPECT_EQ(t.get_dot_marking(*r.o), "");
  }
}

TEST(NodeDrawing, PlaceLabelsAndMarkings) {
  dot_options both, names, numbers;
  both.place_names = both.place_numbers = true;
  names.place_names = true;
  numbers.place_numbers = true;
  place named("buf", 3, 0, 0), unnamed("", 12, 0, 0);
  EXPECT_EQ(named.get_dot_label(both), "P3\\nbuf");
  EXPECT_EQ(named.get_dot_label(names), "buf");
  EXPECT_EQ(named.get_dot_label(numbers), "P3");
  EXPECT_EQ(named.get_dot_label(dot_options()), "");
  EXPECT_EQ(unnamed.get_dot_label(both), "P12\\n");
  EXPECT_EQ(named.get_dot_fontcolor(both), "black");

  fixture f;
  const char* texts[] = {"", "*", "**", "***", "(4)"};
  for (unsigned m = 0; m <= 4; ++m) {
    place* p = f.p("p", m);
    EXPECT_EQ(p->get_dot_marking(both), texts[m]);
    EXPECT_EQ(p->get_init_marking(), m);
    EXPECT_EQ(p->is_initially_marked(), m != 0);
  }
  EXPECT_EQ(f.p("big", 12)->get_dot_marking(both), "(12)");
}

TEST(NodeQueries, ImplicitPlaces) {
  fixture f;
  place *quiet = f.p("q"), *marked = f.p("m", 1), *wide = f.p("w");
  transition *a = f.t("a"), *b = f.t("b");
  for (place* p : {quiet, marked, wide}) {
    tp_arc(a, p);
    pt_arc(p, b);
  }
  pt_arc(wide, a);
  EXPECT_TRUE(quiet->is_implicit(false));
  EXPECT_FALSE(marked->is_implicit(false));
  EXPECT_TRUE(quiet->is_implicit(true));
  EXPECT_TRUE(marked->is_implicit(true));
  EXPECT_FALSE(wide->is_implicit(true));
  EXPECT_FALSE(a->is_initially_marked());
  EXPECT_FALSE(a->is_cutoff() || a->is_post_cutoff() || marked->is_cutoff());
  EXPECT_EQ(a->get_label(), nullptr);
}

TEST(NodeQueries, ArcsAreRecordedOnBothEndsAndRepeated) {
  fixture f;
  place* p = f.p("p");
  transition* t = f.t("t");
  pt_arc(p, t);
  pt_arc(p, t);
  tp_arc(t, p);
  EXPECT_EQ(t->preset_numit(), 2u);
  EXPECT_EQ(p->postset_numit(), 2u);
  EXPECT_EQ(t->postset_numit(), 1u);
  EXPECT_EQ(p->preset_numit(), 1u);
  EXPECT_EQ(t->preset_items()[1], p);
  EXPECT_EQ(p->postset_items()[0], t);
  EXPECT_EQ(p->preset_items()[0], t);
}

TEST(NodeQueries, DirectSuccessorsAndPredecessors) {
  // t1 -> p1, p2, p3; t3 consumes p1 and p2, t2 consumes p3; t2 -> p4 -> t1.
  fixture f;
  place *p1 = f.p("p1"), *p2 = f.p("p2"), *p3 = f.p("p3"), *p4 = f.p("p4");
  transition *t1 = f.t("t1"), *t2 = f.t("t2"), *t3 = f.t("t3");
  tp_arc(t1, p1);
  tp_arc(t1, p2);
  tp_arc(t1, p3);
  pt_arc(p1, t3);
  pt_arc(p2, t3);
  pt_arc(p3, t2);
  tp_arc(t2, p4);
  pt_arc(p4, t1);
  dyn_arr<pro_node*> out;
  out.append(p4);  // old contents are dropped
  EXPECT_EQ(t1->get_node_direct_successors(out), 2u);
  EXPECT_EQ(numbers_of(out), "2 3 ");
  EXPECT_EQ(t1->get_node_direct_predecessors(out), 1u);
  EXPECT_EQ(numbers_of(out), "2 ");
  EXPECT_EQ(p3->get_node_direct_successors(out), 1u);
  EXPECT_EQ(out[0], p4);
  EXPECT_EQ(p4->get_node_direct_predecessors(out), 1u);
  EXPECT_EQ(out[0], p3);
  EXPECT_EQ(t3->get_node_direct_successors(out), 0u);
}

TEST(NodeQueries, InsertionCandidatesAndMarkingToCover) {
  // t1 consumes p1 and reads p2, produces p3. t2 consumes p3 (a candidate); t3 consumes p3 and
  // p1 (competes for p1: dropped); t4 consumes p3 and p2 (p2 is given back: kept).
  fixture f;
  place *p1 = f.p("p1"), *p2 = f.p("p2"), *p3 = f.p("p3");
  transition *t1 = f.t("t1"), *t2 = f.t("t2"), *t3 = f.t("t3"), *t4 = f.t("t4");
  pt_arc(p1, t1);
  pt_arc(p2, t1);
  tp_arc(t1, p2);
  tp_arc(t1, p3);
  pt_arc(p3, t2);
  pt_arc(p1, t3);
  pt_arc(p3, t3);
  pt_arc(p2, t4);
  pt_arc(p3, t4);
  dyn_arr<transition*> cand;
  t1->compute_insertion_candidates(cand);
  ASSERT_EQ(cand.size(), 2u);
  EXPECT_EQ(cand[0], t2);
  EXPECT_EQ(cand[1], t4);

  dyn_arr<place*> cover;
  cover.append(p1);
  t1->compute_marking_to_cover(t4, cover);
  EXPECT_EQ(cover.size(), 0u);  // t1 produces both of t4's input places
  t1->compute_marking_to_cover(t3, cover);
  ASSERT_EQ(cover.size(), 1u);
  EXPECT_EQ(cover[0], p1);
}

// Random nets whose transitions produce into one place, a few or many (the candidates of each
// postset place are then merged or sorted), with consumers shared between places, read arcs and
// consumed places: the candidates and the places to cover are those of the definitions, computed
// here with std::set.
TEST(NodeQueries, InsertionCandidatesMatchTheirDefinition) {
  std::mt19937 rng(46);
  for (unsigned round = 0; round < 60; ++round) {
    fixture f;
    const unsigned places = 3 + rng() % 12, transitions = 2 + rng() % 14;
    for (unsigned i = 0; i < places; ++i) f.p("p" + std::to_string(i));
    for (unsigned i = 0; i < transitions; ++i) f.t("t" + std::to_string(i));
    for (auto& t : f.ts) {
      const unsigned outs = round % 3 == 0 ? 1 : round % 3 == 1 ? 2 + rng() % 3 : 5 + rng() % 4;
      for (auto& p : f.ps)
        if (rng() % 3 == 0) pt_arc(p.get(), t.get());
      for (unsigned k = 0; k < outs; ++k) {
        place* p = f.ps[rng() % places].get();
        if (t->postset.linear_search(p) < 0) tp_arc(t.get(), p);
      }
    }
    for (auto& p : f.ps) {
      p->sort_preset();
      p->sort_postset();
    }
    for (auto& t : f.ts) {
      t->sort_preset();
      t->sort_postset();
    }
    for (auto& t : f.ts) {
      std::set<place*> made(t->postset.begin(), t->postset.end()), consumed;
      for (place* p : t->preset)
        if (!made.count(p)) consumed.insert(p);
      std::vector<transition*> expected;
      for (auto& u : f.ts) {
        bool fed = false, competes = false;
        for (place* p : u->preset) {
          fed = fed || made.count(p);
          competes = competes || consumed.count(p);
        }
        if (fed && !competes) expected.push_back(u.get());
      }
      dyn_arr<transition*> cand;
      t->compute_insertion_candidates(cand);
      ASSERT_EQ(std::vector<transition*>(cand.begin(), cand.end()), expected) << "round " << round;
      dyn_arr<place*> cover;
      for (transition* u : expected) {
        std::vector<place*> rest;
        for (place* p : u->preset)
          if (!made.count(p)) rest.push_back(p);
        t->compute_marking_to_cover(u, cover);
        EXPECT_EQ(std::vector<place*>(cover.begin(), cover.end()), rest) << "round " << round;
      }
    }
  }
}

TEST(NodeQueries, SortArcArraysByNumber) {
  fixture f;
  place *p1 = f.p("p1"), *p2 = f.p("p2"), *p3 = f.p("p3");
  transition *t1 = f.t("t1"), *t2 = f.t("t2");
  pt_arc(p3, t1);
  pt_arc(p1, t1);
  pt_arc(p2, t1);
  tp_arc(t2, p1);
  tp_arc(t1, p1);
  t1->sort_preset();
  p1->sort_preset();
  EXPECT_EQ(t1->preset[0], p1);
  EXPECT_EQ(t1->preset[1], p2);
  EXPECT_EQ(t1->preset[2], p3);
  EXPECT_EQ(p1->preset[0], t1);
  EXPECT_EQ(p1->preset[1], t2);
  p2->sort_postset();  // a one-element and an empty array stay as they are
  p2->sort_preset();
  EXPECT_EQ(p2->postset[0], t1);
}
