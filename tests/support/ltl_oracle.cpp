/*
 * Decides the two LTL violations by explicit search over a safe net. roles turns name prefixes
 * into per-transition and per-place flags. explore builds the marking graph without L-transitions,
 * and edge_on_cycle looks in it for a cycle through a chosen kind of edge. ltl_oracle_check first
 * looks for a cycle through an I-transition from the initial marking. Then, at each reachable
 * marking where an L-transition is enabled and accepted, it explores again from the marking
 * after_L leaves and looks for any cycle there. ltl_oracle_is_violation replays a given prefix and
 * loop with the same fire, accepted and after_L rules instead of searching.
 */
#include "support/ltl_oracle.h"

#include <map>

namespace {

// Used as a std::map key in explore and compared with == in ltl_oracle_is_violation, so two
// markings are equal exactly when every entry is.
typedef std::vector<unsigned char> marks;  // one entry per place: 0 or 1 token

// rfind starting at position 0 can only match at the very start, so this is a prefix test.
bool starts(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

std::string role_name(const std::string& t) {
  // Strips a two-byte kind prefix so the role prefix can be checked after it: "O._L:x" gives
  // "_L:x", while "X._L:x" stays whole and so has no role.
  if (t.size() >= 2 && t[1] == '.' && (t[0] == 'I' || t[0] == 'O' || t[0] == 'd' || t[0] == 'i')) return t.substr(2);
  return t;
}

struct roles {
  std::vector<bool> I, L, buechi_tr, visible, buechi, accepting;
  explicit roles(const oracle_net& n) {
    for (const std::string& t : n.transition_names) {
      std::string r = role_name(t);
      bool i = starts(r, "_I:"), l = !i && starts(r, "_L:"), b = !i && !l && starts(r, "_B:");
      I.push_back(i);
      L.push_back(l);
      buechi_tr.push_back(i || b);
    }
    for (const std::string& p : n.place_names) {
      bool a = starts(p, "_A:"), b = a || starts(p, "_B:");
      accepting.push_back(a);
      buechi.push_back(b);
      visible.push_back(b || starts(p, "_V:"));
    }
  }
};

// Safe semantics: one token on each listed preset place is enough.
bool enabled(const oracle_net& n, const marks& m, unsigned t) {
  for (unsigned p : n.preset[t])
    if (!m[p]) return false;
  return true;
}

// Fires t; false when a place would get a second token.
bool fire(const oracle_net& n, marks& m, unsigned t) {
  // The preset is cleared before the postset is marked, so a place in both ends up marked without
  // counting as a second token.
  for (unsigned p : n.preset[t]) m[p] = 0;
  for (unsigned p : n.postset[t]) {
    // On false, m is left part-way changed; every caller discards it or gives up.
    if (m[p]) return false;
    m[p] = 1;
  }
  return true;
}

// Shorter names first, then by bytes.
bool name_less(const std::string& a, const std::string& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

// Whether the Buechi automaton accepts from the state that L-transition t consumes at m.
bool accepted(const oracle_net& n, const roles& r, const marks& m, unsigned t) {
  // g is M with t's outputs marked, and below every Buechi place is marked too. So a Buechi
  // transition is enabled in g exactly when its non-Buechi preset places are marked in M or
  // produced by t.
  marks g = m;
  for (unsigned p : n.postset[t]) g[p] = 1;
  // The state t consumes is the last Buechi place in its preset, the one with the highest index;
  // with none, t is not accepted.
  int start = -1;
  for (unsigned p : n.preset[t])
    if (r.buechi[p]) start = int(p);
  if (start < 0) return false;
  for (unsigned p = 0; p < g.size(); ++p)
    if (r.buechi[p]) g[p] = 1;
  // Edges between Buechi places (states named by place index).
  std::vector<std::vector<unsigned>> next(n.place_names.size());
  // Each enabled Buechi transition gives edges from every Buechi place in its preset to a single
  // target: the Buechi place in its postset with the shortest name, ties broken by bytes. For
  // example, postset places "q10" and "q2" pick "q2".
  for (unsigned b = 0; b < n.transition_names.size(); ++b) {
    if (!r.buechi_tr[b] || !enabled(n, g, b)) continue;
    int to = -1;
    for (unsigned p : n.postset[b])
      if (r.buechi[p] && (to < 0 || name_less(n.place_names[p], n.place_names[unsigned(to)]))) to = int(p);
    if (to < 0) continue;
    for (unsigned p : n.preset[b])
      if (r.buechi[p]) next[p].push_back(unsigned(to));
  }
  // The search starts from the successors, not from `from` itself, so seen[from] is true only when
  // `from` lies on a cycle.
  auto reach = [&](unsigned from) {  // states reachable in one or more steps
    std::vector<bool> seen(next.size());
    std::vector<unsigned> todo(next[from]);
    while (!todo.empty()) {
      unsigned s = todo.back();
      todo.pop_back();
      if (seen[s]) continue;
      seen[s] = true;
      for (unsigned x : next[s]) todo.push_back(x);
    }
    return seen;
  };
  std::vector<bool> from_start = reach(unsigned(start));
  // The start state counts as reached in zero steps.
  from_start[unsigned(start)] = true;
  // Accepted when an accepting state reachable from the start can reach itself again.
  for (unsigned s = 0; s < next.size(); ++s)
    if (from_start[s] && r.accepting[s] && reach(s)[s]) return true;
  return false;
}

// The markings reachable from m0 without L-transitions, with their edges.
struct graph {
  std::vector<marks> states;
  std::vector<std::vector<std::pair<unsigned, unsigned>>> edges;  // (transition, target)
  // False when some firing would put a second token on a place; such a firing gets no edge.
  bool safe = true;
  // False when a new marking was dropped because max_states states were already stored.
  bool complete = true;
};

// States are numbered in discovery order and processed by index while the vector grows, so
// edges[i] lists the successors of states[i] in transition order. m0 always gets index 0, even
// when max_states is 0.
graph explore(const oracle_net& n, const roles& r, const marks& m0, std::size_t max_states) {
  graph g;
  std::map<marks, unsigned> index;
  index[m0] = 0;
  g.states.push_back(m0);
  g.edges.emplace_back();
  for (unsigned i = 0; i < g.states.size(); ++i) {
    for (unsigned t = 0; t < n.transition_names.size(); ++t) {
      if (r.L[t] || !enabled(n, g.states[i], t)) continue;
      marks m = g.states[i];
      if (!fire(n, m, t)) {
        g.safe = false;
        continue;
      }
      auto it = index.find(m);
      unsigned k;
      if (it != index.end()) {
        k = it->second;
      } else {
        // Only new markings are refused at the limit; edges to markings already stored are still
        // added.
        if (g.states.size() >= max_states) {
          g.complete = false;
          continue;
        }
        k = unsigned(g.states.size());
        index[m] = k;
        g.states.push_back(m);
        g.edges.emplace_back();
      }
      g.edges[i].push_back({t, k});
    }
  }
  return g;
}

// Whether some edge (of a transition that `counts`) lies on a cycle.
template <class F>
bool edge_on_cycle(const graph& g, F counts) {
  // For each counted edge u to v, a depth-first search from v looks for u again, one search per
  // counted edge. A self-loop is found on the first pop.
  for (unsigned u = 0; u < g.states.size(); ++u)
    for (auto [t, v] : g.edges[u]) {
      if (!counts(t)) continue;
      std::vector<bool> seen(g.states.size());
      std::vector<unsigned> todo{v};
      while (!todo.empty()) {
        unsigned s = todo.back();
        todo.pop_back();
        if (s == u) return true;
        if (seen[s]) continue;
        seen[s] = true;
        for (auto [x, w] : g.edges[s]) todo.push_back(w);
      }
    }
  return false;
}

// Any positive initial count becomes 1, as marks holds only 0 or 1.
marks initial(const oracle_net& n) {
  marks m(n.place_names.size());
  for (unsigned p = 0; p < m.size(); ++p) m[p] = n.initial_tokens[p] ? 1 : 0;
  return m;
}

// What an L-transition leaves: its preset and every visible place taken, nothing produced.
marks after_L(const oracle_net& n, const roles& r, marks m, unsigned t) {
  // m is taken by value, so the caller's marking is unchanged. Visible places are cleared whether
  // or not t consumes them, and t's postset is never marked.
  for (unsigned p : n.preset[t]) m[p] = 0;
  for (unsigned p = 0; p < m.size(); ++p)
    if (r.visible[p]) m[p] = 0;
  return m;
}

// Returns the lowest index with that name, or -1 when there is none.
int find_transition(const oracle_net& n, const std::string& name) {
  for (unsigned t = 0; t < n.transition_names.size(); ++t)
    if (n.transition_names[t] == name) return int(t);
  return -1;
}

}  // namespace

// Once a livelock is found, the inner loop's condition skips all remaining L-transitions,
// including at later states.
ltl_oracle_verdict ltl_oracle_check(const oracle_net& net, std::size_t max_states) {
  ltl_oracle_verdict v;
  roles r(net);
  graph g = explore(net, r, initial(net), max_states);
  v.safe = g.safe;
  // The graph has no L-transition edges, so this finds only cycles through an I-transition edge
  // reachable from the initial marking.
  v.accepting_loop = edge_on_cycle(g, [&](unsigned t) { return bool(r.I[t]); });
  for (const marks& m : g.states) {
    for (unsigned t = 0; t < net.transition_names.size() && !v.livelock; ++t) {
      if (!r.L[t] || !enabled(net, m, t) || !accepted(net, r, m, t)) continue;
      // Each accepted L-transition gets a fresh exploration under the same max_states bound.
      graph h = explore(net, r, after_L(net, r, m, t), max_states);
      // Unsafety in any of the explorations makes the whole verdict unsafe.
      v.safe = v.safe && h.safe;
      // Here any cycle counts, not only one through an I-transition.
      v.livelock = edge_on_cycle(h, [](unsigned) { return true; });
    }
  }
  return v;
}

bool ltl_oracle_is_violation(const oracle_net& net, const std::vector<std::string>& prefix,
                             const std::vector<std::string>& loop) {
  roles r(net);
  marks m = initial(net);
  bool had_L = false;
  // During the prefix at most one L-transition may fire. It must be enabled and accepted at the
  // marking reached so far, and it replaces the marking as after_L does.
  for (const std::string& name : prefix) {
    int t = find_transition(net, name);
    if (t < 0 || !enabled(net, m, unsigned(t))) return false;
    if (r.L[unsigned(t)]) {
      if (had_L || !accepted(net, r, m, unsigned(t))) return false;
      had_L = true;
      m = after_L(net, r, m, unsigned(t));
    } else if (!fire(net, m, unsigned(t))) {
      return false;
    }
  }
  // An empty loop never counts, even if the prefix alone would qualify.
  if (loop.empty()) return false;
  const marks start = m;
  bool had_I = false;
  for (const std::string& name : loop) {
    int t = find_transition(net, name);
    // Every loop step must be a known non-L transition that is enabled and fires without a second
    // token.
    if (t < 0 || r.L[unsigned(t)] || !enabled(net, m, unsigned(t)) || !fire(net, m, unsigned(t))) return false;
    had_I = had_I || r.I[unsigned(t)];
  }
  // Coming back to the start marking is a witness if the prefix had an L-transition (livelock) or
  // the loop had an I-transition (accepting loop).
  return m == start && (had_L || had_I);
}

// Splits at every comma and keeps empty pieces: "a,,b" gives a, "", b, and "a," gives a, "". Only
// the empty text gives no names.
std::vector<std::string> ltl_oracle_split(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::string::size_type from = 0;
  for (;;) {
    auto comma = text.find(',', from);
    out.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}
