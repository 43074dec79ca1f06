#include "support/ref_unfolder.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

using conf = std::vector<size_t>;
const conf no_events;

const conf& local_of(const ref_prefix& p, size_t e) { return e == ref_empty ? no_events : p.events[e].local; }

// -----------------------------------------------------------------------------------------------
// The adequate orders. Every stage returns -1 when a is smaller, 1 when larger, 0 when it cannot
// tell the two apart.

std::vector<unsigned> sorted_labels(const ref_prefix& p, const conf& a) {
  std::vector<unsigned> labels;
  for (size_t e : a) labels.push_back(p.events[e].transition);
  std::sort(labels.begin(), labels.end());
  return labels;
}

// Two label lists of one length: at the first difference the smaller label is the smaller side.
int label_walk(const std::vector<unsigned>& x, const std::vector<unsigned>& y) {
  for (size_t i = 0; i < x.size() && i < y.size(); ++i)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return 0;
}

int set_inclusion(const conf& a, const conf& b) {
  if (a.size() < b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end())) return -1;
  if (a.size() > b.size() && std::includes(a.begin(), a.end(), b.begin(), b.end())) return 1;
  return 0;
}

int compare_parikh(const ref_prefix& p, const conf& a, const conf& b) {
  return label_walk(sorted_labels(p, a), sorted_labels(p, b));
}

// The Foata level of each event of a (1 for events whose preset is initial), in the order of a.
// Events are indexed after their causes, so one pass in index order suffices.
std::vector<unsigned> depths(const ref_prefix& p, const conf& a) {
  std::map<size_t, unsigned> depth;
  std::vector<unsigned> out;
  for (size_t e : a) {
    unsigned d = 1;
    for (size_t c : p.events[e].preset) {
      size_t f = p.conditions[c].producer;
      if (f != oracle_none) d = std::max(d, depth.at(f) + 1);
    }
    depth[e] = d;
    out.push_back(d);
  }
  return out;
}

// Per Foata level, the labels of its events, sorted.
std::vector<std::vector<unsigned>> foata_levels(const ref_prefix& p, const conf& a) {
  std::vector<unsigned> d = depths(p, a);
  std::vector<std::vector<unsigned>> levels;
  for (size_t i = 0; i < a.size(); ++i) {
    if (levels.size() < d[i]) levels.resize(d[i]);
    levels[d[i] - 1].push_back(p.events[a[i]].transition);
  }
  for (std::vector<unsigned>& level : levels) std::sort(level.begin(), level.end());
  return levels;
}

// Level by level: a level with fewer events is smaller, then the label walk inside the level.
int compare_foata(const ref_prefix& p, const conf& a, const conf& b) {
  std::vector<std::vector<unsigned>> x = foata_levels(p, a), y = foata_levels(p, b);
  for (size_t d = 0; d < x.size(); ++d) {
    if (d >= y.size() || y[d].size() < x[d].size()) return 1;
    if (y[d].size() > x[d].size()) return -1;
    if (int r = label_walk(x[d], y[d])) return r;
  }
  return 0;
}

// Per place, the labels of the events of a that consume or produce it, in causal order.
std::vector<std::vector<unsigned>> place_histories(const ref_prefix& p, const conf& a) {
  std::vector<std::vector<unsigned>> h(p.net.place_names.size());
  for (size_t e : a) {
    unsigned t = p.events[e].transition;
    std::vector<unsigned> touched = p.net.preset[t];
    touched.insert(touched.end(), p.net.postset[t].begin(), p.net.postset[t].end());
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (unsigned q : touched) h[q].push_back(t);
  }
  return h;
}

// Place by place: a shorter history is smaller, then the label walk along the history.
int compare_histories(const ref_prefix& p, const conf& a, const conf& b) {
  std::vector<std::vector<unsigned>> x = place_histories(p, a), y = place_histories(p, b);
  for (size_t q = 0; q < x.size(); ++q) {
    if (x[q].size() != y[q].size()) return x[q].size() < y[q].size() ? -1 : 1;
    if (int r = label_walk(x[q], y[q])) return r;
  }
  return 0;
}

// -----------------------------------------------------------------------------------------------
// The unfolder.

using final_state = std::pair<oracle_marking, std::vector<unsigned>>;

