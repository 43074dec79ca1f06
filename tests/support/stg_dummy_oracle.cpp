/*
 * Checks STGs with dummy transitions against their prefixes by brute force. dummy_stg_explore
 * walks the reachability graph and keeps only the states in which no token left by a dummy firing
 * is still waiting to be consumed. look_through_enabledness finds, per marking, the signals
 * reachable through dummy firings alone. prefix_dummy_free_configurations enumerates the prefix's
 * cut-off-free configurations that have no dummy event on top, with their markings, codes and
 * look-through enabled signals. find_coding_conflicts then compares states that share a code.
 */
#include "support/stg_dummy_oracle.h"

#include <algorithm>
#include <deque>

namespace {

constexpr unsigned dummy_kind = 3;

bool is_dummy_transition(const ref_stg& stg, unsigned t) {
  return stg.signal_kinds[stg.transition_signal[t]] == dummy_kind;
}

// Builds the token demand of t's preset so that a place listed twice in the preset needs two
// tokens.
bool enabled_at(const oracle_net& net, const std::vector<unsigned>& tokens, unsigned t) {
  std::vector<unsigned> need(tokens.size(), 0);
  for (unsigned p : net.preset[t]) ++need[p];
  for (size_t p = 0; p < tokens.size(); ++p)
    if (tokens[p] < need[p]) return false;
  return true;
}

// Fires t; false when a place then holds two tokens.
bool fire_at(const oracle_net& net, std::vector<unsigned>& tokens, unsigned t) {
  for (unsigned p : net.preset[t]) --tokens[p];
  for (unsigned p : net.postset[t]) ++tokens[p];
  return std::all_of(tokens.begin(), tokens.end(), [](unsigned v) { return v < 2; });
}

std::vector<unsigned> marked_places(const std::vector<unsigned>& tokens) {
  std::vector<unsigned> out;
  for (unsigned p = 0; p < tokens.size(); ++p)
    if (tokens[p]) out.push_back(p);
  return out;
}

// An extended state: tokens per place, the value per signal, and per place the pending dummy
// firing that produced its token (named by the least of its output places), or -1.
struct extended_state {
  std::vector<unsigned> tokens, code;
  std::vector<int> pending;

  // The key has tokens, then code, then pending. Its length is fixed per net, so equal keys mean
  // equal states.
  std::vector<int> key() const {
    std::vector<int> k;
    k.reserve(tokens.size() * 2 + code.size());
    for (unsigned v : tokens) k.push_back(int(v));
    for (unsigned v : code) k.push_back(int(v));
    k.insert(k.end(), pending.begin(), pending.end());
    return k;
  }
  // A state is settled when every dummy firing so far has had at least one output token consumed.
  bool settled() const {
    return std::all_of(pending.begin(), pending.end(), [](int g) { return g < 0; });
  }
};

}  // namespace

