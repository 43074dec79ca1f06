/*
 * Turns a library prefix, given by 1-based numbers, into a 0-based reference prefix and checks
 * finished prefixes. ref_prefix_of_plain works out each event's local configuration, marking and,
 * with an STG, signal code from the node arrays alone, and the three checks read only those
 * fields. Each check returns a gtest assertion result whose failure message names the differing
 * counts, event keys or markings, or the offending event.
 */
#include "support/prefix_compare.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

std::string names(const std::vector<std::string>& marked) {
  std::string s = "{";
  // The size test keeps a space off the first name: right after the opening brace the string has
  // length 1, so p1 and p2 print as {p1 p2}.
  for (const std::string& n : marked) s += (s.size() > 1 ? " " : "") + n;
  return s + "}";
}

std::string key_text(const ref_event_key& k) {
  // Prints a key in its tuple order: transition name, size of the local configuration, marking
  // names and an optional cut-off mark.
  return std::get<0>(k) + " |[e]|=" + std::to_string(std::get<1>(k)) + " " + names(std::get<2>(k)) +
         (std::get<3>(k) ? " cut-off" : "");
}

}  // namespace

ref_prefix ref_prefix_of_plain(const plain_prefix& plain, const oracle_net& net, const std::vector<size_t>& corr,
                               const ref_stg* stg) {
  ref_prefix p;
  p.net = net;
  if (stg) p.stg = *stg;
  // Plain index 0 is unused, so condition c becomes c - 1; producers start as oracle_none and are
  // filled in from the events' postsets by the next loop.
  for (size_t c = 1; c < plain.conditions.size(); ++c) p.conditions.push_back({plain.conditions[c].place - 1, oracle_none});
  for (size_t e = 1; e < plain.events.size(); ++e)
    for (unsigned c : plain.events[e].post) p.conditions[c - 1].producer = e - 1;
  for (size_t i = 1; i < plain.events.size(); ++i) {
    const plain_prefix::event_info& x = plain.events[i];
    ref_event e;
    e.transition = x.transition - 1;
    for (unsigned c : x.pre) e.preset.push_back(c - 1);
    for (unsigned c : x.post) e.postset.push_back(c - 1);
    e.cutoff = x.cutoff;
    // corr is indexed by event position from 0; only cut-offs keep their correspondent, the others
    // get ref_empty.
    e.correspondent = x.cutoff ? corr[i - 1] : ref_empty;
    p.events.push_back(e);
  }
  // [e] by a walk over the producers of preset conditions.
  for (size_t i = 0; i < p.events.size(); ++i) {
    // Depth-first walk: an event is pushed only when newly inserted, so a producer reached through
    // several conditions is visited once.
    std::set<size_t> local{i};
    std::vector<size_t> todo{i};
    while (!todo.empty()) {
      size_t f = todo.back();
      todo.pop_back();
      for (size_t c : p.events[f].preset) {
        size_t g = p.conditions[c].producer;
        if (g != oracle_none && local.insert(g).second) todo.push_back(g);
      }
    }
    ref_event& e = p.events[i];
    e.local.assign(local.begin(), local.end());
    e.size = unsigned(e.local.size());
    // The events of [e] are applied in index order, not causal order, so a count may dip below
    // zero before the producing event is applied; signed counts absorb that, and the final marking
    // does not depend on the order.
    std::vector<long long> m(net.initial_tokens.begin(), net.initial_tokens.end());
    if (stg) e.code = stg->initial_code;
    for (size_t f : e.local) {
      const unsigned t = p.events[f].transition;
      for (unsigned q : net.preset[t]) --m[q];
      for (unsigned q : net.postset[t]) ++m[q];
      // Each event of a signal whose kind is not 3 flips that signal's bit, so two occurrences of
      // one signal cancel out.
      if (stg && stg->signal_kinds[stg->transition_signal[t]] != 3) e.code[stg->transition_signal[t]] ^= 1;
    }
    e.marking.assign(m.begin(), m.end());
  }
  return p;
}