std::vector<unsigned> without_repeats(std::vector<unsigned> places) {
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

class unfolder {
 public:
  unfolder(const oracle_net& net, const ref_stg* stg, const ref_options& opt) : max_events(opt.max_events) {
    p.net = net;
    // Repeated arcs count once.
    for (std::vector<unsigned>& pre : p.net.preset) pre = without_repeats(pre);
    for (std::vector<unsigned>& post : p.net.postset) post = without_repeats(post);
    p.order = std::min(opt.order, 4u);
    if (stg) {
      if (stg->transition_signal.size() != net.transition_names.size() ||
          stg->signal_kinds.size() != stg->signal_names.size() || stg->initial_code.size() != stg->signal_names.size())
        throw std::invalid_argument("ref_unfold_stg: signal tables do not fit the net");
      for (unsigned sig : stg->transition_signal)
        if (sig >= stg->signal_kinds.size()) throw std::invalid_argument("ref_unfold_stg: unknown signal");
      p.stg = *stg;
      p.dummy_rule = opt.dummy_cutoffs == 0;
      for (unsigned sig : stg->transition_signal) kept_bound += stg->signal_kinds[sig] == 3 ? 1 : 0;
    }
    // With a total order one stored event per final state is enough; the dummy rule can leave
    // several.
    multi = p.order < 3 || p.dummy_rule;
    by_place.resize(net.place_names.size());
  }

  ref_prefix run() {
    for (unsigned q = 0; q < p.net.initial_tokens.size(); ++q) {
      if (p.net.initial_tokens[q] > 1) {
        stop_unsafe(q);
        return p;
      }
      if (p.net.initial_tokens[q] == 1) add_condition(q, oracle_none);
    }
    table[initial_state()].push_back(ref_empty);
    insert_all(extensions(std::vector<bool>(p.conditions.size(), true), true));
    while (!stop) {
      unsigned k = UINT_MAX;
      for (size_t e = 0; e < p.events.size(); ++e)
        if (!taken[e]) k = std::min(k, p.events[e].size);
      if (k == UINT_MAX) break;
      size_t before = p.conditions.size();
      for (size_t e = 0; e < p.events.size(); ++e) {
        if (taken[e] || p.events[e].size != k) continue;
        taken[e] = true;
        if (p.events[e].cutoff) continue;
        for (unsigned q : p.net.postset[p.events[e].transition]) p.events[e].postset.push_back(add_condition(q, e));
      }
      if (p.conditions.size() == before) continue;
      std::vector<bool> fresh(p.conditions.size(), false);
      std::fill(fresh.begin() + long(before), fresh.end(), true);
      insert_all(extensions(fresh, false));
    }
    // A correspondent that became a cut-off later hands on its own correspondent.
    for (ref_event& e : p.events) {
      if (!e.cutoff) continue;
      size_t k = e.correspondent;
      while (k != ref_empty && p.events[k].cutoff) k = p.events[k].correspondent;
      e.correspondent = k;
    }
    return p;
  }

 private:
  ref_prefix p;
  size_t max_events;
  bool multi = false;                         // several stored events may share a final state
  unsigned kept_bound = 0;                    // STGs: the number of dummy transitions
  bool stop = false;                          // unsafety or the event bound ended the unfolding
  std::vector<std::vector<size_t>> by_place;  // the conditions of each place
  std::vector<bool> taken;                    // per event: its slice has been taken
  // The stored non-cut-off events of each final state; ref_empty stands for the initial state.
  std::map<final_state, std::vector<size_t>> table;
  std::map<std::pair<size_t, size_t>, bool> co_memo;

  bool is_dummy(unsigned t) const {
    return !p.stg.signal_names.empty() && p.stg.signal_kinds[p.stg.transition_signal[t]] == 3;
  }

  final_state initial_state() const {
    oracle_marking m(p.net.initial_tokens.begin(), p.net.initial_tokens.end());
    return {m, p.stg.initial_code};
  }
  final_state state_of(size_t e) const {
    return e == ref_empty ? initial_state() : final_state{p.events[e].marking, p.events[e].code};
  }

  size_t add_condition(unsigned q, size_t producer) {
    p.conditions.push_back({q, producer});
    by_place[q].push_back(p.conditions.size() - 1);
    return p.conditions.size() - 1;
  }

  void stop_unsafe(unsigned q) {
    p.unsafe = true;
    p.unsafe_place = p.net.place_names[q];
    p.complete = false;
    stop = true;
  }

  // Two different conditions are concurrent when the union of their pasts is conflict-free and
  // consumes neither of them.
  bool co(size_t a, size_t b) {
    if (a == b) return false;
    auto key = std::minmax(a, b);
    auto known = co_memo.find(key);
    if (known != co_memo.end()) return known->second;
    const conf& x = local_of(p, p.conditions[a].producer);
    const conf& y = local_of(p, p.conditions[b].producer);
    conf past;
    std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(past));
    std::map<size_t, size_t> consumer;
    bool ok = true;
    for (size_t f : past)
      for (size_t c : p.events[f].preset)
        if (c == a || c == b || !consumer.emplace(c, f).second) ok = false;
    co_memo.emplace(key, ok);
    return ok;
  }

  // The events of every co-set that covers the preset of a transition and holds a fresh
  // condition; a transition with an empty preset has one event, found with the initial cut.
  std::vector<size_t> extensions(const std::vector<bool>& fresh, bool initial) {
    std::vector<size_t> found, chosen;
    auto fed = [&](unsigned q) {
      return std::any_of(by_place[q].begin(), by_place[q].end(), [&](size_t c) { return fresh[c]; });
    };
    for (unsigned t = 0; t < p.net.preset.size() && !stop; ++t) {
      const std::vector<unsigned>& pre = p.net.preset[t];
      if (pre.empty()) {
        if (initial) new_event(t, chosen, found);
      } else if (std::any_of(pre.begin(), pre.end(), fed)) {
        choose(t, chosen, fresh, found);
      }
    }
    return found;
  }

  void choose(unsigned t, std::vector<size_t>& chosen, const std::vector<bool>& fresh, std::vector<size_t>& found) {
    if (stop) return;
    const std::vector<unsigned>& pre = p.net.preset[t];
    if (chosen.size() == pre.size()) {
      if (std::any_of(chosen.begin(), chosen.end(), [&](size_t c) { return fresh[c]; })) new_event(t, chosen, found);
      return;
    }
    for (size_t c : by_place[pre[chosen.size()]]) {
      if (!std::all_of(chosen.begin(), chosen.end(), [&](size_t d) { return co(c, d); })) continue;
      chosen.push_back(c);
      choose(t, chosen, fresh, found);
      chosen.pop_back();
    }
  }

  void new_event(unsigned t, const std::vector<size_t>& preset, std::vector<size_t>& found) {
    if (p.events.size() >= max_events) {
      p.complete = false;
      stop = true;
      return;
    }
    size_t id = p.events.size();
    ref_event e;
    e.transition = t;
    e.preset = preset;
    for (size_t c : preset) {
      const conf& past = local_of(p, p.conditions[c].producer);
      e.local.insert(e.local.end(), past.begin(), past.end());
    }
    std::sort(e.local.begin(), e.local.end());
    e.local.erase(std::unique(e.local.begin(), e.local.end()), e.local.end());
    e.local.push_back(id);
    e.size = unsigned(e.local.size());

    std::vector<long long> m(p.net.initial_tokens.begin(), p.net.initial_tokens.end());
    e.code = p.stg.initial_code;
    for (size_t f : e.local) {
      unsigned u = f == id ? t : p.events[f].transition;
      for (unsigned q : p.net.preset[u]) --m[q];
      for (unsigned q : p.net.postset[u]) ++m[q];
      if (!p.stg.signal_names.empty() && !is_dummy(u)) e.code[p.stg.transition_signal[u]] ^= 1;
    }
    e.marking.assign(m.begin(), m.end());
    p.events.push_back(std::move(e));
    taken.push_back(false);
    found.push_back(id);
    for (unsigned q = 0; q < m.size(); ++q)
      if (m[q] > 1) return stop_unsafe(q);
  }

  // Enters the events found from one slice into the table. They are entered a second time in
  // the reverse order, on a copy, to see whether the outcome depends on the order.
  void insert_all(const std::vector<size_t>& found) {
    if (stop) return;
    if (found.size() > 1) {
      auto saved_table = table;
      std::vector<std::pair<bool, size_t>> saved;
      for (const ref_event& e : p.events) saved.emplace_back(e.cutoff, e.correspondent);
      const std::vector<bool> saved_kept = p.kept_in_dummy_cycle;
      const size_t saved_forced = p.forced_dummy_cutoffs;
      for (auto it = found.rbegin(); it != found.rend() && !stop; ++it) insert(*it);
      if (stop) return;
      std::vector<bool> reversed;
      for (const ref_event& e : p.events) reversed.push_back(e.cutoff);
      table = std::move(saved_table);
      for (size_t i = 0; i < p.events.size(); ++i) std::tie(p.events[i].cutoff, p.events[i].correspondent) = saved[i];
      p.kept_in_dummy_cycle = saved_kept;
      p.forced_dummy_cutoffs = saved_forced;
      for (size_t e : found) {
        insert(e);
        if (stop) return;
      }
      for (size_t i = 0; i < p.events.size(); ++i)
        if (p.events[i].cutoff != reversed[i]) p.order_dependent = true;
    } else {
      for (size_t e : found) insert(e);
    }
  }

  // The cut-off rule against the stored events of e's final state.
  void insert(size_t e) {
    std::vector<size_t>& run = table[state_of(e)];
    if (run.empty()) {
      run.push_back(e);
      return;
    }
    bool placed = false;
    for (size_t i = 0; i < run.size(); ++i) {
      if (run[i] == e) continue;
      int r = potential_cutoff(e, run[i]);
      if (stop) return;
      if (r == 1) {
        // e may have replaced stored events already: it leaves the table, they stay cut-offs.
        if (placed) run.erase(std::remove(run.begin(), run.end(), e), run.end());
        return;
      }
      if (r == -1) {
        run[i] = e;
        placed = true;
      }
      if (!multi) break;
    }
    if (!placed) {
      run.push_back(e);
      return;
    }
    auto first = std::find(run.begin(), run.end(), e);
    run.erase(std::remove(first + 1, run.end(), e), run.end());
  }

  // 1: the new event e became a cut-off; -1: the stored event s did; 0: neither.
  int potential_cutoff(size_t e, size_t s) {
    const conf& ls = local_of(p, s);
    const conf& le = p.events[e].local;
    int c = ref_compare(p, ls, le, p.order);
    if (c == 0) {
      if (p.order >= 3) stop_equal(ls, le);
      return 0;
    }
    if (p.dummy_rule && !(c < 0 ? cutoff_stands(e, s) : cutoff_stands(s, e))) return 0;
    if (c < 0) {
      p.events[e].cutoff = true;
      p.events[e].correspondent = s;
      return 1;
    }
    if (taken[s]) throw std::logic_error("reference unfolder: an event of the prefix became a cut-off");
    p.events[s].cutoff = true;
    p.events[s].correspondent = e;
    return -1;
  }

  // The dummy rule for x, made a cut-off by the order with correspondent y (ref_empty: the
  // initial state). A non-dummy x stays one when y is no dummy. A dummy x stays one when y lies
  // in [x], every other event of [x] outside [y] is a dummy, x's postset places are among y's
  // when y is a dummy, and no token that those other events leave in the cut of [x] can reach a
  // signal transition without x's postset; past a bound on such refusals in [x] it stays one
  // all the same.
  bool cutoff_stands(size_t x, size_t y) {
    const bool y_dummy = y != ref_empty && is_dummy(p.events[y].transition);
    if (!is_dummy(p.events[x].transition)) return !y_dummy;
    const conf& lx = p.events[x].local;
    const conf& ly = local_of(p, y);
    if (ly.size() >= lx.size()) return false;
    if (y != ref_empty && !std::binary_search(lx.begin(), lx.end(), y)) return false;
    for (size_t f : lx)
      if (!std::binary_search(ly.begin(), ly.end(), f) && !is_dummy(p.events[f].transition)) return false;
    if (y_dummy) {
      const std::vector<unsigned>& mine = p.net.postset[p.events[x].transition];
      const std::vector<unsigned>& theirs = p.net.postset[p.events[y].transition];
      for (unsigned q : mine)
        if (!std::binary_search(theirs.begin(), theirs.end(), q)) return false;
    }
    if (!left_tokens_reach_signals(x, lx, ly)) return true;
    if (p.kept_in_dummy_cycle.size() < p.events.size()) p.kept_in_dummy_cycle.resize(p.events.size(), false);
    unsigned kept = 0;
    for (size_t f : lx) kept += f != x && p.kept_in_dummy_cycle[f] ? 1 : 0;
    if (kept >= kept_bound) {
      ++p.forced_dummy_cutoffs;
      return true;
    }
    p.kept_in_dummy_cycle[x] = true;
    return false;
  }

  // Places that the left tokens (conditions of the cut of [x] made by events of [x] \ [y] other
  // than x) lead to, through transitions that could fire from the cut of [x] without x's
  // postset: true when one of them is a signal transition.
  bool left_tokens_reach_signals(size_t x, const conf& lx, const conf& ly) const {
    auto consumed = [&](size_t c) {
      for (size_t g : lx)
        if (g != x && std::find(p.events[g].preset.begin(), p.events[g].preset.end(), c) != p.events[g].preset.end())
          return true;
      return std::find(p.events[x].preset.begin(), p.events[x].preset.end(), c) != p.events[x].preset.end();
    };
    const size_t places = p.net.place_names.size(), transitions = p.net.preset.size();
    std::vector<bool> left(places, false), reach(places, false), fired(transitions, false), passed(transitions, false);
    bool any = false;
    for (size_t f : lx) {
      if (f == x || std::binary_search(ly.begin(), ly.end(), f)) continue;
      for (size_t c : p.events[f].postset)
        if (!consumed(c)) left[p.conditions[c].place] = any = true;
    }
    if (!any) return false;
    for (size_t q = 0; q < places; ++q) reach[q] = p.events[x].marking[q] != 0;
    for (unsigned q : p.net.postset[p.events[x].transition]) reach[q] = false;
    for (bool changed = true; changed;) {
      changed = false;
      for (unsigned t = 0; t < transitions; ++t) {
        const std::vector<unsigned>& pre = p.net.preset[t];
        if (!fired[t] && std::all_of(pre.begin(), pre.end(), [&](unsigned q) { return bool(reach[q]); })) {
          fired[t] = changed = true;
          for (unsigned q : p.net.postset[t]) reach[q] = true;
        }
        if (!fired[t] || passed[t] || std::none_of(pre.begin(), pre.end(), [&](unsigned q) { return bool(left[q]); }))
          continue;
        if (!is_dummy(t)) return true;
        passed[t] = changed = true;
        for (unsigned q : p.net.postset[t]) left[q] = true;
      }
    }
    return false;
  }

  // A total order found two different configurations equal: the net is not safe. The place is
  // the one of two different preset conditions of the first events where the Foata orders of the
  // two configurations part.
  void stop_equal(const conf& a, const conf& b) {
    p.unsafe = true;
    p.complete = false;
    stop = true;
    std::vector<size_t> x = foata_order(a), y = foata_order(b);
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
      if (x[i] == y[i]) continue;
      for (size_t r : p.events[x[i]].preset)
        for (size_t s : p.events[y[i]].preset)
          if (r != s && p.conditions[r].place == p.conditions[s].place) {
            p.unsafe_place = p.net.place_names[p.conditions[r].place];
            return;
          }
      return;
    }
  }

  std::vector<size_t> foata_order(const conf& a) const {
    std::vector<unsigned> d = depths(p, a);
    std::vector<size_t> order(a.size());
    for (size_t i = 0; i < a.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) {
      return std::make_tuple(d[i], p.events[a[i]].transition, a[i]) <
             std::make_tuple(d[j], p.events[a[j]].transition, a[j]);
    });
    for (size_t& i : order) i = a[i];
    return order;
  }
};

}  // namespace

