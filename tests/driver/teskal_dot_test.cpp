/*
 * Tests the DOT side of the library interface. Conditions and events made through
 * TESKAL_new_condition and TESKAL_new_event come back with their numbers, labels and reserved arc
 * room. TESKAL_write_dot labels nodes by seven flags taken in a fixed order, keeps implicit places
 * only under the last flag, and an output file that cannot be opened leaves error level 2.
 */
#include <gtest/gtest.h>

#include "net/dot_check.h"
#include "net/ll_net_builder.h"
#include "support/proc.h"
#include "teskal.h"
#include "unfold/small_prefix.h"

TEST(TeskalDot, PrefixNodesFromTheInterface) {
  LLNet net;
  place* a = add_ll_place(net, "a", 1);
  place* b = add_ll_place(net, "b");
  transition* t = add_ll_transition(net, "go", {a}, {b});

  void* c = TESKAL_new_condition(3, a, 5);
  // The handle is cast back to abstract_object first, then down through pro_node to condition.
  condition* cond = static_cast<condition*>(static_cast<pro_node*>(static_cast<abstract_object*>(c)));
  EXPECT_EQ(cond->number, 3u);
  EXPECT_EQ(cond->label, a);
  EXPECT_EQ(cond->postset_numit(), 0u);
  // The third argument only reserves room: the postset stays empty with a capacity of at least 5.
  EXPECT_GE(cond->postset.capacity(), 5u);
  EXPECT_EQ(TESKAL_get_condition_preset(c), nullptr);

  void* e = TESKAL_new_event(4, t, 7, 9);
  event* ev = static_cast<event*>(static_cast<pro_node*>(static_cast<abstract_object*>(e)));
  EXPECT_EQ(ev->number, 4u);
  EXPECT_EQ(ev->label, t);
  EXPECT_EQ(ev->preset_numit(), 0u);
  EXPECT_EQ(ev->postset_numit(), 0u);
  EXPECT_GE(ev->preset.capacity(), 7u);
  EXPECT_GE(ev->postset.capacity(), 9u);
  EXPECT_EQ(ev->lc_size, 0u);
  EXPECT_FALSE(ev->is_cutoff());

  // This condition has ev as its producer, so TESKAL_get_condition_preset gives back e, the handle
  // TESKAL_new_event returned.
  condition produced(5, b, ev);
  EXPECT_EQ(TESKAL_get_condition_preset(&produced), e);
  TESKAL_free_memory(c);
  TESKAL_free_memory(e);
}

TEST(TeskalDot, FlagsAreTakenInInterfaceOrder) {
  // A prefix c1 -> e1 -> c2 of the net a -> go -> b.
  LLNet net;
  place* a = add_ll_place(net, "a", 1);
  place* b = add_ll_place(net, "b");
  transition* t = add_ll_transition(net, "go", {a}, {b});
  small_prefix prefix;
  condition* c1 = new condition(1, a);
  condition* c2 = new condition(2, b);
  prefix.add(c1);
  prefix.add(c2);
  prefix.add(new event(1, t), {c1}, {c2});

  temp_dir dir;
  std::string file = dir.file("p.dot");
  // The labels of t1, p1 and p2 when only flag `only` of the seven is set.
  auto labels = [&](int only) {
    // The argument selects the single flag that is set; -1 leaves all seven false.
    bool f[7] = {};
    if (only >= 0) f[only] = true;
    TESKAL_write_dot(&prefix, file.c_str(), f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    EXPECT_TRUE(dot_accepts(file));
    std::string s = dir.read("p.dot"), out;
    for (const char* node : {"t1", "p1", "p2"}) {
      // 13 is 2 for the newline and tab, plus 2 for the node name, plus 9 for ` [label="`, so i
      // lands just after the opening quote.
      size_t i = s.find(std::string("\n\t") + node + " [label=\"") + 5 + 8;
      out += s.substr(i, s.find("\", fontcolor", i) - i) + "|";
    }
    return out;
  };
  // In every case p1 shows *, and a flag's text follows it after an escaped newline; the seventh
  // flag changes none of these labels.
  EXPECT_EQ(labels(-1), "|*||");
  EXPECT_EQ(labels(0), "|*\\na|b|");    // place names
  EXPECT_EQ(labels(1), "|*\\nP1|P2|");  // place numbers
  EXPECT_EQ(labels(2), "|*\\nc1|c2|");  // condition numbers, not transition names
  EXPECT_EQ(labels(3), "go|*||");       // transition names
  EXPECT_EQ(labels(4), "T1|*||");       // transition numbers
  EXPECT_EQ(labels(5), "e1|*||");       // event numbers
  EXPECT_EQ(labels(6), "|*||");

  // The last flag keeps implicit places: p is one between two transitions.
  LLNet chain;
  place* m = add_ll_place(chain, "m", 1);
  place* p = add_ll_place(chain, "p");
  add_ll_transition(chain, "u", {m}, {p});
  add_ll_transition(chain, "v", {p}, {});
  TESKAL_write_dot(&chain, file.c_str(), false, false, false, false, false, false, false);
  EXPECT_TRUE(dot_accepts(file));
  EXPECT_EQ(dir.read("p.dot").find("\n\tp2 ["), std::string::npos);
  TESKAL_write_dot(&chain, file.c_str(), false, false, false, false, false, false, true);
  EXPECT_NE(dir.read("p.dot").find("\n\tp2 ["), std::string::npos);

  // The directory does not exist, so the open fails and the child exits with the error level, 2.
  proc_result r = run_in_child([&] {
    TESKAL_write_dot(&chain, dir.file("no/such.dot").c_str(), false, false, false, false, false, false, false);
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 2);
}
