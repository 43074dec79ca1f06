// Test oracle for prefixes: the events and conditions of a prefix as plain numbers, and the
// causal notions on them computed by brute force (configurations as sets of event numbers,
// closures by fixpoint). It shares no code with the library's queries; everything it hands out
// is a plain value owned by the caller.
#pragma once

#include <map>
#include <set>
#include <vector>

// A prefix by numbers: events and conditions are numbered from 1 as in the prefix; index 0 of
// each vector is unused. A transition or place number of 0 means none (the virtual event).
struct plain_prefix {
  struct event_info {
    unsigned transition = 0;
    std::vector<unsigned> pre, post;  // condition numbers, in array order
    bool cutoff = false;
  };
  struct condition_info {
    unsigned place = 0;
  };
  std::vector<event_info> events{1};
  std::vector<condition_info> conditions{1};
};

// The prefix read off its nodes' arrays (labels, presets, postsets, cut-off marks).
template <class P>
plain_prefix plain_of(const P& prefix) {
  plain_prefix d;
  for (auto* c : prefix.places) d.conditions.push_back({c->label ? c->label->number : 0});
  for (auto* e : prefix.transitions) {
    plain_prefix::event_info x;
    x.transition = e->label ? e->label->number : 0;
    for (auto* c : e->preset) x.pre.push_back(c->number);
    for (auto* c : e->postset) x.post.push_back(c->number);
    x.cutoff = e->is_cutoff();
    d.events.push_back(x);
  }
  return d;
}

typedef std::set<unsigned> event_set;
typedef std::set<unsigned> condition_set;

class prefix_oracle {
 public:
  explicit prefix_oracle(plain_prefix p);

  const plain_prefix& prefix() const { return p_; }
  unsigned event_count() const { return unsigned(p_.events.size() - 1); }
  // The producer of a condition (0: none), found from the events' postsets; its consumers.
  unsigned producer(unsigned c) const { return producer_[c]; }
  const std::vector<unsigned>& consumers(unsigned c) const { return consumers_[c]; }
  // The producers of e's preset conditions (0 left out), without repeats.
  event_set direct_causes(unsigned e) const;

  // The least superset closed under the producers of preset conditions, by fixpoint.
  event_set closure(event_set s) const;
  // [e], computed once per event.
  const event_set& local_configuration(unsigned e) const;
  // a < b: a lies in [b] and differs from b.
  bool precedes(unsigned a, unsigned b) const;
  // Events of s that precede (follow) no other event of s.
  event_set maximal(const event_set& s) const;
  event_set minimal(const event_set& s) const;
  // Closed under causes and free of two events consuming one condition.
  bool is_configuration(const event_set& s) const;
  // The conditions produced by s or without producer that s does not consume.
  condition_set cut(const event_set& s) const;
  // Whether the conditions can all be held at once: the union of their producers' local
  // configurations is a configuration whose cut holds them all.
  bool is_coset(const condition_set& s) const;

  // The environment of e: the events that must have occurred last (required) and those that
  // compete with it (excluded), looking through the events of transparent. The looked-through
  // events grow by fixpoint: a transparent direct cause of e or of a looked-through event that is
  // maximal in [e] minus e and the looked-through events. The over-approximation looks through
  // every transparent direct cause and requires every other direct cause.
  struct environment {
    event_set required, excluded;
  };
  environment event_environment(unsigned e, const event_set& transparent) const;
  environment event_environment_over(unsigned e, const event_set& transparent) const;

  // Foata levels of the events of a configuration, the virtual event (number 0 transition) left
  // out: 1 without a cause in the set, else 1 + the largest level of a cause, by fixpoint.
  std::map<unsigned, unsigned> foata_levels(const event_set& s) const;
  // Occurrences of each transition number in s.
  std::map<unsigned, unsigned> parikh(const event_set& s) const;

 private:
  environment excluded_for(unsigned e, const event_set& through, event_set required) const;

  plain_prefix p_;
  std::vector<unsigned> producer_;
  std::vector<std::vector<unsigned>> consumers_;
  mutable std::vector<event_set> local_;  // [e] once computed
  mutable std::vector<bool> known_;
};