int ref_compare(const ref_prefix& p, const conf& a, const conf& b, unsigned order) {
  if (int r = set_inclusion(a, b)) return r;
  if (order == 0) return 0;
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (order == 1) return 0;
  if (order == 2) return compare_parikh(p, a, b);
  if (order == 3) {
    if (int r = compare_parikh(p, a, b)) return r;
    return compare_foata(p, a, b);
  }
  return compare_histories(p, a, b);
}

ref_prefix ref_unfold(const oracle_net& net, const ref_options& opt) { return unfolder(net, nullptr, opt).run(); }

ref_prefix ref_unfold_stg(const oracle_net& net, const ref_stg& stg, const ref_options& opt) {
  return unfolder(net, &stg, opt).run();
}

size_t ref_conditions_count(const ref_prefix& p) {
  size_t n = p.conditions.size();
  for (const ref_event& e : p.events)
    if (e.cutoff) n += p.net.postset[e.transition].size();
  return n;
}

size_t ref_events_count(const ref_prefix& p) { return p.events.size(); }

size_t ref_cutoffs_count(const ref_prefix& p) {
  return size_t(std::count_if(p.events.begin(), p.events.end(), [](const ref_event& e) { return e.cutoff; }));
}

std::multiset<ref_event_key> ref_event_keys(const ref_prefix& p) {
  std::multiset<ref_event_key> keys;
  for (const ref_event& e : p.events)
    keys.emplace(p.net.transition_names[e.transition], e.size, oracle_marking_names(p.net, e.marking), e.cutoff);
  return keys;
}

