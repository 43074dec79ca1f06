// standing_freeze: the bottom freezing level of the co-set search kept from one group of new
// events to the next. It holds the causal past of a base event (its events and consumed
// conditions) and what lies in conflict with that past or after such a conflict, together with
// a set of late conditions and their futures, as reference counts per node, so that moving to
// another base event or another late set costs the nodes whose state changes and not the size of
// the prefix. Every change of a node's state is handed to the owner's callback, which keeps its
// marks and free counts. One instance per worker; it owns its counts and only reads the prefix.
#pragma once

#include <cstdint>
#include <vector>

template <class P>
class standing_freeze {
 public:
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;

  // The state of a node: 0 free, +1 in the past of the base, -1 in conflict with it or after a
  // conflict or a late condition.
  int state_of(const E* e) const {
    const unsigned i = e->number - 1;
    return ev_past[i] ? 1 : ev_conf[i] ? -1 : 0;
  }
  int state_of(const C* c) const {
    const unsigned i = c->number - 1;
    return cond_past[i] ? 1 : cond_conf[i] ? -1 : 0;
  }

  // Forgets everything: the next sync starts from a prefix with no node counted.
  void reset() {
    ev_past.clear();
    ev_conf.clear();
    ev_roots.clear();
    ev_stamp.clear();
    cond_past.clear();
    cond_conf.clear();
    cond_late.clear();
    late_extra.clear();
    base = nullptr;
    late_floor = late_synced = 0;
    stamp = 0;
  }
  unsigned events_counted() const { return unsigned(ev_past.size()); }
  unsigned conditions_counted() const { return unsigned(cond_past.size()); }

  // Counts the nodes added to the prefix since the last sync. They are free of the past (their
  // conditions have no consumer in it, and a new event is not the base) and not late; their
  // conflict counts come from their presets and producers, taken in order. False, with nothing
  // counted, unless each new event consumes old conditions or those of new events before it.
  template <class F>
  bool sync(const P& prefix, F&& changed) {
    const unsigned n = prefix.transitions.size(), m = prefix.places.size();
    const unsigned n0 = events_counted(), m0 = conditions_counted();
    if (n < n0 || m < m0) return false;
    for (unsigned i = n0; i < n; ++i)
      for (const C* c : prefix.transitions[i]->preset)
        if (c->number > m0 && (!c->pre_event || c->pre_event->number - 1 < n0 || c->pre_event->number - 1 >= i))
          return false;
    ev_past.resize(n, 0);
    ev_conf.resize(n, 0);
    ev_roots.resize(n, 0);
    ev_stamp.resize(n, 0);
    cond_past.resize(m, 0);
    cond_conf.resize(m, 0);
    cond_late.resize(m, 0);
    // Nothing old consumes a new condition, so the new nodes are counted without propagation:
    // first the new conditions of old producers (or of none), then each new event and its postset.
    for (unsigned j = m0; j < m; ++j) {
      const C* c = prefix.places[j];
      const E* p = c->pre_event;
      if (p && p->number - 1 < n0 && ev_conf[p->number - 1]) {
        cond_conf[j] = 1;
        changed(c);
      }
    }
    for (unsigned i = n0; i < n; ++i) {
      const E* g = prefix.transitions[i];
      unsigned r = 0, k = 0;
      for (const C* c : g->preset) {
        r += cond_past[c->number - 1] != 0;
        k += cond_conf[c->number - 1] != 0;
      }
      ev_roots[i] = r;
      ev_conf[i] = r + k;
      if (!ev_conf[i]) continue;
      changed(g);
      for (const C* c : g->postset)
        if (c->number > m0) {
          cond_conf[c->number - 1] = 1;
          changed(c);
        }
    }
    return true;
  }

