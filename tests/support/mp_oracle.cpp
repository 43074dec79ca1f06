#include "support/mp_oracle.h"

#include <algorithm>
#include <map>

namespace {

typedef std::vector<bool> member_set;  // by event index

struct analysis {
  const plain_mp& mp;
  std::vector<std::vector<unsigned>> producers;  // by condition index
  std::vector<std::vector<unsigned>> consumers;
  // Per condition: the condition of its place at the next smaller depth, or none.
  std::vector<std::size_t> shallower;

  explicit analysis(const plain_mp& m)
      : mp(m), producers(m.conditions.size()), consumers(m.conditions.size()), shallower(m.conditions.size()) {
    for (unsigned e = 0; e < m.events.size(); ++e) {
      for (unsigned c : m.events[e].pre) consumers[c].push_back(e);
      for (unsigned c : m.events[e].post) producers[c].push_back(e);
    }
    for (std::size_t c = 0; c < m.conditions.size(); ++c) {
      shallower[c] = oracle_none;
      for (std::size_t d = 0; d < m.conditions.size(); ++d) {
        const auto &x = m.conditions[c], &y = m.conditions[d];
        if (y.place != x.place || y.depth >= x.depth) continue;
        if (shallower[c] == oracle_none || y.depth > m.conditions[shallower[c]].depth) shallower[c] = d;
      }
    }
  }

  unsigned produced(const member_set& s, unsigned c) const {
    unsigned n = 0;
    for (unsigned e : producers[c]) n += s[e];
    return n;
  }
  unsigned consumed(const member_set& s, unsigned c) const {
    unsigned n = 0;
    for (unsigned e : consumers[c]) n += s[e];
    return n;
  }
  bool available(const member_set& s, unsigned c) const { return mp.conditions[c].tokens || produced(s, c); }

  // Whether e can join s: not a cut-off, not a member, and every condition it consumes is there
  // and not consumed yet (a condition it consumes twice never is).
  bool extends(const member_set& s, unsigned e) const {
    const plain_mp::event_info& x = mp.events[e];
    if (s[e] || x.cutoff) return false;
    for (unsigned c : x.pre)
      if (!available(s, c) || consumed(s, c) || std::count(x.pre.begin(), x.pre.end(), c) > 1) return false;
    return true;
  }

  // No cycle among the members, by repeatedly taking out a member no other member feeds.
  bool acyclic(const member_set& s) const {
    member_set left = s;
    for (bool progress = true; progress;) {
      progress = false;
      for (unsigned e = 0; e < left.size(); ++e) {
        if (!left[e]) continue;
        bool fed = false;
        for (unsigned c : mp.events[e].pre)
          for (unsigned f : producers[c])
            if (left[f]) fed = true;
        if (fed) continue;
        left[e] = false;
        progress = true;
      }
    }
    return std::find(left.begin(), left.end(), true) == left.end();
  }

  bool no_gap(const member_set& s) const {
    for (unsigned c = 0; c < mp.conditions.size(); ++c)
      if (produced(s, c) && shallower[c] != oracle_none && !available(s, unsigned(shallower[c]))) return false;
    return true;
  }

  std::vector<unsigned> final_marking(const member_set& s) const {
    std::vector<unsigned> out;
    for (unsigned c = 0; c < mp.conditions.size(); ++c) {
      unsigned n = mp.conditions[c].tokens + produced(s, c) - consumed(s, c);
      out.insert(out.end(), n, mp.conditions[c].place);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace

mp_configurations mp_enumerate_configurations(const plain_mp& mp, std::size_t max_sets) {
  analysis a(mp);
  mp_configurations out;
  std::set<member_set> seen;
  std::vector<member_set> work{member_set(mp.events.size(), false)};
  seen.insert(work.back());
  while (!work.empty()) {
    member_set s = work.back();
    work.pop_back();
    // Every closed, conflict-free, acyclic set grows from a smaller one in a causal order, and a
    // cycle never goes away as members join, so cyclic sets are not grown.
    if (!a.acyclic(s)) continue;
    if (a.no_gap(s)) {
      ++out.count;
      out.markings.insert(a.final_marking(s));
      std::vector<unsigned> m;
      for (unsigned e = 0; e < s.size(); ++e)
        if (s[e]) m.push_back(e);
      out.members.insert(m);
    }
    for (unsigned e = 0; e < mp.events.size(); ++e) {
      if (!a.extends(s, e)) continue;
      member_set t = s;
      t[e] = true;
      if (!seen.insert(t).second) continue;
      if (seen.size() > max_sets) {
        out.complete = false;
        return out;
      }
      work.push_back(t);
    }
  }
  return out;
}

std::set<std::vector<std::string>> mp_marking_names(const mp_configurations& c, const oracle_net& net) {
  std::set<std::vector<std::string>> out;
  for (const auto& m : c.markings) {
    std::vector<std::string> names;
    for (unsigned p : m) names.push_back(p >= 1 && p <= net.place_names.size() ? net.place_names[p - 1] : "?");
    std::sort(names.begin(), names.end());
    out.insert(names);
  }
  return out;
}