namespace {

// Visits every cut of a configuration without cut-off events, at most max_cuts of them, with the
// code the configuration reaches (empty without signals).
void for_each_cutoff_free_cut(const ref_prefix& p, size_t max_cuts,
                              const std::function<void(const std::vector<size_t>&, const std::vector<unsigned>&)>& f) {
  std::vector<size_t> initial;
  for (size_t c = 0; c < p.conditions.size(); ++c)
    if (p.conditions[c].producer == oracle_none) initial.push_back(c);
  std::set<std::vector<size_t>> seen{initial};
  std::vector<std::pair<std::vector<size_t>, std::vector<unsigned>>> todo{{initial, p.stg.initial_code}};
  const bool coded = !p.stg.signal_names.empty();
  while (!todo.empty()) {
    auto [cut, code] = std::move(todo.back());
    todo.pop_back();
    f(cut, code);
    for (const ref_event& e : p.events) {
      if (e.cutoff) continue;
      std::vector<size_t> pre = e.preset;
      std::sort(pre.begin(), pre.end());
      if (!std::includes(cut.begin(), cut.end(), pre.begin(), pre.end())) continue;
      std::vector<size_t> next;
      std::set_difference(cut.begin(), cut.end(), pre.begin(), pre.end(), std::back_inserter(next));
      next.insert(next.end(), e.postset.begin(), e.postset.end());
      std::sort(next.begin(), next.end());
      if (seen.size() >= max_cuts || !seen.insert(next).second) continue;
      std::vector<unsigned> after = code;
      if (coded) {
        const unsigned s = p.stg.transition_signal[e.transition];
        if (p.stg.signal_kinds[s] != 3) after[s] ^= 1;
      }
      todo.emplace_back(std::move(next), std::move(after));
    }
  }
}

}  // namespace

