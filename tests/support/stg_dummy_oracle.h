// Test oracle for STGs with dummy transitions. On the explicit state space: the states of the
// STG (marking and signal values after a run that leaves no dummy firing all of whose tokens are
// still unused) and the signals enabled at a marking once dummy firings may be looked through.
// On a finished prefix, read as plain numbers: every configuration of non-cut-off events without
// a maximal dummy event, with the state it reaches and the signals enabled there through dummy
// events. It shares no code with the library; everything it hands out is a plain value.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/pep_oracle.h"
#include "support/prefix_oracle.h"
#include "support/ref_unfolder.h"

// A state: the marked places (indices, ascending) and the value of every signal by index (a
// dummy signal's entry stays 0).
typedef std::pair<std::vector<unsigned>, std::vector<unsigned>> dummy_stg_state;

// The states found by exploring extended states: marking, signal values, and the pending dummy
// firings, each kept as the set of its output places until one of them is consumed. A firing
// drops the pending firings whose places it consumes; a dummy firing becomes pending itself. An
// extended state without pending firings is a state of the STG; one with a pending dummy firing
// that produced nothing can never become one and is not explored further.
struct dummy_stg_space {
  bool safe = true;
  bool complete = true;  // false when more than max_extended extended states turned up
  std::size_t extended = 0;
  std::set<dummy_stg_state> states;
  std::vector<std::string> unsafe_trace;  // to the first marking with two tokens on a place
};
dummy_stg_space dummy_stg_explore(const oracle_net& net, const ref_stg& stg, std::size_t max_extended = 20000);

// The non-dummy signals (indices) of which some transition is enabled after a sequence of dummy
// firings, maybe empty, from the marking; answers are remembered per marking.
class look_through_enabledness {
 public:
  look_through_enabledness(const oracle_net& net, const ref_stg& stg) : net_(net), stg_(stg) {}
  const std::set<unsigned>& at(const std::vector<unsigned>& marked);

 private:
  const oracle_net& net_;
  const ref_stg& stg_;
  std::map<std::vector<unsigned>, std::set<unsigned>> known_;
};

// A configuration of the prefix (event numbers, ascending) with the state it reaches (the
// signal values start at stg.initial_code) and the non-dummy signals it enables: some event e of
// the signal outside it, cut-offs included, whose [e] adds only dummy events besides e and stays
// conflict-free with it.
struct dummy_free_configuration {
  std::vector<unsigned> events;
  dummy_stg_state state;
  std::set<unsigned> enabled;
};
struct prefix_dummy_view {
  bool complete = true;  // false when more than max_configurations were met
  std::vector<dummy_free_configuration> configurations;
  // Set when some cut of a configuration holds two conditions of one place (the prefix is no
  // prefix of a safe net then).
  bool two_conditions_of_a_place = false;
};
// Every configuration of non-cut-off events without a maximal dummy event. Transitions of the
// plain prefix are numbered as stg.transition_signal is indexed (plus one), places likewise.
prefix_dummy_view prefix_dummy_free_configurations(const plain_prefix& prefix, const ref_stg& stg,
                                                   std::size_t max_configurations = 20000);

// Coding conflicts among the states: two states with equal signal values and different markings
// (usc), or with different sets of output and internal signals enabled through dummies (csc).
// Each found conflict names one such pair.
struct coding_conflicts {
  bool usc = false, csc = false;
  dummy_stg_state usc_pair[2], csc_pair[2];
};
coding_conflicts find_coding_conflicts(const std::set<dummy_stg_state>& states, const ref_stg& stg,
                                       look_through_enabledness& enabled);

// "{p q} a=1 b=0" (places by name, non-dummy signals by name), and signal sets as "{a b}".
std::string dummy_state_text(const oracle_net& net, const ref_stg& stg, const dummy_stg_state& s);
std::string signal_set_text(const ref_stg& stg, const std::set<unsigned>& signals);
