// The invariants of a valid merged process of a safe net, checked on the nodes' own arrays: the
// numbering, mirrored links, labels from the original net, depths and tokens, producers,
// presets and postsets that match their transitions, no gaps in the depths of a place, and no
// two equal mp-events. A cut-off mp-event may lack its postset (the unfolder never makes the
// conditions of cut-offs). The result names the first violation found.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace mp_invariants_detail {

// The link checks compare such counts from both ends, so a node listed twice on one side must be
// listed twice on the other.
template <class X, class Y>
unsigned count_of(const X& arr, const Y* x) {
  return unsigned(std::count(arr.begin(), arr.end(), x));
}

// The label numbers of the nodes, sorted.
template <class X>
std::vector<unsigned> label_numbers(const X& nodes) {
  // Compared with sorted_numbers of the transition's preset or postset, so multiplicity matters
  // but array order does not.
  std::vector<unsigned> out;
  for (const auto* n : nodes) out.push_back(n->label->number);
  std::sort(out.begin(), out.end());
  return out;
}

// Node numbers, sorted. Used for a transition's places in the original net and, in the equality
// check, for the mp-conditions an mp-event consumes and produces.
template <class X>
std::vector<unsigned> sorted_numbers(const X& nodes) {
  std::vector<unsigned> out;
  for (const auto* n : nodes) out.push_back(n->number);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace mp_invariants_detail

// The checks run in order: numbering, labels, mirrored links, conditions, then mp-events. Each
// returns at its first failure, so later checks may rely on earlier ones; for example, the
// condition loop dereferences c->label only after the label check has ruled out null.
template <class MP>
::testing::AssertionResult mp_invariants_hold(const MP& mp) {
  using namespace mp_invariants_detail;
  typedef typename MP::CONDITION C;
  typedef typename MP::EVENT E;
  auto fail = [](const std::string& what) { return ::testing::AssertionFailure() << what; };
  auto cname = [](const C* c) { return "mp-condition " + std::to_string(c->number); };
  auto ename = [](const E* e) { return "mp-event " + std::to_string(e->number); };

  // Without the original net no label can be checked, so this fails first.
  const auto* net = mp.get_original_net();
  if (!net) return fail("no original net");
  const auto& conds = mp.places;
  const auto& events = mp.transitions;
  // Numbers run 1 to size by position: the mp-condition at index 0 must be number 1.
  for (unsigned i = 0; i < conds.size(); ++i)
    if (conds[i]->number != i + 1) return fail("the mp-condition at position " + std::to_string(i) + " is misnumbered");
  for (unsigned i = 0; i < events.size(); ++i)
    if (events[i]->number != i + 1) return fail("the mp-event at position " + std::to_string(i) + " is misnumbered");
  // A pointer belongs here only when it is non-null and sits in the array slot its own number
  // names, so a node from another merged process fails even with an in-range number.
  auto own_c = [&](const C* c) { return c && c->number >= 1 && c->number <= conds.size() && conds[c->number - 1] == c; };
  auto own_e = [&](const E* e) {
    return e && e->number >= 1 && e->number <= events.size() && events[e->number - 1] == e;
  };

  for (const C* c : conds)
    if (!c->label || c->label->number < 1 || c->label->number > net->places.size() ||
        net->places[c->label->number - 1] != c->label)
      return fail(cname(c) + " is not labelled with a place of the original net");
  for (const E* e : events)
    if (!e->label || e->label->number < 1 || e->label->number > net->transitions.size() ||
        net->transitions[e->label->number - 1] != e->label)
      return fail(ename(e) + " is not labelled with a transition of the original net");

  // Links are checked with counts from both ends: a preset [c, c] needs c's postset to list e
  // exactly twice.
  for (const E* e : events) {
    for (const C* c : e->preset)
      if (!own_c(c) || count_of(c->postset, e) != count_of(e->preset, c))
        return fail(ename(e) + " consumes a condition that does not list it as a consumer");
    for (const C* c : e->postset)
      if (!own_c(c) || count_of(c->preset, e) != count_of(e->postset, c))
        return fail(ename(e) + " produces a condition that does not list it as a producer");
  }
  for (const C* c : conds) {
    for (const E* e : c->postset)
      if (!own_e(e) || count_of(e->preset, c) != count_of(c->postset, e))
        return fail(cname(c) + " lists a consumer that does not consume it");
    for (const E* e : c->preset)
      if (!own_e(e) || count_of(e->postset, c) != count_of(c->preset, e))
        return fail(cname(c) + " lists a producer that does not produce it");
  }

  // Collects the depths used by each place, so repeated place-depth pairs and gaps can be found.
  std::map<unsigned, std::set<unsigned>> depths;  // by place number
  for (const C* c : conds) {
    if (c->depth < 1) return fail(cname(c) + " has depth 0");
    // A depth-1 condition carries exactly its place's initial marking, and any deeper one carries
    // none.
    if (c->tokens != (c->depth == 1 ? c->label->get_init_marking() : 0))
      return fail(cname(c) + " carries " + std::to_string(c->tokens) + " tokens at depth " + std::to_string(c->depth));
    if (c->tokens > 1) return fail(cname(c) + " is not safe");
    // A condition holds tokens exactly when it has no producers.
    if (c->tokens ? !c->preset.empty() : c->preset.empty())
      return fail(cname(c) + (c->tokens ? " holds tokens and has producers" : " has neither tokens nor producers"));
    if (!depths[c->label->number].insert(c->depth).second)
      return fail(cname(c) + " repeats the place and depth of another mp-condition");
  }
  // The depths of a place are distinct and at least 1, so the largest equals their count only when
  // they are exactly 1 to k: {1, 3} has largest 3 but count 2.
  for (auto& [place, ds] : depths)
    if (*ds.rbegin() != ds.size())
      return fail("the depths of place " + std::to_string(place) + " have a gap");

  std::set<std::tuple<unsigned, std::vector<unsigned>, std::vector<unsigned>>> seen;
  for (const E* e : events) {
    // Every mp-event must consume at least one condition.
    if (e->preset.empty()) return fail(ename(e) + " has an empty preset");
    if (label_numbers(e->preset) != sorted_numbers(e->label->preset))
      return fail(ename(e) + " consumes other places than its transition");
    // Only a cut-off with an empty postset is let through. Any other mp-event, and a cut-off that
    // does have a postset, must produce exactly its transition's places.
    bool missing_postset = e->is_cutoff() && e->postset.empty();
    if (!missing_postset && label_numbers(e->postset) != sorted_numbers(e->label->postset))
      return fail(ename(e) + " produces other places than its transition");
    // A place the transition consumes and produces is marked once more.
    for (const C* p : e->preset)
      for (const C* q : e->postset)
        if (p->label == q->label && q->depth != p->depth + 1)
          return fail(ename(e) + " puts place " + std::to_string(p->label->number) + " at a wrong depth");
    // Two mp-events are equal when they share the transition and the sorted numbers of the
    // conditions they consume and produce.
    if (!seen.insert({e->label->number, sorted_numbers(e->preset), sorted_numbers(e->postset)}).second)
      return fail(ename(e) + " equals another mp-event");
  }
  return ::testing::AssertionSuccess();
}