dummy_stg_space dummy_stg_explore(const oracle_net& net, const ref_stg& stg, size_t max_extended) {
  dummy_stg_space sp;
  const size_t places = net.place_names.size();
  extended_state init;
  // Dummy signals start at 0 whatever initial_code says; signals past the end of initial_code also
  // start at 0.
  init.tokens.assign(net.initial_tokens.begin(), net.initial_tokens.end());
  init.code.assign(stg.signal_names.size(), 0);
  for (size_t s = 0; s < init.code.size(); ++s)
    if (stg.signal_kinds[s] != dummy_kind && s < stg.initial_code.size()) init.code[s] = stg.initial_code[s] ? 1 : 0;
  init.pending.assign(places, -1);
  if (std::any_of(init.tokens.begin(), init.tokens.end(), [](unsigned v) { return v >= 2; })) {
    sp.safe = false;
    return sp;
  }

  // parent and via run parallel to stored, so that trace_to can rebuild the firing sequence to any
  // stored state.
  std::vector<extended_state> stored{init};
  std::vector<size_t> parent{oracle_none};
  std::vector<unsigned> via{0};
  std::map<std::vector<int>, size_t> index{{init.key(), 0}};
  auto trace_to = [&](size_t i) {
    std::vector<std::string> names;
    for (; parent[i] != oracle_none; i = parent[i]) names.push_back(net.transition_names[via[i]]);
    std::reverse(names.begin(), names.end());
    return names;
  };
  for (size_t i = 0; i < stored.size(); ++i) {
    const extended_state cur = stored[i];  // a copy: the array grows below
    // Only settled states count as reachable states; unsettled ones are still expanded so that
    // their dummy tokens can be consumed later.
    if (cur.settled()) sp.states.emplace(marked_places(cur.tokens), cur.code);
    for (unsigned t = 0; t < net.transition_names.size(); ++t) {
      if (!enabled_at(net, cur.tokens, t)) continue;
      extended_state next = cur;
      // Only the first unsafe firing found gives the trace. The unsafe successor is dropped and
      // the search goes on.
      if (!fire_at(net, next.tokens, t)) {
        if (sp.safe) {
          sp.safe = false;
          sp.unsafe_trace = trace_to(i);
          sp.unsafe_trace.push_back(net.transition_names[t]);
        }
        continue;
      }
      // The pending firings whose tokens t consumes are covered now.
      std::set<int> covered;
      for (unsigned p : net.preset[t])
        if (cur.pending[p] >= 0) covered.insert(cur.pending[p]);
      for (int& g : next.pending)
        if (g >= 0 && covered.count(g)) g = -1;
      if (is_dummy_transition(stg, t)) {
        // A dummy with an empty postset could never become covered, so its successors are not
        // explored at all.
        if (net.postset[t].empty()) continue;  // never covered
        const int g = int(*std::min_element(net.postset[t].begin(), net.postset[t].end()));
        for (unsigned p : net.postset[t]) next.pending[p] = g;
      } else {
        // Only the signal's value flips. transition_sign is not consulted, so a '+' may fire at
        // value 1.
        unsigned& v = next.code[stg.transition_signal[t]];
        v ^= 1;
      }
      std::vector<int> k = next.key();
      if (index.count(k)) continue;
      // At the cap, new states are dropped and complete is cleared. Duplicates are filtered before
      // this check, so they never trigger it.
      if (stored.size() >= max_extended) {
        sp.complete = false;
        continue;
      }
      index.emplace(std::move(k), stored.size());
      stored.push_back(std::move(next));
      parent.push_back(i);
      via.push_back(t);
    }
  }
  sp.extended = stored.size();
  return sp;
}

// The result is memoised per marking. The reference points into the std::map, which stays valid
// when later markings are added.
const std::set<unsigned>& look_through_enabledness::at(const std::vector<unsigned>& marked) {
  auto found = known_.find(marked);
  if (found != known_.end()) return found->second;
  std::set<unsigned>& out = known_[marked];
  // The marking is given as place indices, so each marked place starts with exactly one token.
  std::vector<unsigned> start(net_.place_names.size(), 0);
  for (unsigned p : marked) start[p] = 1;
  std::set<std::vector<unsigned>> seen{start};
  std::deque<std::vector<unsigned>> work{start};
  while (!work.empty()) {
    const std::vector<unsigned> m = work.front();
    work.pop_front();
    for (unsigned t = 0; t < net_.transition_names.size(); ++t) {
      if (!enabled_at(net_, m, t)) continue;
      // A non-dummy transition enabled here adds its signal but is never fired; the search only
      // continues through dummy firings.
      if (!is_dummy_transition(stg_, t)) {
        out.insert(stg_.transition_signal[t]);
        continue;
      }
      std::vector<unsigned> next = m;
      // Dummy firings that make a place unsafe, or that reach a marking already seen, are not
      // followed further.
      if (!fire_at(net_, next, t) || !seen.insert(next).second) continue;
      work.push_back(std::move(next));
    }
  }
  return out;
}

namespace {

// The enumeration over a plain prefix: configurations are grown over the non-cut-off events in
// an order that follows causality, each event taken or left once its causes are decided.
class configuration_walk {
 public:
  configuration_walk(const plain_prefix& p, const ref_stg& stg, size_t cap, prefix_dummy_view& out)
      : p_(p), stg_(stg), cap_(cap), out_(out) {
    // Events and conditions are numbered from 1; slot 0 of each vector stays unused. A producer of
    // 0 marks an initial condition.
    const unsigned events = unsigned(p.events.size() - 1), conditions = unsigned(p.conditions.size() - 1);
    producer_.assign(conditions + 1, 0);
    for (unsigned e = 1; e <= events; ++e)
      for (unsigned c : p.events[e].post) producer_[c] = e;
    // [e] for every event, and an order of the non-cut-off events in which causes come first.
    local_.assign(events + 1, {});
    std::vector<int> state(events + 1, 0);
    // Cut-off events are visited too, so local_ holds [e] for them, but only non-cut-offs enter
    // order_ and can join a configuration.
    for (unsigned e = 1; e <= events; ++e) visit(e, state);
    for (unsigned e = 1; e <= events; ++e) {
      // local_ collects the causes' local configurations with repeats, so each list is sorted and
      // duplicates are removed once at the end.
      std::sort(local_[e].begin(), local_[e].end());
      local_[e].erase(std::unique(local_[e].begin(), local_[e].end()), local_[e].end());
    }
    in_.assign(events + 1, false);
    consumed_.assign(conditions + 1, 0);
  }

