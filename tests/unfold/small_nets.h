// Small nets whose complete prefixes the unfolding tests build: low-level families (cycles,
// choices, philosophers, a buffer, conflicts), STGs with dummies as ".g" text, and a high-level
// net of a counter beside a two-state component.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "netio/hl/hl_net_builder.h"
#include "netio/hl/hl_resolve.h"
#include "support/pn_tokens.h"
#include "unfold/unfold_nets.h"

inline std::string ix(unsigned i) { return std::to_string(i); }

// n independent two-place cycles.
inline net_outline two_cycles(unsigned n) {
  net_outline s;
  for (unsigned i = 0; i < n; ++i) {
    s.places.push_back({"p" + ix(i), 1});
    s.places.push_back({"q" + ix(i), 0});
    s.transitions.push_back({"a" + ix(i), {"p" + ix(i)}, {"q" + ix(i)}});
    s.transitions.push_back({"b" + ix(i), {"q" + ix(i)}, {"p" + ix(i)}});
  }
  return s;
}

// One cycle of k places.
inline net_outline cycle(unsigned k) {
  net_outline s;
  for (unsigned i = 0; i < k; ++i) {
    s.places.push_back({"c" + ix(i), i == 0});
    s.transitions.push_back({"t" + ix(i), {"c" + ix(i)}, {"c" + ix((i + 1) % k)}});
  }
  return s;
}

// n philosophers; with atomic each takes both forks at once, otherwise the left one first.
inline net_outline philosophers(unsigned n, bool atomic) {
  net_outline s;
  for (unsigned i = 0; i < n; ++i) {
    const std::string me = ix(i), left = "fork" + me, right = "fork" + ix((i + 1) % n);
    s.places.push_back({"think" + me, 1});
    s.places.push_back({left, 1});
    s.places.push_back({"eat" + me, 0});
    if (atomic) {
      s.transitions.push_back({"take" + me, {"think" + me, left, right}, {"eat" + me}});
    } else {
      s.places.push_back({"left" + me, 0});
      s.transitions.push_back({"takeleft" + me, {"think" + me, left}, {"left" + me}});
      s.transitions.push_back({"takeright" + me, {"left" + me, right}, {"eat" + me}});
    }
    s.transitions.push_back({"put" + me, {"eat" + me}, {"think" + me, left, right}});
  }
  return s;
}

struct named_outline {
  std::string name;
  net_outline outline;
};

// Sixteen marked places that one transition takes together and gives back, while another takes
// two of them: events whose postsets are larger than most presets.
inline net_outline wide_cut_net() {
  net_outline n;
  std::vector<std::string> all;
  for (unsigned i = 0; i < 16; ++i) {
    all.push_back("s" + std::to_string(i));
    n.places.push_back({all.back(), 1});
  }
  n.places.push_back({"w", 0});
  n.places.push_back({"r", 0});
  n.transitions = {{"gather", all, {"w"}}, {"spread", {"w"}, all}, {"pair", {"s3", "s9"}, {"r"}}, {"unpair", {"r"}, {"s3", "s9"}}};
  return n;
}

// Safe low-level nets of a few tens of events at most.
inline std::vector<named_outline> safe_small_nets() {
  return {
      {"two 2-cycles", two_cycles(2)},
      {"5-cycle", cycle(5)},
      {"choice", choice_net()},
      {"mutex", mutex_net()},
      {"3 philosophers", philosophers(3, false)},
      {"3 atomic philosophers", philosophers(3, true)},
      {"buffer",
       {{{"in", 1}, {"e1", 1}, {"e2", 1}, {"f1", 0}, {"f2", 0}},
        {{"put", {"in", "e1"}, {"in", "f1"}}, {"move", {"f1", "e2"}, {"e1", "f2"}}, {"get", {"f2"}, {"e2"}}}}},
      // two routes of one length to one marking, twice side by side
      {"two routes twice",
       {{{"p", 1}, {"x", 0}, {"y", 0}, {"z", 0}, {"P", 1}, {"X", 0}, {"Y", 0}, {"Z", 0}},
        {{"a", {"p"}, {"x"}}, {"b", {"x"}, {"y"}}, {"c", {"p"}, {"z"}}, {"d", {"z"}, {"y"}}, {"e", {"y"}, {"p"}},
         {"A", {"P"}, {"X"}}, {"B", {"X"}, {"Y"}}, {"C", {"P"}, {"Z"}}, {"D", {"Z"}, {"Y"}}, {"E", {"Y"}, {"P"}}}}},
      // c needs the outputs of two transitions in conflict: it never occurs
      {"conflicting inputs",
       {{{"p", 1}, {"q", 1}, {"x", 0}, {"y", 0}, {"z", 0}},
        {{"a", {"p", "q"}, {"x"}}, {"b", {"p"}, {"y"}}, {"c", {"x", "y"}, {"z"}}, {"d", {"q"}, {"q"}}}}},
      {"wide cut", wide_cut_net()},
  };
}

