// Small nets for the unfolding tests, each with a prefix over it and a builder for that prefix.
// The fixture owns the net, the prefix and so every node.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/ll_net_builder.h"
#include "support/prefix_builder.h"
#include "unfold/hl_prefix.h"
#include "unfold/ll_prefix.h"
#include "unfold/stg_prefix.h"

typedef LLMCIProcess<event, LLNet> ll_prefix;

// The texts a prefix passes to its statistics callback, one entry per call.
template <class P>
std::vector<std::string> statistics_of(const P& prefix) {
  static std::vector<std::string> texts;
  texts.clear();
  prefix.print_statistics([](const char* s) { texts.push_back(s); });
  return texts;
}

// A low-level net and its prefix, built with a virtual initial event unless asked otherwise.
struct ll_fixture {
  LLNet net;
  ll_prefix prefix{&net};
  prefix_builder<ll_prefix> b;

  explicit ll_fixture(bool with_virtual = true) : b(prefix, with_virtual) {}
  place* p(const std::string& name, unsigned tokens = 0) { return add_ll_place(net, name, tokens); }
  transition* t(const std::string& name, std::initializer_list<place*> pre, std::initializer_list<place*> post) {
    return add_ll_transition(net, name, pre, post);
  }
};

// The net of two cycles that meet in one transition, with a choice in the first:
//   a* -> t1 -> c d      a* -> t2 -> c     b* -> t3 -> e     c e -> t4 -> a b     d -> t5 -> (none)
// Its prefix grown by hand: t1 and t2 compete for the initial a; t3 runs concurrently; t4 joins
// t1's c and t3's e; t5 follows t1 alone.
struct choice_fixture : ll_fixture {
  place *a, *b_, *c, *d, *e;
  transition *t1, *t2, *t3, *t4, *t5;
  condition *ca, *cb;

  explicit choice_fixture(bool with_virtual = true) : ll_fixture(with_virtual) {
    a = p("a", 1);
    b_ = p("b", 1);
    c = p("c");
    d = p("d");
    e = p("e");
    t1 = t("t1", {a}, {c, d});
    t2 = t("t2", {a}, {c});
    t3 = t("t3", {b_}, {e});
    t4 = t("t4", {c, e}, {a, b_});
    t5 = t("t5", {d}, {});
    ca = b.initial(a);
    cb = b.initial(b_);
  }
};

// A net by names: places with their initial tokens, transitions with preset and postset places.
struct net_outline {
  struct tr {
    std::string name;
    std::vector<std::string> pre, post;
  };
  std::vector<std::pair<std::string, unsigned>> places;
  std::vector<tr> transitions;
};

// Two safe nets: a choice between a long and a short way round, beside a concurrent step, that
// meet in one transition; and a mutual exclusion of two cycles beside a third that runs on its
// own.
//   a* -> t1 -> c d    a* -> t2 -> c g    b* -> t3 -> e    d -> t5 -> g    c e g -> t4 -> a b
inline net_outline choice_net() {
  return {{{"a", 1}, {"b", 1}, {"c", 0}, {"d", 0}, {"e", 0}, {"g", 0}},
          {{"t1", {"a"}, {"c", "d"}},
           {"t2", {"a"}, {"c", "g"}},
           {"t3", {"b"}, {"e"}},
           {"t4", {"c", "e", "g"}, {"a", "b"}},
           {"t5", {"d"}, {"g"}}}};
}
inline net_outline mutex_net() {
  return {{{"i1", 1}, {"r", 1}, {"i2", 1}, {"c1", 0}, {"c2", 0}, {"p", 1}, {"q", 0}},
          {{"enter1", {"i1", "r"}, {"c1"}},
           {"leave1", {"c1"}, {"i1", "r"}},
           {"enter2", {"i2", "r"}, {"c2"}},
           {"leave2", {"c2"}, {"i2", "r"}},
           {"go", {"p"}, {"q"}},
           {"back", {"q"}, {"p"}}}};
}

// Node makers per net kind: STG transitions are outputs of signals of their own, named
// "O.<name>+"; high-level places hold plain tokens and their arcs carry no inscriptions.
inline place* add_place_of(LLNet& net, const std::string& name, unsigned tokens) {
  return add_ll_place(net, name, tokens);
}
inline transition* add_transition_of(LLNet& net, const std::string& name) { return add_ll_transition(net, name); }
inline STGplace* add_place_of(STGNet& net, const std::string& name, unsigned tokens) {
  STGplace* p = new STGplace(name, net.places.size() + 1, 4, 4);
  for (unsigned i = 0; i < tokens; ++i) p->initial_marking.append(PNToken::dot.copy());
  net.add_place(p);
  return p;
}
inline STGtransition* add_transition_of(STGNet& net, const std::string& name) {
  STGsignal* s = new STGsignal(net.signals.size(), STG_OUTPUT, name);
  net.signals.append(s);
  STGtransition* t = new STGtransition("O." + name + "+", net.transitions.size() + 1, s, 4, 4);
  t->sign = '+';
  net.add_transition(t);
  return t;
}
inline HLplace* add_place_of(HLNet& net, const std::string& name, unsigned tokens) {
  HLplace* p = new HLplace(name, net.places.size() + 1, nullptr, 4);
  for (unsigned i = 0; i < tokens; ++i) p->initial_marking.append(PNToken::dot.copy());
  net.add_place(p);
  return p;
}
inline HLtransition* add_transition_of(HLNet& net, const std::string& name) {
  HLtransition* t = new HLtransition(name, net.transitions.size() + 1, 4);
  net.add_transition(t);
  return t;
}

// The net of a outline in any of the three kinds.
template <class NET>
std::unique_ptr<NET> net_of(const net_outline& outline) {
  auto net = std::make_unique<NET>();
  // Places by name (the first place of a name); an unknown name gives the
  // position past the last place.
  std::unordered_map<std::string, unsigned> position;
  for (unsigned i = 0; i < outline.places.size(); ++i) position.emplace(outline.places[i].first, i);
  auto place_named = [&](const std::string& name) {
    auto it = position.find(name);
    return net->places[it == position.end() ? unsigned(outline.places.size()) : it->second];
  };
  for (auto& [name, tokens] : outline.places) add_place_of(*net, name, tokens);
  for (auto& t : outline.transitions) {
    auto* x = add_transition_of(*net, t.name);
    for (auto& p : t.pre) pt_arc(place_named(p), x);
    for (auto& p : t.post) tp_arc(x, place_named(p));
  }
  return net;
}

// A net of a outline in the kind of prefix P, and that prefix with its initial conditions (one per
// marked place), built with a virtual initial event unless asked otherwise.
template <class P>
struct outline_fixture {
  std::unique_ptr<typename P::NET> net;
  P prefix;
  prefix_builder<P> b;

  explicit outline_fixture(const net_outline& outline, bool with_virtual = true)
      : net(net_of<typename P::NET>(outline)), prefix(net.get()), b(prefix, with_virtual) {
    b.initial_cut();
  }
};
