// Test oracle for LTL nets: an explicit-state search of a safe net with a built-in Buechi monitor
// for the two violations the LTL unfolder looks for, and a check that a reported trace is one.
// Roles come from the name prefixes alone ("_I:", "_L:", "_B:" on transitions after a two-byte
// kind prefix "I.", "O.", "d.", "i."; "_A:", "_B:", "_V:" on places). It shares no code with the
// library; it works on the net as the PEP oracle holds it, and hands out plain values.
//
// The violations:
// - an accepting loop: a cycle of markings, reachable from the initial one, that fires an
//   I-transition; L-transitions take no part;
// - a livelock: at a reachable marking M an L-transition t is enabled and accepted (some accepting
//   Buechi state reachable from the state t consumes lies on a cycle, following the Buechi
//   transitions enabled at M with t's output places and every Buechi place marked); t then takes
//   its preset and every visible place of M and marks nothing, and from there a cycle of markings
//   is reachable (without L-transitions).
#pragma once

#include <string>
#include <vector>

#include "support/pep_oracle.h"

struct ltl_oracle_verdict {
  bool accepting_loop = false;
  bool livelock = false;
  bool safe = true;  // false: a marking with two tokens on a place was met; the rest is void
  bool violation() const { return accepting_loop || livelock; }
};

ltl_oracle_verdict ltl_oracle_check(const oracle_net& net, std::size_t max_states = 20000);

// Whether firing `prefix` from the initial marking (an L-transition in it fired as above, and
// accepted there) and then `loop` (non-empty, no L-transition) returns to the marking after
// `prefix`, with an I-transition in the loop or an L-transition in the prefix. Names pick the
// first transition of that name.
bool ltl_oracle_is_violation(const oracle_net& net, const std::vector<std::string>& prefix,
                             const std::vector<std::string>& loop);

// The names of a comma-separated list ("" is the empty list).
std::vector<std::string> ltl_oracle_split(const std::string& text);
