// Small safe nets for the merged-process tests, written by names, with the fixture that turns one
// into a library net, its complete prefix (from the reference unfolder) and its merged process.
// The fixture owns all three.
#pragma once

#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "mproc/mp_converter.h"
#include "support/pep_oracle.h"
#include "support/ref_library_prefix.h"
#include "support/ref_unfolder.h"

struct named_net {
  struct tr {
    std::string name;
    std::vector<std::string> pre, post;
  };
  std::string title;
  std::vector<std::pair<std::string, unsigned>> places;  // name, initial tokens
  std::vector<tr> transitions;
};

inline oracle_net oracle_of(const named_net& n) {
  oracle_net o;
  for (auto& [name, tokens] : n.places) {
    o.place_names.push_back(name);
    o.initial_tokens.push_back(tokens);
    o.current_tokens.push_back(0);
    o.entry_exit.push_back(1);
  }
  auto index = [&](const std::string& name) {
    unsigned i = 0;
    while (i < n.places.size() && n.places[i].first != name) ++i;
    return i;
  };
  for (auto& t : n.transitions) {
    o.transition_names.push_back(t.name);
    o.preset.emplace_back();
    o.postset.emplace_back();
    for (auto& p : t.pre) o.preset.back().push_back(index(p));
    for (auto& p : t.post) o.postset.back().push_back(index(p));
  }
  return o;
}

// p1 -> t1 -> p2 -> ... -> tn -> p1, with the token on p1.
inline named_net ring_net(unsigned n) {
  named_net r{"ring" + std::to_string(n), {}, {}};
  for (unsigned i = 1; i <= n; ++i) {
    r.places.push_back({"p" + std::to_string(i), i == 1 ? 1u : 0u});
    r.transitions.push_back({"t" + std::to_string(i), {"p" + std::to_string(i)}, {"p" + std::to_string(i % n + 1)}});
  }
  return r;
}

// The nets every conversion is checked on: choices that join again, concurrency, cycles, a
// resource shared by two cycles, deadlocks, a place that a transition consumes and gives back,
// and a place marked twice without an initial token.
inline std::vector<named_net> conversion_nets() {
  return {
      ring_net(4),
      {"choice that joins", {{"a", 1}, {"b", 0}, {"d", 0}}, {{"t1", {"a"}, {"b"}}, {"t2", {"a"}, {"b"}}, {"t3", {"b"}, {"d"}}}},
      {"fork and join",
       {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}},
       {{"t", {"a"}, {"b", "c"}}, {"u", {"b"}, {"d"}}, {"v", {"c"}, {"e"}}, {"w", {"d", "e"}, {"a"}}}},
      {"mutual exclusion",
       {{"i1", 1}, {"r", 1}, {"i2", 1}, {"c1", 0}, {"c2", 0}},
       {{"enter1", {"i1", "r"}, {"c1"}},
        {"leave1", {"c1"}, {"i1", "r"}},
        {"enter2", {"i2", "r"}, {"c2"}},
        {"leave2", {"c2"}, {"i2", "r"}}}},
      {"long and short way round",
       {{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 0}, {"g", 0}},
       {{"t1", {"a"}, {"c", "d"}},
        {"t2", {"a"}, {"c", "g"}},
        {"t3", {"b"}, {"e"}},
        {"t4", {"c", "e", "g"}, {"a", "b"}},
        {"t5", {"d"}, {"g"}}}},
      {"two philosophers",
       {{"think1", 1}, {"think2", 1}, {"f1", 1}, {"f2", 1}, {"hold1", 0}, {"hold2", 0}, {"eat1", 0}, {"eat2", 0}},
       {{"left1", {"think1", "f1"}, {"hold1"}},
        {"right1", {"hold1", "f2"}, {"eat1"}},
        {"done1", {"eat1"}, {"think1", "f1", "f2"}},
        {"left2", {"think2", "f2"}, {"hold2"}},
        {"right2", {"hold2", "f1"}, {"eat2"}},
        {"done2", {"eat2"}, {"think2", "f1", "f2"}}}},
      {"buffer of two",
       {{"ready", 1}, {"made", 0}, {"e1", 1}, {"f1", 0}, {"e2", 1}, {"f2", 0}, {"want", 1}, {"got", 0}},
       {{"produce", {"ready"}, {"made"}},
        {"put", {"made", "e1"}, {"ready", "f1"}},
        {"move", {"f1", "e2"}, {"e1", "f2"}},
        {"get", {"f2", "want"}, {"e2", "got"}},
        {"consume", {"got"}, {"want"}}}},
      {"shared place given back",
       {{"a", 1}, {"b", 0}, {"c", 1}, {"x", 1}, {"y", 0}},
       {{"t", {"a", "c"}, {"b", "c"}}, {"u", {"b", "c"}, {"a", "c"}}, {"v", {"x", "c"}, {"y", "c"}}}},
      {"two toggles",
       {{"x0", 1}, {"x1", 0}, {"y0", 1}, {"y1", 0}},
       {{"up_x", {"x0"}, {"x1"}}, {"down_x", {"x1"}, {"x0"}}, {"up_y", {"y0"}, {"y1"}}, {"down_y", {"y1"}, {"y0"}}}},
      {"place marked twice",
       {{"a", 1}, {"p", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}},
       {{"t1", {"a"}, {"p", "b"}}, {"t2", {"p", "b"}, {"c"}}, {"t3", {"c"}, {"p", "d"}}, {"t4", {"p", "d"}, {"e"}}}},
      {"confusion",
       {{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 0}},
       {{"t1", {"a"}, {"c"}}, {"t2", {"a", "b"}, {"d"}}, {"t3", {"b"}, {"e"}}, {"back", {"c", "e"}, {"a", "b"}}}},
  };
}

