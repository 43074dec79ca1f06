/*
 * Answers causal queries on a numbered prefix by brute force. The constructor inverts the events'
 * presets and postsets once, giving one producer per condition and a list of consumers. Every
 * query walks these arrays: closure follows the producers of preset conditions to a fixpoint,
 * local_configuration caches that result per event, and the tests for configurations, cuts and
 * co-sets build on it. The two environment queries grow a set of looked-through events and pass it
 * to excluded_for, which collects the competing events.
 */
#include "support/prefix_oracle.h"

#include <algorithm>
#include <iterator>

prefix_oracle::prefix_oracle(plain_prefix p)
    : p_(std::move(p)),
      producer_(p_.conditions.size(), 0),
      consumers_(p_.conditions.size()),
      local_(p_.events.size()),
      known_(p_.events.size(), false) {
  // Slot 0 is skipped, so a producer of 0 always means a condition without a producer.
  for (unsigned e = 1; e < p_.events.size(); ++e) {
    for (unsigned c : p_.events[e].post) producer_[c] = e;
    for (unsigned c : p_.events[e].pre) consumers_[c].push_back(e);
  }
}

event_set prefix_oracle::direct_causes(unsigned e) const {
  event_set s;
  for (unsigned c : p_.events[e].pre)
    if (producer_[c]) s.insert(producer_[c]);
  return s;
}

event_set prefix_oracle::closure(event_set s) const {
  // The starting events go into the worklist too, so the causes of every member are followed, not
  // only those of events added later.
  std::vector<unsigned> todo(s.begin(), s.end());
  while (!todo.empty()) {
    unsigned e = todo.back();
    todo.pop_back();
    for (unsigned c : p_.events[e].pre)
      if (producer_[c] && s.insert(producer_[c]).second) todo.push_back(producer_[c]);
  }
  return s;
}

const event_set& prefix_oracle::local_configuration(unsigned e) const {
  if (!known_[e]) {
    // A const query fills the mutable cache once; the returned reference stays valid because
    // local_ is sized in the constructor and never resized.
    local_[e] = closure({e});
    known_[e] = true;
  }
  return local_[e];
}

bool prefix_oracle::precedes(unsigned a, unsigned b) const { return a != b && local_configuration(b).count(a); }

event_set prefix_oracle::maximal(const event_set& s) const {
  event_set out;
  for (unsigned a : s)
    if (std::none_of(s.begin(), s.end(), [&](unsigned b) { return precedes(a, b); })) out.insert(a);
  return out;
}

event_set prefix_oracle::minimal(const event_set& s) const {
  event_set out;
  for (unsigned a : s)
    if (std::none_of(s.begin(), s.end(), [&](unsigned b) { return precedes(b, a); })) out.insert(a);
  return out;
}

bool prefix_oracle::is_configuration(const event_set& s) const {
  // Besides causal closure, no condition may be consumed twice, since two events on one preset
  // condition are in conflict.
  if (closure(s) != s) return false;
  condition_set consumed;
  for (unsigned e : s)
    for (unsigned c : p_.events[e].pre)
      if (!consumed.insert(c).second) return false;
  return true;
}

condition_set prefix_oracle::cut(const event_set& s) const {
  condition_set out;
  for (unsigned c = 1; c < p_.conditions.size(); ++c) {
    // A condition is in the cut when it is initial or produced inside s, and no event of s
    // consumes it.
    if (producer_[c] && !s.count(producer_[c])) continue;
    if (std::none_of(consumers_[c].begin(), consumers_[c].end(), [&](unsigned h) { return s.count(h); })) out.insert(c);
  }
  return out;
}

bool prefix_oracle::is_coset(const condition_set& s) const {
  event_set history;
  for (unsigned c : s)
    if (producer_[c]) history.insert(producer_[c]);
  history = closure(history);
  if (!is_configuration(history)) return false;
  for (unsigned c : s) {
    if (producer_[c] && !history.count(producer_[c])) return false;
    for (unsigned h : consumers_[c])
      if (history.count(h)) return false;
  }
  return true;
}

prefix_oracle::environment prefix_oracle::excluded_for(unsigned e, const event_set& through, event_set required) const {
  environment env;
  env.required = std::move(required);
  // A cut-off e is not excluded itself; every other non-cut-off consumer of a preset condition of
  // e or of a looked-through event competes with it.
  if (!p_.events[e].cutoff) env.excluded.insert(e);
  event_set looked = through;
  looked.insert(e);
  for (unsigned x : looked)
    for (unsigned c : p_.events[x].pre)
      for (unsigned h : consumers_[c])
        if (h != x && !p_.events[h].cutoff) env.excluded.insert(h);
  return env;
}

prefix_oracle::environment prefix_oracle::event_environment(unsigned e, const event_set& transparent) const {
  event_set below = local_configuration(e);
  below.erase(e);
  event_set through;
  // f is maximal in s when none of its conditions is consumed inside s.
  auto maximal_in = [&](unsigned f, const event_set& s) {
    // Example: with [e] = {a, b, e} and b consuming a's output, a is not maximal in {a, b}, but it
    // becomes maximal once b is looked through and leaves the remaining set.
    for (unsigned c : p_.events[f].post)
      for (unsigned h : consumers_[c])
        if (s.count(h)) return false;
    return true;
  };
  auto remaining = [&] {
    event_set s;
    std::set_difference(below.begin(), below.end(), through.begin(), through.end(), std::inserter(s, s.end()));
    return s;
  };
  auto heads = [&] {
    event_set h = through;
    h.insert(e);
    return h;
  };
  // Each pass recomputes the remaining set, because a newly looked-through event can make its own
  // causes maximal; the loop ends when a pass adds nothing.
  for (bool grew = true; grew;) {
    grew = false;
    event_set s = remaining();
    for (unsigned x : heads())
      for (unsigned f : direct_causes(x))
        if (s.count(f) && transparent.count(f) && maximal_in(f, s)) grew |= through.insert(f).second;
  }
  event_set s = remaining(), required;
  for (unsigned x : heads())
    for (unsigned f : direct_causes(x))
      if (s.count(f) && !transparent.count(f) && maximal_in(f, s)) required.insert(f);
  return excluded_for(e, through, required);
}

prefix_oracle::environment prefix_oracle::event_environment_over(unsigned e, const event_set& transparent) const {
  event_set through;
  for (bool grew = true; grew;) {
    grew = false;
    event_set heads = through;
    heads.insert(e);
    for (unsigned x : heads)
      for (unsigned f : direct_causes(x))
        if (transparent.count(f)) grew |= through.insert(f).second;
  }
  event_set heads = through, required;
  heads.insert(e);
  for (unsigned x : heads)
    for (unsigned f : direct_causes(x))
      if (!transparent.count(f)) required.insert(f);
  return excluded_for(e, through, required);
}

std::map<unsigned, unsigned> prefix_oracle::foata_levels(const event_set& s) const {
  std::map<unsigned, unsigned> level;
  for (unsigned e : s)
    if (p_.events[e].transition) level[e] = 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (auto& [e, l] : level) {
      unsigned want = 1;
      for (unsigned f : direct_causes(e))
        if (level.count(f)) want = std::max(want, level[f] + 1);
      if (want != l) {
        l = want;
        changed = true;
      }
    }
  }
  return level;
}

std::map<unsigned, unsigned> prefix_oracle::parikh(const event_set& s) const {
  std::map<unsigned, unsigned> count;
  // Transition number 0 marks the virtual event and is not counted.
  for (unsigned e : s)
    if (p_.events[e].transition) ++count[p_.events[e].transition];
  return count;
}
