// Scalable families of safe low-level nets for the unfolder's tests and benchmarks: n dining
// philosophers, n independent cycles of four places and a token ring of n cells with a shared lock.
// Each is an outline (names and arcs) that sorted_net_of turns into a low-level net or an STG.
#pragma once

#include <memory>
#include <string>

#include "unfold/small_nets.h"

// The net of the outline with every preset and postset in node order, as the net readers leave a
// net and as the unfolder expects it (an outline lists arcs in any order).
template <class N>
std::unique_ptr<N> sorted_net_of(const net_outline& outline) {
  std::unique_ptr<N> net = net_of<N>(outline);
  net->sort_place_prepostsets();
  net->sort_transition_prepostsets();
  return net;
}

// A ring of n cells. Cell i works on its own (work), takes the shared lock to enter its critical
// section (enter), leaves it (leave), and then waits for the ring's token, which it passes on to
// cell i+1 when it goes back to idle (pass). The token starts at cell 0.
//   idle_i* -work-> ready_i    ready_i lock* -enter-> cs_i    cs_i -leave-> done_i lock
//   done_i tok_i -pass-> idle_i tok_(i+1)
inline net_outline token_ring(unsigned n) {
  net_outline s;
  s.places.push_back({"lock", 1});
  for (unsigned i = 0; i < n; ++i) {
    const std::string me = ix(i);
    s.places.push_back({"tok" + me, i == 0});
    s.places.push_back({"idle" + me, 1});
    s.places.push_back({"ready" + me, 0});
    s.places.push_back({"cs" + me, 0});
    s.places.push_back({"done" + me, 0});
  }
  for (unsigned i = 0; i < n; ++i) {
    const std::string me = ix(i), next = ix((i + 1) % n);
    s.transitions.push_back({"work" + me, {"idle" + me}, {"ready" + me}});
    s.transitions.push_back({"enter" + me, {"ready" + me, "lock"}, {"cs" + me}});
    s.transitions.push_back({"leave" + me, {"cs" + me}, {"done" + me, "lock"}});
    s.transitions.push_back({"pass" + me, {"done" + me, "tok" + me}, {"idle" + me, "tok" + next}});
  }
  return s;
}

// n independent cycles of k places each, the first place of each marked: after the first slice
// every slice holds one event per cycle, each with a newest predecessor of its own.
inline net_outline independent_cycles(unsigned n, unsigned k) {
  net_outline s;
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < k; ++j) s.places.push_back({"c" + ix(i) + "_" + ix(j), j == 0});
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < k; ++j)
      s.transitions.push_back({"t" + ix(i) + "_" + ix(j), {"c" + ix(i) + "_" + ix(j)}, {"c" + ix(i) + "_" + ix((j + 1) % k)}});
  return s;
}
inline net_outline four_place_cycles(unsigned n) { return independent_cycles(n, 4); }

struct net_family {
  std::string name;
  net_outline (*make)(unsigned n);
};

inline net_outline philosophers_left_first(unsigned n) { return philosophers(n, false); }

// The three families, by name.
inline const net_family net_families[] = {
    {"philosophers", philosophers_left_first},
    {"token ring", token_ring},
    {"independent cycles", four_place_cycles},
};
