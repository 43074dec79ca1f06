/*
 * Tests for the nodes of a prefix: conditions, events, the correspondent mark that makes an event
 * a cut-off, and the label and predecessor orders over them, for the plain kinds and the generic
 * STG and high-level kinds. A condition built with a producer event has that event as its one
 * preset item; the condition counts as post-cut-off once its producer's mark is set. The mark
 * stores one of three codes, one event pointer, or a holder event whose preset lists several
 * events. Copies of a mark get a holder of their own, and dropping a mark deletes only that
 * holder.
 */
#include "unfold/prefix_nodes.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/pn_tokens.h"

namespace {

// Every test names the correspondent type of an event through this short alias.
typedef event::CorrespondingConfiguration mark;

// Builds dot options with only the four name and number switches set; all other fields keep their
// defaults.
dot_options flags(bool place_names, bool condition_numbers, bool transition_names, bool event_numbers) {
  dot_options o;
  o.place_names = place_names;
  o.condition_numbers = condition_numbers;
  o.transition_names = transition_names;
  o.event_numbers = event_numbers;
  return o;
}

// Joins the names of the mark's events with commas, in the order get_events gives them; a mark
// with no events yields "".
std::string listed(const mark& m) {
  dyn_arr<event*> es;
  m.get_events(es);
  std::string s;
  for (event* e : es) s += (s.empty() ? "" : ",") + e->get_name();
  return s;
}

}  // namespace

TEST(Condition, NameLabelMarkingAndProducer) {
  place p("req", 4, 0, 0);
  transition t("O.ack", 2, 0, 0);
  event e(5, &t);
  condition c(12, &p);
  EXPECT_EQ(c.get_name(), "c12");
  EXPECT_EQ(c.get_label(), &p);
  // With both switches on, the number and the place name are joined by the escaped "\\n" that dot
  // reads as a line break; with neither on, the label is empty.
  EXPECT_EQ(c.get_dot_label(flags(true, true, false, false)), "c12\\nreq");
  EXPECT_EQ(c.get_dot_label(flags(true, false, false, false)), "req");
  EXPECT_EQ(c.get_dot_label(flags(false, true, false, false)), "c12");
  EXPECT_EQ(c.get_dot_label(flags(false, false, false, false)), "");
  EXPECT_EQ(c.get_dot_fontcolor(dot_options()), "black");
  EXPECT_EQ(c.get_dot_peripheries(dot_options()), 1u);
  EXPECT_EQ(c.get_color(), &PNToken::dot);

  // An initial condition is marked with one token and has no preset.
  EXPECT_EQ(c.get_init_marking(), 1u);
  EXPECT_EQ(c.get_dot_marking(dot_options()), "*");
  EXPECT_EQ(c.preset_numit(), 0u);
  EXPECT_TRUE(c.preset_items().empty());
  EXPECT_FALSE(c.is_post_cutoff());
  EXPECT_FALSE(c.is_implicit(false));

  // Passing a producer makes it the condition's only preset item; adding the condition to the
  // producer's postset is done by hand here.
  condition d(13, &p, &e);
  e.postset.append(&d);
  EXPECT_EQ(d.get_init_marking(), 0u);
  EXPECT_EQ(d.get_dot_marking(dot_options()), "");
  EXPECT_EQ(d.preset_numit(), 1u);
  EXPECT_EQ(d.preset_items()[0], &e);
  EXPECT_FALSE(d.is_post_cutoff());
  // Setting any code on the producer's mark makes its output conditions post-cut-off, while the
  // producer itself is not.
  e.correspondent.set_code(mark::UNRECORDED);
  EXPECT_TRUE(d.is_post_cutoff());
  EXPECT_FALSE(e.is_post_cutoff());
  // Clears the mark before the locals go out of scope.
  e.correspondent.reset();
}