  // Makes b (null: none) the base event, whose past and its conflicts replace those of the base
  // before, and exactly the conditions numbered above last late (the conditions of later
  // groups; those above the last bound, up to the prefix size of then, are late already). The
  // conflict roots and late conditions that join are counted before those that leave, so that a
  // node frozen before and after never thaws on the way.
  template <class F>
  void set_group(const P& prefix, const E* b, unsigned last, F&& changed) {
    leaving.clear();
    if (b != base) {
      flipped_events.clear();
      flipped_conditions.clear();
      if (b) add_past(b, 1, changed);
      if (base) add_past(base, -1, changed);
      base = b;
      // A past condition makes each consumer outside the past a conflict root; recount the
      // roots of every event whose preset or own past state changed.
      if (++stamp == 0) {
        for (uint32_t& s : ev_stamp) s = 0;
        stamp = 1;
      }
      affected.clear();
      for (const E* f : flipped_events) touch(f);
      for (const C* c : flipped_conditions)
        for (const E* g : c->postset) touch(g);
      for (const E* g : affected) {
        const unsigned i = g->number - 1;
        unsigned r = 0;
        if (!ev_past[i])
          for (const C* c : g->preset) r += cond_past[c->number - 1] != 0;
        const int d = int(r) - int(ev_roots[i]);
        ev_roots[i] = r;
        if (d > 0) add_conf(g, d, changed);
        if (d < 0) leaving.push_back({g, d});
      }
    }
    const unsigned m = conditions_counted();
    for (unsigned j = last; j < late_floor && j < m; ++j)
      if (!cond_late[j]) set_late(prefix.places[j], true, changed);
    for (unsigned j = last > late_synced ? last : late_synced; j < m; ++j)
      if (!cond_late[j]) set_late(prefix.places[j], true, changed);
    for (const step& l : leaving) add_conf(l.node, l.delta, changed);
    for (const C* c : late_extra)
      if (c->number <= last) set_late(c, false, changed);
    late_extra.clear();
    for (unsigned j = late_floor; j < last && j < late_synced; ++j)
      if (cond_late[j]) set_late(prefix.places[j], false, changed);
    late_floor = last;
    late_synced = m;
  }
  // Makes the conditions late too (at or below the last bound set).
  template <class F>
  void add_late(const dyn_arr<C*>& cs, F&& changed) {
    for (const C* c : cs)
      if (!cond_late[c->number - 1]) {
        set_late(c, true, changed);
        late_extra.push_back(c);
      }
  }

 private:
  // A node's count goes up or down by d; when it goes from 0 or to 0 the node's state changes
  // and so do the counts of the nodes that depend on it. The past runs down through presets and
  // producers, the conflicts up through postsets and consumers.
  template <class F>
  void add_past(const E* root, int d, F& changed) {
    ev_work.clear();
    ev_work.push_back({root, d});
    while (!ev_work.empty()) {
      const auto [f, delta] = ev_work.back();
      ev_work.pop_back();
      uint32_t& n = ev_past[f->number - 1];
      const bool was = n != 0;
      n += delta;
      if (was == (n != 0)) continue;
      flipped_events.push_back(f);
      changed(f);
      for (const C* c : f->preset) {
        uint32_t& k = cond_past[c->number - 1];
        const bool cwas = k != 0;
        k += delta;
        if (cwas == (k != 0)) continue;
        flipped_conditions.push_back(c);
        changed(c);
        if (c->pre_event) ev_work.push_back({c->pre_event, delta});
      }
    }
  }
  // The conflict counts: the work stack holds the events whose state just changed, +1 frozen
  // and -1 thawed, for their postsets to follow.
  template <class F>
  void add_conf(const E* root, int d, F& changed) {
    if (bump(ev_conf[root->number - 1], d)) ev_work.push_back({root, ev_conf[root->number - 1] ? 1 : -1});
    run_conf(changed);
  }
  template <class F>
  void add_conf(const C* c, int d, F& changed) {
    bump_conf(c, d, changed);
    run_conf(changed);
  }
  template <class F>
  void bump_conf(const C* c, int d, F& changed) {
    uint32_t& k = cond_conf[c->number - 1];
    if (!bump(k, d)) return;
    changed(c);
    const int delta = k ? 1 : -1;
    for (const E* g : c->postset)
      if (bump(ev_conf[g->number - 1], delta)) ev_work.push_back({g, delta});
  }
  template <class F>
  void run_conf(F& changed) {
    while (!ev_work.empty()) {
      const auto [g, d] = ev_work.back();
      ev_work.pop_back();
      changed(g);
      for (const C* c : g->postset) bump_conf(c, d, changed);
    }
  }
  // Adds d to a count; true when it went from 0 or to 0.
  static bool bump(uint32_t& n, int d) {
    const bool was = n != 0;
    n += d;
    return was != (n != 0);
  }
  template <class F>
  void set_late(const C* c, bool late, F& changed) {
    cond_late[c->number - 1] = late;
    add_conf(c, late ? 1 : -1, changed);
  }
  void touch(const E* g) {
    uint32_t& s = ev_stamp[g->number - 1];
    if (s == stamp) return;
    s = stamp;
    affected.push_back(g);
  }

  struct step {
    const E* node;
    int delta;
  };
  // By number minus one: past counts (the base, or consumers in the past), conflict counts (the
  // roots among an event's preset, conflicting preset conditions, a conflicting producer,
  // lateness), an event's number of roots, and the stamp that lists an event once.
  std::vector<uint32_t> ev_past, ev_conf, ev_roots, ev_stamp;
  std::vector<uint32_t> cond_past, cond_conf;
  std::vector<uint8_t> cond_late;
  // The late conditions at or below late_floor; every condition above it is late, up to the
  // number late_synced.
  std::vector<const C*> late_extra;
  unsigned late_floor = 0, late_synced = 0;
  const E* base = nullptr;
  uint32_t stamp = 0;
  std::vector<step> ev_work, leaving;
  std::vector<const E*> flipped_events, affected;
  std::vector<const C*> flipped_conditions;
};