// A random net of a few places whose transitions take one or two places and give one or two.
inline named_net random_net(std::mt19937& rng, unsigned places, unsigned transitions) {
  named_net n;
  n.title = "random";
  auto pick = [&](unsigned k) {
    std::set<std::string> s;
    while (s.size() < k) s.insert("p" + std::to_string(rng() % places));
    return std::vector<std::string>(s.begin(), s.end());
  };
  for (unsigned i = 0; i < places; ++i) n.places.push_back({"p" + std::to_string(i), rng() % 3 == 0 ? 1u : 0u});
  n.places[rng() % places].second = 1;
  for (unsigned j = 0; j < transitions; ++j)
    n.transitions.push_back({"t" + std::to_string(j), pick(1 + rng() % 2), pick(1 + rng() % 2)});
  return n;
}

// Calls check on the first count random nets (from the seed) that are safe, reach at least three
// markings and unfold completely within max_events, with the attempt that made each; returns
// how many it found (count, unless 4000 attempts were not enough).
template <class F>
unsigned for_random_safe_nets(unsigned seed, unsigned count, unsigned max_events, F check) {
  std::mt19937 rng(seed);
  unsigned checked = 0;
  for (unsigned attempt = 0; attempt < 4000 && checked < count; ++attempt) {
    named_net n = random_net(rng, 5 + attempt % 3, 4 + attempt % 3);
    oracle_space sp = oracle_explore(oracle_of(n), 200);
    if (!sp.complete || !sp.safe || sp.markings.size() < 3) continue;
    ref_options opt;
    opt.max_events = max_events;
    ref_prefix r = ref_unfold(oracle_of(n), opt);
    if (!r.complete || r.unsafe) continue;
    ++checked;
    check(n, attempt);
  }
  return checked;
}

// A net with its complete prefix in the kind of prefix P, built from the reference unfolder's.
template <class P>
struct prefix_of_net {
  oracle_net onet;
  ref_prefix ref;
  std::unique_ptr<typename P::NET> net;
  P prefix;

  prefix_of_net(const named_net& n, cutoff_layout layout)
      : onet(oracle_of(n)), ref(ref_unfold(onet)), net(library_net_of<typename P::NET>(onet)), prefix(net.get()) {
    build_ref_prefix(ref, prefix, layout);
  }
};

typedef LLMCIProcess<event, LLNet> ll_prefix;

// The merged process of the prefix, owned by the caller.
template <class P>
auto convert(const P& prefix) {
  return std::unique_ptr<std::remove_pointer_t<decltype(pref2mproc(prefix))>>(pref2mproc(prefix));
}

// A net with a prefix grown by hand (no virtual initial event), starting from one initial
// condition per marked place.
template <class P>
struct hand_prefix {
  std::unique_ptr<typename P::NET> net;
  P prefix;
  prefix_builder<P> b;

  explicit hand_prefix(const named_net& n)
      : net(library_net_of<typename P::NET>(oracle_of(n))), prefix(net.get()), b(prefix, false) {
    b.initial_cut();
  }
  // The transition and the place at their positions in the named net.
  typename P::TRANSITION* t(unsigned i) { return net->transitions[i]; }
  typename P::PLACE* p(unsigned i) { return net->places[i]; }
  // The initial condition of the place at position i.
  typename P::CONDITION* initial(unsigned i) {
    for (auto* c : prefix.places)
      if (!c->pre_event && c->label == p(i)) return c;
    return nullptr;
  }
};