TEST(Event, NameLabelArraysAndPeripheries) {
  place a("a", 1, 0, 0), b("b", 2, 0, 0), c("c", 3, 0, 0);
  transition t("I.req", 7, 0, 0);
  pt_arc(&a, &t);
  pt_arc(&b, &t);
  tp_arc(&t, &c);
  event e(3, &t);
  // The constructor reserves room for the transition's two input arcs and one output arc but adds
  // no items.
  EXPECT_GE(e.preset.capacity(), 2u);
  EXPECT_GE(e.postset.capacity(), 1u);
  EXPECT_EQ(e.preset_numit(), 0u);
  EXPECT_EQ(e.postset_numit(), 0u);
  EXPECT_EQ(e.lc_size, 0u);
  EXPECT_EQ(e.correspondent.word(), 0u);
  EXPECT_EQ(e.get_name(), "e3");
  EXPECT_EQ(e.get_init_marking(), 0u);
  EXPECT_EQ(e.get_dot_fontcolor(dot_options()), "green3");
  // The event label drops the "I." part of the transition name, so "I.req" shows as "req".
  EXPECT_EQ(e.get_dot_label(flags(false, false, true, true)), "e3\\nreq");
  EXPECT_EQ(e.get_dot_label(flags(false, false, true, false)), "req");
  EXPECT_EQ(e.get_dot_label(flags(false, false, false, true)), "e3");
  dot_options numbers;
  numbers.transition_numbers = true;
  numbers.event_numbers = true;
  // With transition numbers on, the label shows T followed by the transition number, here T7.
  EXPECT_EQ(e.get_dot_label(numbers), "e3\\nT7");

  // Marks 1, 2 and an event make a cut-off, drawn with two peripheries.
  EXPECT_FALSE(e.is_cutoff());
  EXPECT_EQ(e.get_dot_peripheries(dot_options()), 1u);
  event other(4, &t);
  // k = 0 sets EMPTY, k = 1 sets UNRECORDED, and k = 2 sets a plain event pointer; each of the
  // three counts as a cut-off.
  for (int k = 0; k < 3; ++k) {
    if (k == 2)
      e.correspondent.set_event(&other);
    else
      e.correspondent.set_code(k == 0 ? mark::EMPTY : mark::UNRECORDED);
    EXPECT_TRUE(e.is_cutoff()) << k;
    EXPECT_EQ(e.get_dot_peripheries(dot_options()), 2u) << k;
  }
  EXPECT_EQ(e.correspondent.get_event(), &other);
  // A single event is kept directly in the mark, so there is no holder.
  EXPECT_EQ(e.correspondent.holder(), nullptr);
  e.adjust_parameters();

  // An event without a transition (a holder, the virtual initial event).
  event v(1, nullptr);
  EXPECT_EQ(v.get_label(), nullptr);
  // Without a transition, the label has only the event number, even when transition numbers are
  // requested.
  EXPECT_EQ(v.get_dot_label(numbers), "e1");
  EXPECT_EQ(v.get_dot_fontcolor(dot_options()), "black");
}

TEST(CorrespondingConfiguration, AssignResetAndCopy) {
  transition t("t", 1, 0, 0);
  event e1(1, &t), e2(2, &t), e3(3, &t);
  dyn_arr<event*> none, one, three;
  one.append(&e2);
  three.append(&e3);
  three.append(&e1);
  three.append(&e2);

  mark m;
  // An empty list becomes the EMPTY code; a list of one becomes a direct pointer to that event.
  m.assign(none);
  EXPECT_EQ(m.word(), uintptr_t(mark::EMPTY));
  m.assign(one);
  EXPECT_EQ(m.get_event(), &e2);
  EXPECT_EQ(m.holder(), nullptr);
  EXPECT_EQ(listed(m), "e2");
  // Three events need a holder: an unlabelled event numbered 0xFFFFFFFF whose preset keeps the
  // list in the given order (e3, e1, e2).
  m.assign(three);
  ASSERT_NE(m.holder(), nullptr);
  EXPECT_EQ(m.holder()->number, 0xFFFFFFFFu);
  EXPECT_EQ(m.holder()->label, nullptr);
  EXPECT_EQ(m.holder()->postset_numit(), 0u);
  EXPECT_EQ(m.holder()->preset_numit(), 3u);
  EXPECT_EQ(listed(m), "e3,e1,e2");
  EXPECT_NE(dynamic_cast<event*>(m.holder()), nullptr);

  // A copy owns a holder of its own with the same list.
  mark copy;
  // Copying builds a new holder, so the two marks can later be reset or deleted independently.
  copy = m;
  ASSERT_NE(copy.holder(), nullptr);
  EXPECT_NE(copy.holder(), m.holder());
  EXPECT_EQ(listed(copy), "e3,e1,e2");
  mark& same = copy;
  copy = same;  // assignment to itself
  EXPECT_EQ(listed(copy), "e3,e1,e2");
  // Replacing or dropping a holder deletes it, never the listed events.
  m.assign(three);
  m.reset();
  EXPECT_EQ(m.word(), 0u);
  EXPECT_EQ(listed(m), "");
  EXPECT_EQ(e1.get_name(), "e1");

  // Each of the three codes is copied as the same plain word, with no holder.
  for (uintptr_t code : {uintptr_t(mark::NONE), uintptr_t(mark::EMPTY), uintptr_t(mark::UNRECORDED)}) {
    mark a, b;
    a.set_code(code);
    b = a;
    EXPECT_EQ(b.word(), code);
  }
  mark plain, c;
  plain.set_event(&e3);
  c = plain;
  EXPECT_EQ(c.get_event(), &e3);

  // Dropping a mark never reads the event it points to, which may be gone already.
  mark dangling;
  {
    event gone(8, &t);
    dangling.set_event(&gone);
  }
  // The pointer to the destroyed event is only cleared, never followed.
  dangling.reset();
  EXPECT_EQ(dangling.word(), 0u);

  // An event deleted with a holder in its mark deletes the holder (the leak check sees it).
  std::unique_ptr<event> owner(new event(9, &t));
  owner->correspondent.assign(three);
  owner.reset();
}