  void run() { step(0); }

 private:
  // Post-order: an event after all its causes.
  void visit(unsigned e, std::vector<int>& state) {
    if (state[e]) return;
    state[e] = 1;
    std::vector<unsigned>& l = local_[e];
    l.push_back(e);
    for (unsigned c : p_.events[e].pre) {
      const unsigned f = producer_[c];
      if (!f) continue;
      visit(f, state);
      l.insert(l.end(), local_[f].begin(), local_[f].end());
    }
    if (!p_.events[e].cutoff) order_.push_back(e);
    state[e] = 2;
  }

  // Transition numbers are 1-based here, while ref_stg indexes transitions from 0. Transition 0 is
  // never taken as a dummy.
  bool dummy_event(unsigned e) const {
    const unsigned t = p_.events[e].transition;
    return t && is_dummy_transition(stg_, t - 1);
  }

  // An event can join only if none of its preset conditions is already consumed, which excludes
  // conflict. Each producer must also be in, which gives causal closure. Since order_ puts causes
  // first, each producer has already been decided.
  bool can_take(unsigned e) const {
    for (unsigned c : p_.events[e].pre) {
      if (consumed_[c]) return false;
      const unsigned f = producer_[c];
      if (f && !in_[f]) return false;
    }
    return true;
  }

  // Each event is first left out, then taken. This enumerates every causally closed, conflict-free
  // subset of the non-cut-off events, one leaf per subset, which is exponential and bounded only
  // by cap_.
  void step(size_t k) {
    if (!out_.complete) return;
    if (k == order_.size()) {
      record();
      return;
    }
    const unsigned e = order_[k];
    step(k + 1);
    if (!can_take(e) || !out_.complete) return;
    in_[e] = true;
    for (unsigned c : p_.events[e].pre) ++consumed_[c];
    step(k + 1);
    for (unsigned c : p_.events[e].pre) --consumed_[c];
    in_[e] = false;
  }

  // Once the cap is hit, complete is false and every branch of step returns immediately.
  void record() {
    std::vector<unsigned> events;
    for (unsigned e : order_)
      if (in_[e]) events.push_back(e);
    // No dummy event on top: one of its conditions is consumed inside.
    for (unsigned e : events)
      if (dummy_event(e)) {
        bool covered = false;
        for (unsigned c : p_.events[e].post) covered = covered || consumed_[c] > 0;
        if (!covered) return;
      }
    // Configurations rejected by the dummy check do not count towards the cap.
    if (out_.configurations.size() >= cap_) {
      out_.complete = false;
      return;
    }
    std::sort(events.begin(), events.end());
    dummy_free_configuration conf;
    conf.events = events;
    std::vector<unsigned>& marked = conf.state.first;
    for (unsigned c = 1; c < p_.conditions.size(); ++c) {
      const unsigned f = producer_[c];
      // A condition is marked when it is initial or produced inside, and not consumed inside.
      if (consumed_[c] || (f && !in_[f])) continue;
      marked.push_back(p_.conditions[c].place - 1);
    }
    std::sort(marked.begin(), marked.end());
    // Two marked conditions of one place are flagged, and the place is then listed once.
    if (std::adjacent_find(marked.begin(), marked.end()) != marked.end()) {
      out_.two_conditions_of_a_place = true;
      marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    }
    std::vector<unsigned>& code = conf.state.second;
    code.assign(stg_.signal_names.size(), 0);
    for (size_t s = 0; s < code.size(); ++s)
      if (stg_.signal_kinds[s] != dummy_kind && s < stg_.initial_code.size()) code[s] = stg_.initial_code[s] ? 1 : 0;
    // Example: signal a starts at 1; events labelled a+ and a- both in the configuration flip it
    // twice, back to 1.
    for (unsigned e : events)
      if (!dummy_event(e) && p_.events[e].transition) code[stg_.transition_signal[p_.events[e].transition - 1]] ^= 1;
    // Enabled signals: e outside, [e] minus the configuration dummies besides e, and no event
    // of that rest consuming a condition the configuration consumes.
    for (unsigned e = 1; e < p_.events.size(); ++e) {
      const unsigned t = p_.events[e].transition;
      if (!t || in_[e] || dummy_event(e)) continue;
      const unsigned s = stg_.transition_signal[t - 1];
      if (conf.enabled.count(s)) continue;
      bool ok = true;
      for (unsigned f : local_[e]) {
        if (in_[f]) continue;
        if (f != e && !dummy_event(f)) ok = false;
        for (unsigned c : p_.events[f].pre) ok = ok && !consumed_[c];
        if (!ok) break;
      }
      if (ok) conf.enabled.insert(s);
    }
    out_.configurations.push_back(std::move(conf));
  }

