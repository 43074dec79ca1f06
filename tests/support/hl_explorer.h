// Test oracle for high-level nets: an explicit-state explorer of the colour markings reachable
// in a strictly safe net (at most one token per place), firing transitions by the net's own arc
// expressions and guards, and the colour markings a finished high-level prefix represents. It
// shares no code with the unfolder. Everything it hands out is a plain value owned by the caller.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "unfold/hl_prefix.h"

// A colour marking: "place=token" for every marked place, in place order.
typedef std::vector<std::string> hl_marking;

struct hl_space {
  std::set<hl_marking> markings;
  bool safe = true;      // false when some firing would put a second token on a place
  bool complete = true;  // false when more than max_states markings turned up
};

// A transition is enabled when every preset place holds a token and the guard accepts the
// binding of those tokens (in preset order); it takes them and puts the value of each output
// arc's expression on its place.
hl_space hl_explore(const HLNet& net, std::size_t max_states = 10000);

// The colour markings of the cuts reached from the initial conditions by events that are no
// cut-offs (a prefix whose virtual initial event is gone).
std::set<hl_marking> hl_cutoff_free_markings(const HLPrefix& p);

// Every cut-off has no postset conditions, lies in no other event's past, and corresponds to the
// empty configuration or to a non-cut-off event whose local configuration reaches the same
// colour marking and is not larger: strictly inside for order 0, not more events otherwise.
::testing::AssertionResult hl_cutoffs_have_smaller_correspondents(const HLPrefix& p, unsigned order);