std::set<std::vector<std::string>> ref_cutoff_free_markings(const ref_prefix& p, size_t max_cuts) {
  std::set<std::vector<std::string>> markings;
  for_each_cutoff_free_cut(p, max_cuts, [&](const std::vector<size_t>& cut, const std::vector<unsigned>&) {
    oracle_marking m(p.net.place_names.size(), 0);
    for (size_t c : cut) ++m[p.conditions[c].place];
    markings.insert(oracle_marking_names(p.net, m));
  });
  return markings;
}

std::set<ref_stg_state> ref_cutoff_free_states(const ref_prefix& p, size_t max_cuts) {
  std::set<ref_stg_state> states;
  for_each_cutoff_free_cut(p, max_cuts, [&](const std::vector<size_t>& cut, const std::vector<unsigned>& code) {
    oracle_marking m(p.net.place_names.size(), 0);
    for (size_t c : cut) ++m[p.conditions[c].place];
    states.emplace(oracle_marking_names(p.net, m), code);
  });
  return states;
}

oracle_space ref_explore_stg(const oracle_net& net, const ref_stg& stg, size_t max_states) {
  oracle_signals signals;
  signals.initial = stg.initial_code;
  for (unsigned s : stg.transition_signal) signals.flips.push_back(stg.signal_kinds[s] == 3 ? oracle_none : s);
  return oracle_explore(net, signals, max_states);
}