  const plain_prefix& p_;
  const ref_stg& stg_;
  const size_t cap_;
  prefix_dummy_view& out_;
  std::vector<unsigned> producer_;
  std::vector<std::vector<unsigned>> local_;
  std::vector<unsigned> order_;
  std::vector<bool> in_;
  std::vector<unsigned> consumed_;
};

}  // namespace

prefix_dummy_view prefix_dummy_free_configurations(const plain_prefix& prefix, const ref_stg& stg,
                                                   size_t max_configurations) {
  prefix_dummy_view out;
  configuration_walk walk(prefix, stg, max_configurations, out);
  walk.run();
  return out;
}

coding_conflicts find_coding_conflicts(const std::set<dummy_stg_state>& states, const ref_stg& stg,
                                       look_through_enabledness& enabled) {
  coding_conflicts out;
  std::map<std::vector<unsigned>, std::vector<const dummy_stg_state*>> by_code;
  // States in a set are distinct, so two entries sharing a code always differ in their markings.
  for (const dummy_stg_state& s : states) by_code[s.second].push_back(&s);
  // Only kinds 0 and 1 (outputs and internals) count for CSC. These are taken from the
  // look-through enabled signals of the marking.
  auto outputs = [&](const dummy_stg_state& s) {
    std::set<unsigned> o;
    for (unsigned x : enabled.at(s.first))
      if (stg.signal_kinds[x] == 0 || stg.signal_kinds[x] == 1) o.insert(x);
    return o;
  };
  for (const auto& [code, group] : by_code) {
    // States are distinct, so two of one code differ in their markings.
    if (group.size() < 2) continue;
    // The USC pair is taken from the first code group with two or more states, in the map's order
    // of codes.
    if (!out.usc) {
      out.usc = true;
      out.usc_pair[0] = *group[0];
      out.usc_pair[1] = *group[1];
    }
    if (out.csc) continue;
    const std::set<unsigned> first = outputs(*group[0]);
    // Each other state of the group is compared only with the group's first state. A difference
    // between two later states whose enabled sets both equal the first's cannot occur.
    for (size_t i = 1; i < group.size() && !out.csc; ++i)
      if (outputs(*group[i]) != first) {
        out.csc = true;
        out.csc_pair[0] = *group[0];
        out.csc_pair[1] = *group[i];
      }
  }
  return out;
}

// Gives "{p q} a=1 b=0": the marked place names in the order stored, then each non-dummy signal
// with its value.
std::string dummy_state_text(const oracle_net& net, const ref_stg& stg, const dummy_stg_state& s) {
  std::string t = "{";
  for (size_t i = 0; i < s.first.size(); ++i) t += (i ? " " : "") + net.place_names[s.first[i]];
  t += "}";
  for (size_t i = 0; i < s.second.size() && i < stg.signal_names.size(); ++i)
    if (stg.signal_kinds[i] != dummy_kind) t += " " + stg.signal_names[i] + "=" + std::to_string(s.second[i]);
  return t;
}

// Gives the signal names in ascending index order, separated by spaces and enclosed in braces; an
// empty set gives "{}".
std::string signal_set_text(const ref_stg& stg, const std::set<unsigned>& signals) {
  std::string t = "{";
  bool first = true;
  for (unsigned s : signals) {
    t += (first ? "" : " ") + stg.signal_names[s];
    first = false;
  }
  return t + "}";
}
