// The smallest cycle for hand-made merged processes: p1 (marked) -t1-> p2 -t2-> p1, and an
// empty low-level merged process over it with its builder. The fixture owns net and nodes.
#pragma once

#include "mproc/merged_process.h"
#include "net/ll_net_builder.h"
#include "support/mp_builder.h"

struct two_place_mp {
  LLNet net;
  place* p1 = add_ll_place(net, "p1", 1);
  place* p2 = add_ll_place(net, "p2");
  transition* t1 = add_ll_transition(net, "t1", {p1}, {p2});
  transition* t2 = add_ll_transition(net, "t2", {p2}, {p1});
  ll_merged_process mp{&net};
  mp_builder<ll_merged_process> b{mp};
};