std::set<ref_stg_state> ref_stg_states(const oracle_space& sp) {
  std::set<ref_stg_state> states;
  for (size_t i = 0; i < sp.markings.size(); ++i) states.emplace(oracle_marking_names(sp.net, sp.markings[i]), sp.codes[i]);
  return states;
}

bool ref_consistent(const oracle_space& sp, const ref_stg& stg) {
  // Per signal, the start values that each edge allows (bit 0: start 0, bit 1: start 1): a
  // rise seen at value v needs the value's flips from the start to have made it 0.
  std::vector<unsigned> allowed(stg.signal_names.size(), 3);
  for (size_t t = 0; t < stg.transition_signal.size(); ++t) {
    const unsigned s = stg.transition_signal[t];
    const char sign = stg.transition_sign[t];
    if (stg.signal_kinds[s] == 3 || sign == '~') continue;
    for (unsigned v = 0; v < 2; ++v) {
      if (!(sp.enabled_at[t] & (1u << v))) continue;
      // Seen at v having started at initial_code[s]: started at x, it would be v ^ initial ^ x.
      const unsigned needed_now = sign == '+' ? 0 : 1;
      const unsigned start = needed_now ^ v ^ stg.initial_code[s];
      allowed[s] &= 1u << start;
    }
  }
  return std::all_of(allowed.begin(), allowed.end(), [](unsigned a) { return a != 0; });
}
