// The adequate orders of the 2QBF cut-off check computed directly from their definitions on two
// explicit configurations of a scene: set inclusion, McMillan's count, size then Parikh vector,
// Foata normal form, and the place projection of token histories. Written without the encodings'
// gate structure: plain sets, counts and integers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "mpqbf/orders/order_scene.h"

namespace direct_orders {

// The events of a configuration: its mp-events, then its candidates.
inline std::vector<const order_event*> members(const order_scene& s, const order_conf& c) {
  std::vector<const order_event*> out;
  for (unsigned i : c.events) out.push_back(s.mp.transitions[i]);
  for (unsigned j : c.ext) out.push_back(s.slice[j]);
  return out;
}

inline unsigned plain_events(const order_scene& s, const order_conf& c) {
  unsigned n = 0;
  for (unsigned i : c.events) n += !s.mp.transitions[i]->is_cutoff();
  return n;
}

// Sizes: every candidate counted (orders 2 and 3), or one for any number of them (orders 1, 4).
inline unsigned size_each(const order_scene& s, const order_conf& c) { return plain_events(s, c) + c.ext.size(); }
inline unsigned size_once(const order_scene& s, const order_conf& c) { return plain_events(s, c) + !c.ext.empty(); }

template <class X, class Y>
bool holds_node(const X& list, const Y* x) {
  for (auto* y : list)
    if (y == x) return true;
  return false;
}

inline bool set_inclusion(const order_scene& s, const order_conf& c1, const order_conf& c2) {
  for (unsigned i : c1.events)
    if (!s.mp.transitions[i]->is_cutoff() && !c2.events.count(i)) return false;
  if (!c2.ext.empty()) return true;
  for (unsigned i : c2.events)
    if (!c1.events.count(i)) return true;
  return false;
}

inline bool mcmillan(const order_scene& s, unsigned k, const order_conf& c1, const order_conf& c2) {
  const unsigned n1 = plain_events(s, c1);
  return k >= 1 && n1 <= k - 1 && n1 < size_once(s, c2);
}

// Parikh vector: events per transition, cut-offs left out.
inline std::vector<unsigned> parikh(const order_scene& s, const order_conf& c) {
  std::vector<unsigned> v(s.net.transitions.size(), 0);
  for (const order_event* e : members(s, c))
    if (!e->is_cutoff()) ++v[e->label->number - 1];
  return v;
}

// -1 when C1 comes first on equal sizes (more events of the first differing transition), 1 when
// C2 does, 0 for equal vectors.
inline int parikh_cmp(const order_scene& s, const order_conf& c1, const order_conf& c2) {
  const std::vector<unsigned> a = parikh(s, c1), b = parikh(s, c2);
  for (unsigned t = 0; t < a.size(); ++t)
    if (a[t] != b[t]) return a[t] > b[t] ? -1 : 1;
  return 0;
}

inline bool silex_bounds(const order_scene& s, unsigned k, const order_conf& c1, const order_conf& c2) {
  return size_each(s, c1) <= k && size_each(s, c1) <= size_each(s, c2);
}

inline bool silex_strict(const order_scene& s, const order_conf& c1, const order_conf& c2) {
  const unsigned n1 = size_each(s, c1), n2 = size_each(s, c2);
  return n1 < n2 || (n1 == n2 && parikh_cmp(s, c1, c2) < 0);
}

// Foata levels 1..k: per level the transitions of the members of that depth; a member's depth is
// 1 + the largest depth among the members that produce a condition it consumes.
inline std::vector<std::vector<bool>> foata_levels(const order_scene& s, unsigned k, const order_conf& c) {
  const std::vector<const order_event*> m = members(s, c);
  std::map<const order_event*, unsigned> depth;
  std::function<unsigned(const order_event*, unsigned)> depth_of = [&](const order_event* e, unsigned guard) {
    auto it = depth.find(e);
    if (it != depth.end()) return it->second;
    unsigned d = 1;
    if (guard <= m.size())
      for (const order_event* p : m) {
        if (p->number == 0 || p->is_cutoff()) continue;  // candidates and cut-offs feed nothing
        bool feeds = false;
        for (const order_condition* x : e->preset) feeds = feeds || holds_node(p->postset, x);
        if (feeds) d = std::max(d, 1 + depth_of(p, guard + 1));
      }
    depth[e] = d;
    return d;
  };
  std::vector<std::vector<bool>> levels(k, std::vector<bool>(s.net.transitions.size(), false));
  for (const order_event* e : m) {
    const unsigned d = depth_of(e, 0);
    if (d <= k) levels[d - 1][e->label->number - 1] = true;
  }
  return levels;
}

// Level order: fewer transitions first; on equal size the level that holds the first transition
// on which the two differ. -1, 0 or 1.
inline int level_cmp(const std::vector<bool>& a, const std::vector<bool>& b) {
  const long na = std::count(a.begin(), a.end(), true), nb = std::count(b.begin(), b.end(), true);
  if (na != nb) return na < nb ? -1 : 1;
  for (unsigned t = 0; t < a.size(); ++t)
    if (a[t] != b[t]) return a[t] ? -1 : 1;
  return 0;
}

inline bool foata(const order_scene& s, unsigned k, const order_conf& c1, const order_conf& c2) {
  if (!silex_bounds(s, k, c1, c2)) return false;
  if (silex_strict(s, c1, c2)) return true;
  if (size_each(s, c1) != size_each(s, c2) || parikh_cmp(s, c1, c2) != 0) return false;
  const auto f1 = foata_levels(s, k, c1), f2 = foata_levels(s, k, c2);
  for (unsigned v = 0; v < k; ++v)
    if (int r = level_cmp(f1[v], f2[v])) return r < 0;
  return false;
}

// Token history of one side on place p: the occupancy number (per mp-condition by depth its
// produced flag, omitted for an initial token, then its consumed flag; first entry least
// significant) and per mp-condition the (production, consumption) numbers, a bit per transition
// position.
struct place_history {
  uint64_t occupancy = 0;
  std::vector<std::pair<uint64_t, uint64_t>> tokens;
};

inline place_history history(const order_scene& s, const place* p, const order_conf& c) {
  std::vector<const transition*> outputs(p->postset.begin(), p->postset.end()), producing;
  for (const transition* t : p->preset)
    if (!holds_node(p->postset, t)) producing.push_back(t);
  std::sort(producing.begin(), producing.end(), [](auto* x, auto* y) { return x->number < y->number; });
  auto bit = [](const std::vector<const transition*>& list, const transition* t) -> uint64_t {
    for (unsigned j = 0; j < list.size(); ++j)
      if (list[j] == t) return uint64_t(1) << j;
    return 0;
  };
  place_history h;
  unsigned flag = 0;
  for (const order_condition* x : s.conditions_of(p)) {
    uint64_t produced = 0, consumed = 0;
    for (const order_event* e : members(s, c)) {
      if (holds_node(e->preset, x)) consumed |= bit(outputs, e->label);
      if (!x->is_initially_marked() && holds_node(e->postset, x)) produced |= bit(producing, e->label);
    }
    if (!x->is_initially_marked()) h.occupancy |= uint64_t(produced != 0) << flag++;
    h.occupancy |= uint64_t(consumed != 0) << flag++;
    h.tokens.push_back({produced, consumed});
  }
  return h;
}

inline bool place_projection(const order_scene& s, unsigned k, const order_conf& c1, const order_conf& c2) {
  const unsigned n1 = size_once(s, c1), n2 = size_once(s, c2);
  if (n1 > k || n1 > n2) return false;
  if (n1 < n2) return true;
  for (const place* p : s.net.places) {
    const place_history a = history(s, p, c1), b = history(s, p, c2);
    if (a.occupancy != b.occupancy) return a.occupancy < b.occupancy;
    for (unsigned i = 0; i < a.tokens.size(); ++i) {
      if (a.tokens[i].first != b.tokens[i].first) return a.tokens[i].first < b.tokens[i].first;
      if (a.tokens[i].second != b.tokens[i].second) return a.tokens[i].second < b.tokens[i].second;
    }
  }
  return false;
}

}  // namespace direct_orders

inline bool direct_order(const order_scene& s, int order, unsigned k, const order_conf& c1, const order_conf& c2) {
  using namespace direct_orders;
  switch (order) {
    case 0:
      return set_inclusion(s, c1, c2);
    case 1:
      return mcmillan(s, k, c1, c2);
    case 2:
      return silex_bounds(s, k, c1, c2) && silex_strict(s, c1, c2);
    case 3:
      return foata(s, k, c1, c2);
    case 4:
      return place_projection(s, k, c1, c2);
    default:
      return false;
  }
}
