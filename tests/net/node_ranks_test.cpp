#include "net/node_ranks.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/ll_net_builder.h"

namespace {

std::vector<unsigned> as_vector(const dyn_arr<unsigned> &a) { return std::vector<unsigned>(a.begin(), a.end()); }

}  // namespace

// p1 (marked) -t1-> p2 and q; t2 needs p1 and p2; t3 consumes t2's output and produces q again;
// t0 has no input and is the only producer of r.
TEST(NodeRanks, LayersFromTheInitialMarking) {
  LLNet net;
  place *p1 = add_ll_place(net, "p1", 1), *p2 = add_ll_place(net, "p2"), *p3 = add_ll_place(net, "p3");
  place *q = add_ll_place(net, "q"), *r = add_ll_place(net, "r");
  add_ll_transition(net, "t1", {p1}, {p2, q});
  add_ll_transition(net, "t2", {p1, p2}, {p3});  // inputs of ranks 1 and 3
  add_ll_transition(net, "t3", {p3}, {q});       // rank 6; q already has rank 3 through t1
  add_ll_transition(net, "t0", {}, {r});         // never examined
  add_ll_transition(net, "t4", {r, p1}, {});     // needs r, which is never marked
  dyn_arr<unsigned> pr, tr;
  for (unsigned i = 0; i < 9; ++i) pr.append(77);  // old contents are discarded
  net.compute_node_ranks(pr, tr);
  EXPECT_EQ(as_vector(pr), (std::vector<unsigned>{1, 3, 5, 3, 0}));
  EXPECT_EQ(as_vector(tr), (std::vector<unsigned>{2, 4, 6, 0, 0}));
}

TEST(NodeRanks, NothingMarkedNothingReached) {
  LLNet net;
  place *a = add_ll_place(net, "a"), *b = add_ll_place(net, "b");
  add_ll_transition(net, "t", {a}, {b});
  add_ll_transition(net, "u", {}, {a});
  dyn_arr<unsigned> pr, tr;
  net.compute_node_ranks(pr, tr);
  EXPECT_EQ(as_vector(pr), (std::vector<unsigned>{0, 0}));
  EXPECT_EQ(as_vector(tr), (std::vector<unsigned>{0, 0}));

  LLNet empty;
  empty.compute_node_ranks(pr, tr);
  EXPECT_TRUE(pr.empty());
  EXPECT_TRUE(tr.empty());
}
