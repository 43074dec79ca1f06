// emptyness_checker: the nested depth-first search on the small Buechi automaton of an LTL net.
// From a start state it follows only the transitions marked enabled and tells whether an
// accepting state reachable from the start lies on a cycle. It refers to the automaton, which the
// net owns, and owns only its scratch arrays.
#pragma once

#include <vector>

#include "core/bit_array.h"
#include "unfold/ltl/ltl_net.h"

class emptyness_checker {
 public:
  const buechi_automaton* net_automaton;
  std::vector<unsigned> stack;
  std::vector<unsigned> seeds;  // accepting states, in the order the first search leaves them
  BitArray_templ<unsigned> visited;
  BitArray_templ<unsigned> enabled;  // per automaton transition; the caller fills it

  explicit emptyness_checker(const buechi_automaton* a)
      : net_automaton(a), visited(unsigned(a->outgoing.size())), enabled(unsigned(a->target.size())) {}

  bool check(unsigned start) {
    const buechi_automaton& a = *net_automaton;
    seeds.clear();
    stack.clear();
    visited.clear();
    if (start >= a.outgoing.size()) return false;
    stack.push_back(start);
    while (!stack.empty()) {
      unsigned s = stack.back(), next = buechi_automaton::no_target;
      for (unsigned t : a.outgoing[s])
        if (followed(t) && !visited.test(a.target[t])) {
          next = a.target[t];
          break;
        }
      if (next != buechi_automaton::no_target) {
        visited.set(next);
        stack.push_back(next);
        continue;
      }
      stack.pop_back();
      if (a.accepting.test(s)) seeds.push_back(s);
    }
    visited.clear();
    for (unsigned d : seeds) {
      stack.push_back(d);
      while (!stack.empty()) {
        unsigned s = stack.back(), next = buechi_automaton::no_target;
        for (unsigned t : a.outgoing[s]) {
          if (!followed(t)) continue;
          if (a.target[t] == d) return true;
          if (!visited.test(a.target[t])) {
            next = a.target[t];
            break;
          }
        }
        if (next == buechi_automaton::no_target) {
          stack.pop_back();
          continue;
        }
        visited.set(next);
        stack.push_back(next);
      }
    }
    return false;
  }

 private:
  // Enabled, and with a target: a transition that marks no Buechi place is never followed.
  bool followed(unsigned t) const {
    return enabled.test(t) && net_automaton->target[t] != buechi_automaton::no_target;
  }
};
