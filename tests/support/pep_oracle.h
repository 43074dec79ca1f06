// Test oracle for nets: a reader of low-level PEP net files and an explicit-state explorer of the
// markings reachable in them. It shares no code with the library it checks. Everything it hands
// out is a plain value owned by the caller; a state space keeps its own copy of the net.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A place/transition net as read from a file. Nodes keep file order and are indexed from 0;
// file ids are forgotten. Presets and postsets list place indices in the order of the arcs.
struct oracle_net {
  std::vector<std::string> place_names;
  std::vector<unsigned> initial_tokens;  // "M" count of each place (0 when absent)
  std::vector<unsigned> current_tokens;  // "m" count of each place (0 when absent)
  std::vector<int> entry_exit;           // 0 entry ("e"), 1 ordinary, 2 exit ("x")
  std::vector<std::string> transition_names;
  std::vector<std::vector<unsigned>> preset;   // per transition: places it consumes from
  std::vector<std::vector<unsigned>> postset;  // per transition: places it produces on
};

// Outcome of reading. Messages are "<kind>[: detail] (line N)", with the kind named after the
// reader's diagnostic (invalid_char, unexpected_eof, no_place_id, TParc_duplicate, ...). After an
// error the net holds what was read before it.
struct oracle_read_result {
  bool ok = false;
  std::string error;  // empty when ok
  std::vector<std::string> warnings;
  oracle_net net;
};

// Reads the text of a PEP file in low-level mode (net type "PTNet" or "PetriBox").
oracle_read_result oracle_read_pep_text(const std::string& text);
// Reads a file; one that cannot be opened gives the error "cannot_open_file_inp: <path>".
oracle_read_result oracle_read_pep_file(const std::string& path);

// Token count per place index.
using oracle_marking = std::vector<std::uint64_t>;

constexpr std::size_t oracle_none = static_cast<std::size_t>(-1);

// The markings reachable from the initial marking ("M" counts), found breadth-first: state 0 is
// the initial marking and every state's trace from it is a shortest one.
struct oracle_space {
  oracle_net net;
  std::vector<oracle_marking> markings;  // the stored states
  std::vector<std::size_t> parent;       // state each one was first reached from (oracle_none for 0)
  std::vector<unsigned> via;             // transition fired from the parent (0 for state 0)
  // False when a new marking turned up after max_states were stored: then the sets below hold
  // only what was seen (every stored state is still fully expanded).
  bool complete = true;
  // False when some marking met (the initial one, or one produced by a firing even if it was not
  // stored) has 2 or more tokens on a place; unsafe_trace then leads to the first such marking.
  bool safe = true;
  std::vector<std::string> unsafe_trace;
  std::vector<std::size_t> deadlocks;  // stored states in which no transition is enabled
  std::vector<bool> place_marked;      // per place: it holds a token in some marking met
  std::vector<bool> fired;             // per transition: enabled in some stored state
  // With signals (below): per stored state the signal values, and per transition the values its
  // signal had where it was enabled (bit 0: at 0, bit 1: at 1; 0 for a transition of no signal).
  std::vector<std::vector<unsigned>> codes;
  std::vector<unsigned> enabled_at;
};

oracle_space oracle_explore(const oracle_net& net, std::size_t max_states = 100000);

// Two-valued signals carried along with the markings, as in a signal transition graph: per
// transition the signal whose value it flips (oracle_none for none), and every signal's value at
// the start. A state is then a marking with the signal values: one marking may be stored once
// per code it is reached with.
struct oracle_signals {
  std::vector<std::size_t> flips;
  std::vector<unsigned> initial;
};
oracle_space oracle_explore(const oracle_net& net, const oracle_signals& signals, std::size_t max_states = 100000);

// The marked places of a marking by name, sorted (std::string order), a name repeated once per
// token.
std::vector<std::string> oracle_marking_names(const oracle_net& net, const oracle_marking& m);
// Every stored marking, and the deadlocks, in that form.
std::set<std::vector<std::string>> oracle_reachable(const oracle_space& sp);
std::set<std::vector<std::string>> oracle_deadlocks(const oracle_space& sp);
// Names of the places marked in some marking met, and of the transitions that can fire.
std::set<std::string> oracle_marked_places(const oracle_space& sp);
std::set<std::string> oracle_fireable(const oracle_space& sp);

// The stored state with exactly these marked places (a name repeated per token, any order), or
// oracle_none; also oracle_none when a name is unknown or names more than one place.
std::size_t oracle_find(const oracle_space& sp, const std::vector<std::string>& marked);
// Names of the transitions fired from the initial marking to a stored state (none for a state
// that is not stored).
std::vector<std::string> oracle_trace(const oracle_space& sp, std::size_t state);
// The same to the state oracle_find gives, or nothing when it is not stored.
std::optional<std::vector<std::string>> oracle_trace_to(const oracle_space& sp,
                                                        const std::vector<std::string>& marked);
// The names joined by single blanks.
std::string oracle_trace_text(const std::vector<std::string>& trace);

// Fires the named transitions one after another from the initial marking; at each step the first
// enabled transition of that name is taken. Returns the marking reached, or nothing when a name
// is unknown or not enabled at its step. Checks traces that other tools report.
std::optional<oracle_marking> oracle_replay(const oracle_net& net,
                                            const std::vector<std::string>& trace);
