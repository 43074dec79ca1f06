#include "net/read_places.h"

#include <gtest/gtest.h>

#include <string>

#include "net/ll_net_builder.h"

namespace {

template <class N>
std::string names(const dyn_arr<N*>& a) {
  std::string s;
  for (N* n : a) s += (s.empty() ? "" : ",") + n->get_name();
  return s;
}

// Every place with its tokens, entry/exit flag and arcs, in array order.
std::string dump_places(const LLNet& net) {
  std::string s;
  for (place* p : net.places)
    s += p->name + " M" + std::to_string(p->initial_marking.size()) + " m" + std::to_string(p->current_marking.size()) +
         " f" + std::to_string(p->entry_exit) + " [" + names(p->preset) + "] [" + names(p->postset) + "]\n";
  return s;
}

// buf (an exit place with two initial tokens and one current one) is produced by t0, consumed by t4 and read by t1, t2,
// t3.
void build_buffer(LLNet& net) {
  place* a = add_ll_place(net, "a", 1);
  place* buf = add_ll_place(net, "buf", 2);
  buf->entry_exit = 2;
  buf->current_marking.append(new PNToken(PNToken::TOK_DOT));
  add_ll_transition(net, "t0", {a}, {buf});
  add_ll_transition(net, "t4", {buf}, {});
  for (const char* r : {"t1", "t2", "t3"}) add_ll_transition(net, r, {buf}, {buf});
  net.sort_nodes();
}

}  // namespace

TEST(ReadPlaces, OnePlacePerReader) {
  LLNet net;
  build_buffer(net);
  net.replicate_read_places();
  EXPECT_EQ(dump_places(net),
            "a M1 m0 f1 [] [t0]\n"
            "buf M2 m1 f2 [t0,t1] [t1,t4]\n"
            "buf__1 M2 m1 f1 [t0,t2] [t2,t4]\n"
            "buf__2 M2 m1 f1 [t0,t3] [t3,t4]\n");
  EXPECT_EQ(names(net.transitions[0]->postset), "buf,buf__1,buf__2");  // t0, rebuilt and sorted
  EXPECT_TRUE(net.pro_net::is_well_formed());
}

TEST(ReadPlaces, FreshNamesSkipExistingOnesAndSingleReadersStay) {
  LLNet net;
  add_ll_place(net, "buf__1");
  place* solo = add_ll_place(net, "solo", 1);
  add_ll_transition(net, "r", {solo}, {solo});
  build_buffer(net);
  net.replicate_read_places();
  EXPECT_EQ(names(net.places), "a,buf,solo,buf__1,buf__2,buf__3");
  EXPECT_EQ(names(net.places[2]->preset), "r");
  EXPECT_EQ(names(net.places[4]->preset), "t0,t2");
  EXPECT_EQ(names(net.places[5]->preset), "t0,t3");
}
