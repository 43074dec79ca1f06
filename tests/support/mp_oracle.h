// Test oracle for merged processes: a merged process as plain numbers, and the final markings of
// its configurations found by brute force. It reads only the mp-events' presets and postsets
// (producers and consumers are derived from those, not taken from the nodes) and shares no code
// with the library. Everything it hands out is a plain value owned by the caller.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "support/pep_oracle.h"

// Conditions and events indexed from 0 (number minus one); places and transitions by number.
struct plain_mp {
  struct condition_info {
    unsigned place = 0, depth = 0, tokens = 0;
  };
  struct event_info {
    unsigned transition = 0;
    bool cutoff = false;
    std::vector<unsigned> pre, post;  // condition indices, in array order
  };
  std::vector<condition_info> conditions;
  std::vector<event_info> events;
};

template <class MP>
plain_mp plain_mp_of(const MP& mp) {
  plain_mp d;
  for (auto* c : mp.places) d.conditions.push_back({c->label ? c->label->number : 0, c->depth, c->tokens});
  for (auto* e : mp.transitions) {
    plain_mp::event_info x;
    x.transition = e->label ? e->label->number : 0;
    x.cutoff = e->is_cutoff();
    for (auto* c : e->preset) x.pre.push_back(c->number - 1);
    for (auto* c : e->postset) x.post.push_back(c->number - 1);
    d.events.push_back(x);
  }
  return d;
}

// The configurations: sets of mp-events without cut-offs that are causally closed (every
// consumed condition carries initial tokens or is produced by a member), conflict-free (no
// condition consumed twice), acyclic (no cycle of members through produced and consumed
// conditions) and without gaps (a produced condition of a place needs that place's condition of
// the next smaller depth to carry tokens or be produced). Found by growing sets one event at a
// time from the empty one.
struct mp_configurations {
  // Per configuration: the place numbers of its final marking, sorted, a place repeated per token.
  std::set<std::vector<unsigned>> markings;
  // The configurations themselves, each as its event indices, ascending.
  std::set<std::vector<unsigned>> members;
  std::size_t count = 0;  // configurations found
  bool complete = true;   // false when max_sets stopped the search
};
mp_configurations mp_enumerate_configurations(const plain_mp& mp, std::size_t max_sets = 200000);

// The markings by place names, as oracle_reachable gives them for the net in the same numbering.
std::set<std::vector<std::string>> mp_marking_names(const mp_configurations& c, const oracle_net& net);
