// Small nets for the unfolding tests, each with a prefix over it and a builder for that prefix.
// The fixture owns the net, the prefix and so every node.
#pragma once

#include <string>
#include <vector>

#include "net/ll_net_builder.h"
#include "support/prefix_builder.h"
#include "unfold/ll_prefix.h"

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