TEST(PrefixNodes, LabelOrdersAndNewestPredecessor) {
  transition t1("a", 1, 0, 0), t2("b", 2, 0, 0);
  place p("p", 1, 0, 0);
  event x(10, &t2), y(11, &t1), z(12, &t2);
  // Labels compare by transition: y's transition t1 (number 1) comes before x's t2 (number 2), and
  // x and z share t2, so they are equal.
  EXPECT_TRUE(cmp_labels<event>::less(&y, &x));
  EXPECT_FALSE(cmp_labels<event>::less(&x, &z));
  EXPECT_TRUE(cmp_labels<event>::eq(&x, &z));
  condition cx(1, &p), cy(2, &p);
  EXPECT_TRUE(cmp_labels<condition>::eq(&cx, &cy));

  // Newest predecessors: f's conditions come from e5 and e2, g's from e3, h's from none.
  event e2(2, &t1), e3(3, &t1), e5(5, &t1);
  condition c5(1, &p, &e5), c2(2, &p, &e2), c3(3, &p, &e3), init(4, &p);
  event f(20, &t1), g(21, &t1), h(22, &t1);
  f.preset.append(&c5);
  f.preset.append(&init);
  f.preset.append(&c2);
  g.preset.append(&c3);
  h.preset.append(&init);
  // Events are ordered by their newest producer: f's is e5, g's is e3, and h has none, so h < g <
  // f, and no event is less than itself.
  typedef cmp_ev_predcessors<event> newest;
  EXPECT_TRUE(newest::less(&g, &f));
  EXPECT_FALSE(newest::less(&f, &g));
  EXPECT_FALSE(newest::less(&f, &f));
  EXPECT_TRUE(newest::less(&h, &g));
  EXPECT_FALSE(newest::less(&h, &h));
  dyn_arr<event*> slice;
  slice.append(&f);
  slice.append(&h);
  slice.append(&g);
  // Sorting with this comparator puts h, g, f in that order, whatever order they were added in.
  slice.sort<newest>();
  EXPECT_EQ(slice[0], &h);
  EXPECT_EQ(slice[1], &g);
  EXPECT_EQ(slice[2], &f);
}

namespace {
// The generic kinds, over the low-level node classes.
typedef stg_condition_of<transition> s_condition;
typedef stg_event_of<transition> s_event;
typedef hl_condition_of<place, transition> h_condition;
typedef hl_event_of<place, transition> h_event;

using test_tokens::num;
}  // namespace

TEST(PrefixNodes, GenericKindsInstantiate) {
  place p("p", 1, 0, 0);
  transition t("t", 1, 0, 0);
  s_event se(1, &t);
  s_condition sc(1, &p, &se);
  EXPECT_EQ(sc.preset_items()[0], &se);
  dyn_arr<s_event*> two;
  two.append(&se);
  two.append(&se);
  // Two entries need a holder, and the holder is allocated as the same generic event kind.
  se.correspondent.assign(two);
  EXPECT_NE(dynamic_cast<s_event*>(se.correspondent.holder()), nullptr);
  se.correspondent.reset();
}

TEST(PrefixNodes, HighLevelLabelsCompareColours) {
  place p1("p1", 1, 0, 0), p2("p2", 2, 0, 0);
  transition t1("t1", 1, 0, 0), t2("t2", 2, 0, 0);
  h_condition a(1, &p1, nullptr, num(3)), b(2, &p1, nullptr, num(5)), a2(3, &p1, nullptr, num(3));
  h_condition q(4, &p2, nullptr, num(1));
  EXPECT_EQ(a.get_color()->value.number, 3);
  // On the same place, conditions compare by colour value, so 3 < 5.
  EXPECT_TRUE(a.cmp_labels_less(&b));
  EXPECT_FALSE(b.cmp_labels_less(&a));
  EXPECT_TRUE(a.cmp_labels_eq(&a2));
  EXPECT_FALSE(a.cmp_labels_eq(&b));
  EXPECT_TRUE(b.cmp_labels_less(&q));  // place number first
  EXPECT_FALSE(q.cmp_labels_less(&a));

  // Events compare by transition number first, then by preset size, then by the colours of their
  // presets position by position. For example, g (t1, colour 5) is less than k (t2), and less than
  // s, whose preset has two items.
  h_event e(1, &t1), f(2, &t1), g(3, &t1), k(4, &t2), s(5, &t1);
  e.preset.append(&a);
  f.preset.append(&a2);
  g.preset.append(&b);
  k.preset.append(&a);
  s.preset.append(&a);
  s.preset.append(&q);
  EXPECT_TRUE(e.cmp_labels_eq(&e));
  EXPECT_FALSE(e.cmp_labels_less(&e));
  EXPECT_TRUE(e.cmp_labels_eq(&f));  // equal colours position by position
  EXPECT_FALSE(e.cmp_labels_less(&f));
  EXPECT_FALSE(f.cmp_labels_less(&e));
  EXPECT_TRUE(e.cmp_labels_less(&g));
  EXPECT_FALSE(g.cmp_labels_less(&e));
  EXPECT_FALSE(e.cmp_labels_eq(&g));
  EXPECT_TRUE(g.cmp_labels_less(&k));  // transition number first
  EXPECT_FALSE(e.cmp_labels_eq(&k));
  EXPECT_TRUE(g.cmp_labels_less(&s));  // then the preset size
  EXPECT_FALSE(e.cmp_labels_eq(&s));
}