::testing::AssertionResult same_prefix(const ref_prefix& mine, const ref_prefix& theirs) {
  // Counts are compared first, and only the first mismatch, in the order conditions, events,
  // cut-offs, is reported.
  const size_t counts[2][3] = {{ref_conditions_count(mine), ref_events_count(mine), ref_cutoffs_count(mine)},
                               {ref_conditions_count(theirs), ref_events_count(theirs), ref_cutoffs_count(theirs)}};
  const char* what[3] = {"|B|", "|E|", "|C|"};
  for (unsigned k = 0; k < 3; ++k)
    if (counts[0][k] != counts[1][k])
      return ::testing::AssertionFailure()
             << what[k] << " is " << counts[0][k] << ", the other prefix has " << counts[1][k];
  std::multiset<ref_event_key> a = ref_event_keys(mine), b = ref_event_keys(theirs);
  if (a == b) return ::testing::AssertionSuccess();
  std::vector<ref_event_key> only_a, only_b;
  // On sorted multisets set_difference keeps multiplicity: a key present twice here and once there
  // lands once in only_a.
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only_a));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(only_b));
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  for (const ref_event_key& k : only_a) r << "\n  only here: " << key_text(k);
  for (const ref_event_key& k : only_b) r << "\n  only in the other: " << key_text(k);
  return r;
}

::testing::AssertionResult represents_reachable_markings(const ref_prefix& p, const oracle_space& sp) {
  std::set<std::vector<std::string>> mine = ref_cutoff_free_markings(p), reachable = oracle_reachable(sp);
  if (mine == reachable) return ::testing::AssertionSuccess();
  ::testing::AssertionResult r = ::testing::AssertionFailure();
  for (const auto& m : reachable)
    if (!mine.count(m)) r << "\n  reachable, not represented: " << names(m);
  for (const auto& m : mine)
    if (!reachable.count(m)) r << "\n  represented, not reachable: " << names(m);
  return r;
}

::testing::AssertionResult cutoffs_have_smaller_correspondents(const ref_prefix& p, unsigned order) {
  const oracle_marking initial(p.net.initial_tokens.begin(), p.net.initial_tokens.end());
  const std::vector<size_t> none;
  for (size_t i = 0; i < p.events.size(); ++i) {
    const ref_event& e = p.events[i];
    const std::string name = "event " + std::to_string(i + 1) + " (" + p.net.transition_names[e.transition] + ")";
    for (size_t f : e.local)
      if (f != i && p.events[f].cutoff) return ::testing::AssertionFailure() << "a cut-off lies in the past of " << name;
    if (!e.cutoff) continue;
    if (!e.postset.empty()) return ::testing::AssertionFailure() << name << " is a cut-off with postset conditions";
    const size_t k = e.correspondent;
    if (k == ref_unrecorded || (k != ref_empty && (k >= p.events.size() || p.events[k].cutoff)))
      return ::testing::AssertionFailure() << name << " has no non-cut-off event or empty configuration as correspondent";
    // The empty configuration stands for the initial marking, the STG's initial code and an empty
    // local configuration.
    const oracle_marking& m = k == ref_empty ? initial : p.events[k].marking;
    const std::vector<unsigned>& code = k == ref_empty ? p.stg.initial_code : p.events[k].code;
    if (m != e.marking || code != e.code)
      return ::testing::AssertionFailure() << name << " reaches another state than its correspondent";
    // ref_compare must be negative, meaning the correspondent's local configuration is strictly
    // smaller than the cut-off's in the given order.
    if (ref_compare(p, k == ref_empty ? none : p.events[k].local, e.local, order) >= 0)
      return ::testing::AssertionFailure() << name << " is not larger than its correspondent in order " << order;
  }
  return ::testing::AssertionSuccess();
}