// A transition without preset, whose token a join takes with a cycle's. As a net it is not safe
// (src may occur again and again), but its unfolding holds one src event, since an event is
// determined by its preset: only prefixes can be compared for it.
inline named_outline source_net() {
  return {"source",
          {{{"s", 0}, {"p", 1}, {"q", 0}, {"done", 0}},
           {{"src", {}, {"s"}}, {"go", {"p"}, {"q"}}, {"back", {"q"}, {"p"}}, {"join", {"s", "q"}, {"done"}}}}};
}

// Unsafe nets: the second t of "filling" puts a second token on p; in "join" no single local
// configuration overfills p, but two different configurations reach one marking through it.
inline std::vector<named_outline> unsafe_small_nets() {
  return {
      {"filling", {{{"a", 1}, {"p", 0}}, {{"t", {"a"}, {"a", "p"}}}}},
      {"join",
       {{{"a", 1}, {"b", 1}, {"p", 0}, {"a2", 0}, {"b2", 0}, {"q", 0}, {"done", 0}},
        {{"t1", {"a"}, {"p", "a2"}}, {"t2", {"b"}, {"p", "b2"}}, {"u", {"p"}, {"q"}}, {"j", {"a2", "b2", "q"}, {"done"}}}}},
  };
}

// STGs with an output a (and b) and dummies:
//   back:  a+ a- then a dummy back to the start (with the dummy rule the dummy is no cut-off)
//   loop:  a+ then a loop of two dummies
//   fork:  a dummy fork of a+ and b+, a dummy join, then a- and b- and back
inline std::vector<std::pair<std::string, std::string>> stg_small_nets() {
  return {
      {"back", ".outputs a\n.dummy d\n.graph\np0 a+\na+ p1\np1 a-\na- p2\np2 d\nd p0\n.marking { p0 }\n.end\n"},
      {"loop", ".outputs a\n.dummy d1 d2\n.graph\np0 a+\na+ p1\np1 d1\nd1 p2\np2 d2\nd2 p1\n.marking { p0 }\n.end\n"},
      {"fork",
       ".outputs a b\n.dummy f j\n.graph\ns f\nf pa pb\npa a+\na+ qa\npb b+\nb+ qb\nqa j\nqb j\nj r\nr a-\na- u\n"
       "u b-\nb- s\n.marking { s }\n.end\n"},
      // c+ repeats the state of the dummy z; g's cycle leaves r to a+ beside k.
      {"dummy correspondent", ".inputs c\n.outputs x\n.dummy z\n.graph\ns z\nz q\nq c-\nc- q\nc_1 c-\nc- c_0\n"
                              "c_0 c+\nc+ c_1\n.marking { s c_1 }\n.end\n"},
      {"left token", ".outputs a b\n.dummy g k\n.graph\np g b+\nr g a+\ng p2 r\np2 k\nk p\na+ ra\nb+ pb\n"
                     ".marking { p r }\n.end\n"},
  };
}

// A counter modulo 3 on p (inc), which hands 2 over to q (out) and gets 0 back (back), beside
// r, which flips between r and r2; never would need a count above 5 with r's token.
//   p=0*  inc: p(x) -> p((x + 1) % 3)   out: p(x) -> q(x) if x = 2   back: q(y) -> p(y - 2)
//   r=dot*  flip: r(z) -> r2(z)   flop: r2(z) -> r(z)   never: p(x) r(z) -> s(x) if x > 5
inline std::unique_ptr<HLNet> counter_hl_net() {
  auto net = std::make_unique<HLNet>();
  HLplace *p = add_hl_place(*net, "p"), *q = add_hl_place(*net, "q"), *r = add_hl_place(*net, "r"),
          *r2 = add_hl_place(*net, "r2"), *s = add_hl_place(*net, "s");
  add_hl_transition(*net, "inc", {{p, "x"}}, {{p, "(x + 1) % 3"}});
  add_hl_transition(*net, "out", {{p, "x"}}, {{q, "x"}}, "x = 2");
  add_hl_transition(*net, "back", {{q, "y"}}, {{p, "y - 2"}});
  add_hl_transition(*net, "flip", {{r, "z"}}, {{r2, "z"}});
  add_hl_transition(*net, "flop", {{r2, "z"}}, {{r, "z"}});
  add_hl_transition(*net, "never", {{p, "x"}, {r, "z"}}, {{s, "x"}}, "x > 5");
  for (HLtransition* t : net->transitions) parse_tr_expr(t, "test");
  p->initial_marking.append(test_tokens::num(0));
  r->initial_marking.append(PNToken::dot.copy());
  return net;
}
