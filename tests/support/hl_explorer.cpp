/*
 * Reference answers for unfolding tests of high-level nets, with markings compared as sorted lists
 * of "place=token" strings. hl_explore searches depth first over states that hold at most one
 * token per place, and flags nets with more tokens as unsafe. hl_cutoff_free_markings walks the
 * cuts of a prefix while skipping cut-off events. hl_cutoffs_have_smaller_correspondents checks
 * each cut-off against its correspondent by comparing the markings of local configurations and the
 * sizes of those configurations.
 */
#include "support/hl_explorer.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// There is one slot per place, at index place number minus one, and null means the place is empty.
typedef std::vector<std::unique_ptr<PNToken>> hl_state;

// Only marked places appear in the list, in place order, so two states give equal markings exactly
// when every place prints the same token.
hl_marking marking_of(const HLNet& net, const std::vector<const PNToken*>& tokens) {
  hl_marking m;
  for (unsigned i = 0; i < tokens.size(); ++i)
    if (tokens[i]) m.push_back(net.places[i]->get_name() + "=" + tokens[i]->print());
  return m;
}

std::vector<const PNToken*> view(const hl_state& s) {
  std::vector<const PNToken*> v;
  for (const auto& t : s) v.push_back(t.get());
  return v;
}

// The tokens a transition puts on its postset places for a binding (null where an arc gives no
// value), in postset order.
std::vector<std::unique_ptr<PNToken>> outputs(const HLtransition* t, const std::vector<const PNToken*>& binding) {
  std::vector<std::unique_ptr<PNToken>> out;
  for (unsigned k = 0; k < t->postset.size(); ++k)
    out.emplace_back(k < t->tp_exprs.size() ? t->tp_exprs[k]->value(binding.data()) : PNToken::dot.copy());
  return out;
}

typedef std::vector<const HLevent*> events;

// [e] (e included) by a walk over the producers of preset conditions.
events local_of(const HLevent* e) {
  // The list local is both the result and the visited set, so each producer is added once.
  events local{e}, todo{e};
  while (!todo.empty()) {
    const HLevent* f = todo.back();
    todo.pop_back();
    for (const HLcondition* c : f->preset)
      if (c->pre_event && std::find(local.begin(), local.end(), c->pre_event) == local.end()) {
        local.push_back(c->pre_event);
        todo.push_back(c->pre_event);
      }
  }
  return local;
}

// The colour marking reached by a configuration: the initial conditions and those its events
// produce, without those they consume; an event without postset conditions (a cut-off) puts the
// values of its arcs.
hl_marking marking_of(const HLPrefix& p, const events& conf) {
  const HLNet& net = *p.original_net;
  std::vector<const PNToken*> tokens(net.places.size(), nullptr);
  // These are the conditions used up by some event of the configuration.
  std::set<const HLcondition*> consumed;
  for (const HLevent* e : conf) consumed.insert(e->preset.begin(), e->preset.end());
  // The vector made owns the outputs of cut-offs, which tokens points into, until the marking is
  // printed at the end.
  std::vector<std::unique_ptr<PNToken>> made;
  for (const HLcondition* c : p.places)
    if (!consumed.count(c) &&
        (!c->pre_event || std::find(conf.begin(), conf.end(), c->pre_event) != conf.end()))
      tokens[c->label->number - 1] = c->colour;
  for (const HLevent* e : conf) {
    if (!e->postset.empty()) continue;
    // The arc expressions bind the tokens in the transition's preset order; a finished prefix
    // holds an event's preset in condition order.
    std::vector<const PNToken*> binding;
    for (const HLplace* q : e->label->preset)
      for (const HLcondition* c : e->preset)
        if (c->label == q) binding.push_back(c->colour);
    auto out = outputs(e->label, binding);
    for (unsigned k = 0; k < out.size(); ++k) {
      // An output replaces whatever token the slot held.
      tokens[e->label->postset[k]->number - 1] = out[k].get();
      made.push_back(std::move(out[k]));
    }
  }
  return marking_of(net, tokens);
}

}  // namespace

