// Test oracle for prefixes: a naive unfolder of safe low-level nets and STGs that enumerates
// co-sets explicitly and adds events slice by slice in order of local-configuration size, with
// the library's adequate orders and cut-off rule. It shares no code with the library's unfolder.
// Everything it hands out is a plain value; a prefix keeps its own copy of the net.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/pep_oracle.h"

// The signals of an STG over an oracle_net. Signal kinds: 0 output, 1 internal, 2 input,
// 3 dummy. Signals are indexed as the library numbers them (outputs, internals, inputs, dummies).
struct ref_stg {
  std::vector<std::string> signal_names;
  std::vector<int> signal_kinds;
  std::vector<unsigned> transition_signal;  // per transition of the net: its signal
  std::vector<unsigned> initial_code;       // per signal: its value (0 or 1) at the start
  std::vector<char> transition_sign;        // per transition: '+', '-' or '~' (may be left empty)
};

struct ref_options {
  unsigned order = 3;             // adequate order: 0 inclusion, 1 size, 2 +Parikh, 3 +Foata, 4 (and up) +histories
  unsigned dummy_cutoffs = 0;     // STGs: 0 applies the rule for cut-offs on dummy events
  std::size_t max_events = 5000;  // the unfolding stops (complete false) once this many events exist
};

// The correspondent of a cut-off whose corresponding configuration is empty (the initial state).
constexpr std::size_t ref_empty = oracle_none;

struct ref_condition {
  unsigned place;
  std::size_t producer;  // event index, oracle_none for an initial condition
};

struct ref_event {
  unsigned transition;
  std::vector<std::size_t> preset;   // condition indices, by place
  std::vector<std::size_t> postset;  // by place; empty for a cut-off, whose conditions are never made
  std::vector<std::size_t> local;    // [e]: event indices, ascending, the event itself included
  unsigned size = 0;                 // |[e]|
  oracle_marking marking;            // the marking [e] reaches
  // STGs: the signal values [e] reaches, the initial code flipped once per non-dummy event. (The
  // library's final state holds the flips alone; two states are equal in both forms alike.)
  std::vector<unsigned> code;
  bool cutoff = false;
  // For a cut-off: a smaller non-cut-off event with the same final state, or ref_empty.
  std::size_t correspondent = ref_empty;
};

// A finished prefix. Events are indexed in the order they were found: every event's causal
// predecessors come before it; cut-offs stay where they were found.
struct ref_prefix {
  oracle_net net;
  ref_stg stg;              // no signals for a low-level net
  unsigned order = 3;       // the order used; codes above 4 are taken as 4
  bool dummy_rule = false;  // whether the dummy rule was applied (STG, dummy_cutoffs 0)
  std::vector<ref_condition> conditions;
  std::vector<ref_event> events;
  // False when max_events stopped the unfolding, or when it stopped on unsafety.
  bool complete = true;
  // Set when the library's unfolder would stop on unsafety: a place with two initial tokens, a
  // local configuration putting two tokens on a place, or (orders 3 and 4) two different
  // configurations that the order cannot tell apart. unsafe_place names the place when known.
  bool unsafe = false;
  std::string unsafe_place;
  // Set when the outcome of some slice depends on the order in which its events are met (the
  // dummy rule is not symmetric), so that another unfolder may legally give another prefix.
  bool order_dependent = false;
  // The dummy rule: per event, whether it was kept as no cut-off because a cut-off could hide
  // signals enabled through dummies (see ref_unfold); and the cut-offs that the bound on such
  // events in a local configuration made stand.
  std::vector<bool> kept_in_dummy_cycle;
  std::size_t forced_dummy_cutoffs = 0;
};

// The slices: all events of one local-configuration size are taken together, and the possible
// extensions of their conditions are entered one by one against the stored events of the same
// final state (the initial state stands for the empty configuration). The larger of two in the
// order becomes a cut-off; under orders 0 to 2, and under the dummy rule, events that the order
// or the rule leaves side by side are all stored. The dummy rule, for the event x that the order
// makes a cut-off and its correspondent y: a non-dummy x stays a cut-off when y is no dummy; a
// dummy x when y lies in [x], the rest of [x] outside [y] is dummy, x's postset places are among
// y's when y is a dummy, and no token that the rest leaves in the cut of [x] can reach a signal
// transition without x's postset (past as many such refusals in [x] as the STG has dummy
// transitions, the cut-off stands). Otherwise both events stay non-cut-offs.
//
// Unfolds a low-level net. Places and transitions keep their indices; the transition index is
// the label order of the adequate orders and the place index the order of the place histories,
// so feed nets in the library's numbering (see ref_library_nets.h).
ref_prefix ref_unfold(const oracle_net& net, const ref_options& opt = {});
// Unfolds an STG: final states hold the signal values too, and cut-offs follow the dummy rule
// when dummy_cutoffs is 0.
ref_prefix ref_unfold_stg(const oracle_net& net, const ref_stg& stg, const ref_options& opt = {});

// Prefix size as the library's statistics count it: |B| counts the initial conditions, the
// conditions of non-cut-off events and the postset places of cut-offs; |E| every event, cut-offs
// included, the virtual initial event not.
std::size_t ref_conditions_count(const ref_prefix& p);
std::size_t ref_events_count(const ref_prefix& p);
std::size_t ref_cutoffs_count(const ref_prefix& p);

// (transition name, |[e]|, marked place names sorted as oracle_marking_names gives them, cut-off).
using ref_event_key = std::tuple<std::string, unsigned, std::vector<std::string>, bool>;
std::multiset<ref_event_key> ref_event_keys(const ref_prefix& p);

// Compares two configurations of the prefix (causally closed, conflict-free sets of event
// indices, ascending) in the given order: -1 when a is smaller, 1 when larger, 0 when the order
// does not separate them.
int ref_compare(const ref_prefix& p, const std::vector<std::size_t>& a, const std::vector<std::size_t>& b,
                unsigned order);

// The markings of all configurations without cut-off events (marked place names, as
// oracle_reachable gives them); at most max_cuts cuts are visited.
std::set<std::vector<std::string>> ref_cutoff_free_markings(const ref_prefix& p, std::size_t max_cuts = 100000);

// States of an STG: the marked place names (as oracle_reachable gives them) and the value of
// every signal (dummies stay at their start value).
using ref_stg_state = std::pair<std::vector<std::string>, std::vector<unsigned>>;
// The same of all configurations without cut-off events, the prefix's initial code flipped once
// per non-dummy event.
std::set<ref_stg_state> ref_cutoff_free_states(const ref_prefix& p, std::size_t max_cuts = 100000);
// The explorer's states of the STG: the markings with the signal values, every signal starting
// at its initial code; dummy transitions flip nothing.
oracle_space ref_explore_stg(const oracle_net& net, const ref_stg& stg, std::size_t max_states = 100000);
std::set<ref_stg_state> ref_stg_states(const oracle_space& sp);
// Whether the explored STG (transition_sign filled) is consistent: every signal has a start value
// from which no rising edge ever finds it at 1 and no falling edge at 0; a toggle may fire at
// either value. The start values chosen in ref_explore_stg do not matter.
bool ref_consistent(const oracle_space& sp, const ref_stg& stg);