hl_space hl_explore(const HLNet& net, size_t max_states) {
  hl_space sp;
  hl_state initial;
  for (const HLplace* q : net.places) {
    // A place with more than one initial token makes the net unsafe, and only its first token is
    // kept.
    if (q->initial_marking.size() > 1) sp.safe = false;
    initial.emplace_back(q->initial_marking.empty() ? nullptr : q->initial_marking[0]->copy());
  }
  std::vector<hl_state> todo;
  // The set of markings is also the visited set, so states that print alike are explored only
  // once.
  sp.markings.insert(marking_of(net, view(initial)));
  todo.push_back(std::move(initial));
  while (!todo.empty()) {
    hl_state s = std::move(todo.back());
    todo.pop_back();
    for (const HLtransition* t : net.transitions) {
      std::vector<const PNToken*> binding;
      for (const HLplace* q : t->preset) binding.push_back(s[q->number - 1].get());
      // A transition is enabled only when every preset place holds a token and its guard returns
      // exactly 1.
      if (std::find(binding.begin(), binding.end(), nullptr) != binding.end()) continue;
      if (t->compute_guard(binding.data()) != 1) continue;
      hl_state next;
      // The next state gets copies of the tokens, because each state owns its own.
      for (const auto& tok : s) next.emplace_back(tok ? tok->copy() : nullptr);
      // The preset is emptied before the outputs are placed, so a place in both preset and postset
      // is refilled without counting as overfull.
      for (const HLplace* q : t->preset) next[q->number - 1].reset();
      auto out = outputs(t, binding);
      bool overfull = false;
      for (unsigned k = 0; k < out.size(); ++k) {
        if (!out[k]) continue;
        auto& slot = next[t->postset[k]->number - 1];
        // An output landing on a token that is still there marks the net unsafe, and that
        // successor is dropped.
        overfull = overfull || slot;
        slot = std::move(out[k]);
      }
      if (overfull) {
        sp.safe = false;
        continue;
      }
      if (!sp.markings.insert(marking_of(net, view(next))).second) continue;
      // When the limit is passed, the search stops with complete false and the markings seen so
      // far.
      if (sp.markings.size() > max_states) {
        sp.complete = false;
        return sp;
      }
      todo.push_back(std::move(next));
    }
  }
  return sp;
}

std::set<hl_marking> hl_cutoff_free_markings(const HLPrefix& p) {
  std::vector<const HLcondition*> initial;
  for (const HLcondition* c : p.places)
    if (!c->pre_event) initial.push_back(c);
  // Cuts are kept sorted so that std::includes and std::set_difference work and the set seen
  // recognises a cut already reached.
  std::sort(initial.begin(), initial.end());  // cuts are sorted sets of conditions
  std::set<std::vector<const HLcondition*>> seen{initial};
  std::vector<std::vector<const HLcondition*>> todo{initial};
  std::set<hl_marking> out;
  const HLNet& net = *p.original_net;
  while (!todo.empty()) {
    std::vector<const HLcondition*> cut = std::move(todo.back());
    todo.pop_back();
    std::vector<const PNToken*> tokens(net.places.size(), nullptr);
    for (const HLcondition* c : cut) tokens[c->label->number - 1] = c->colour;
    out.insert(marking_of(net, tokens));
    for (const HLevent* e : p.transitions) {
      // Cut-offs are never fired, so only markings reachable without them are collected.
      if (e->is_cutoff()) continue;
      std::vector<const HLcondition*> pre(e->preset.begin(), e->preset.end());
      std::sort(pre.begin(), pre.end());
      // An event can fire from a cut when all of its preset conditions lie in the cut.
      if (!std::includes(cut.begin(), cut.end(), pre.begin(), pre.end())) continue;
      std::vector<const HLcondition*> next;
      std::set_difference(cut.begin(), cut.end(), pre.begin(), pre.end(), std::back_inserter(next));
      next.insert(next.end(), e->postset.begin(), e->postset.end());
      std::sort(next.begin(), next.end());
      if (seen.insert(next).second) todo.push_back(std::move(next));
    }
  }
  return out;
}

::testing::AssertionResult hl_cutoffs_have_smaller_correspondents(const HLPrefix& p, unsigned order) {
  // The empty configuration reaches the initial marking, which serves as the correspondent's
  // marking when there is no correspondent event.
  const hl_marking initial = marking_of(p, events{});
  for (const HLevent* e : p.transitions) {
    const std::string name = e->get_name() + " (" + e->label->get_name() + ")";
    events local = local_of(e);
    // No event may have a cut-off in its strict past.
    for (const HLevent* f : local)
      if (f != e && f->is_cutoff()) return ::testing::AssertionFailure() << "a cut-off lies in the past of " << name;
    if (!e->is_cutoff()) continue;
    if (!e->postset.empty()) return ::testing::AssertionFailure() << name << " is a cut-off with postset conditions";
    const auto& cc = e->correspondent;
    const HLevent* k = static_cast<const HLevent*>(cc.get_event());
    // Unless the correspondent is empty, it must be an event without a holder that is not itself a
    // cut-off.
    if (cc.word() != cc.EMPTY && (!k || cc.holder() || k->is_cutoff()))
      return ::testing::AssertionFailure() << name << " has no non-cut-off event or empty configuration as correspondent";
    events smaller = k ? local_of(k) : events{};
    if ((k ? marking_of(p, smaller) : initial) != marking_of(p, local))
      return ::testing::AssertionFailure() << name << " reaches another marking than its correspondent";
    std::sort(smaller.begin(), smaller.end());
    std::sort(local.begin(), local.end());
    // The flag inside is true when the correspondent's local configuration is a strict subset of
    // the cut-off's.
    const bool inside = smaller.size() < local.size() && std::includes(local.begin(), local.end(), smaller.begin(), smaller.end());
    // Order 0 demands strict inclusion, while any other order accepts a configuration that is no
    // larger, as long as it is not the same one.
    if (order == 0 ? !inside : smaller.size() > local.size() || smaller == local)
      return ::testing::AssertionFailure() << name << " is not larger than its correspondent in order " << order;
  }
  return ::testing::AssertionSuccess();
}
