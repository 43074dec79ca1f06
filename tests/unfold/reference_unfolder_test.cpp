// The reference unfolder of the tests: closed forms of small families, the markings of its
// prefixes against the explicit-state explorer, its adequate orders, the dummy rule of STGs,
// unsafe nets, and the adapters from the library's nets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "net/ll_net.h"
#include "support/proc.h"
#include "support/ref_library_nets.h"
#include "support/ref_unfolder.h"
#include "unfold/small_nets.h"

namespace {

using conf = std::vector<size_t>;

// A net from its places ("name", with one "*" per initial token) and transitions
// ("name: pre places -> post places").
oracle_net net_of(const std::string& places, const std::vector<std::string>& transitions) {
  oracle_net net;
  std::map<std::string, unsigned> index;
  std::istringstream in(places);
  for (std::string word; in >> word;) {
    size_t stars = word.size() - word.find_last_not_of('*') - 1;
    word.resize(word.size() - stars);
    index[word] = unsigned(net.place_names.size());
    net.place_names.push_back(word);
    net.initial_tokens.push_back(unsigned(stars));
    net.current_tokens.push_back(0);
    net.entry_exit.push_back(1);
  }
  for (const std::string& line : transitions) {
    std::istringstream tr(line);
    std::string name, word;
    tr >> name;
    name.pop_back();  // the colon
    net.transition_names.push_back(name);
    net.preset.emplace_back();
    net.postset.emplace_back();
    std::vector<unsigned>* side = &net.preset.back();
    while (tr >> word) {
      if (word == "->")
        side = &net.postset.back();
      else
        side->push_back(index.at(word));
    }
  }
  return net;
}

// n independent two-place cycles.
oracle_net oracle_two_cycles(unsigned n) {
  std::string places;
  std::vector<std::string> trs;
  for (unsigned i = 0; i < n; ++i) {
    places += " p" + ix(i) + "* q" + ix(i);
    trs.push_back("a" + ix(i) + ": p" + ix(i) + " -> q" + ix(i));
    trs.push_back("b" + ix(i) + ": q" + ix(i) + " -> p" + ix(i));
  }
  return net_of(places, trs);
}

// One cycle of k places and k transitions.
oracle_net oracle_cycle(unsigned k) {
  std::string places = "c0*";
  std::vector<std::string> trs;
  for (unsigned i = 1; i < k; ++i) places += " c" + ix(i);
  for (unsigned i = 0; i < k; ++i) trs.push_back("t" + ix(i) + ": c" + ix(i) + " -> c" + ix((i + 1) % k));
  return net_of(places, trs);
}

// k transitions that each take the token of one marked place and put it back.
oracle_net self_loops(unsigned k) {
  std::vector<std::string> trs;
  for (unsigned i = 0; i < k; ++i) trs.push_back("t" + ix(i) + ": p -> p");
  return net_of("p*", trs);
}

// n philosophers around a table; with atomic, each takes both forks at once, otherwise the left
// fork first (which can deadlock).
oracle_net oracle_philosophers(unsigned n, bool atomic) {
  std::string places;
  std::vector<std::string> trs;
  for (unsigned i = 0; i < n; ++i) {
    std::string me = ix(i), forks = " fork" + me + " fork" + ix((i + 1) % n);
    places += " think" + me + "* fork" + me + "* eat" + me + (atomic ? "" : " left" + me);
    if (atomic) {
      trs.push_back("take" + me + ": think" + me + forks + " -> eat" + me);
    } else {
      trs.push_back("takeleft" + me + ": think" + me + " fork" + me + " -> left" + me);
      trs.push_back("takeright" + me + ": left" + me + " fork" + ix((i + 1) % n) + " -> eat" + me);
    }
    trs.push_back("put" + me + ": eat" + me + " ->" + " think" + me + forks);
  }
  return net_of(places, trs);
}

ref_prefix unfold(const oracle_net& net, unsigned order) {
  ref_options opt;
  opt.order = order;
  return ref_unfold(net, opt);
}

TEST(ReferenceUnfolder, ClosedFormsOfSmallFamiliesUnderEveryOrder) {
  // |E| counts the events with the cut-offs, not the virtual initial event; |B| counts the
  // initial conditions and the postset places of the cut-offs as well.
  struct {
    std::string name;
    oracle_net net;
    size_t events, cutoffs, conditions;
  } cases[] = {
      {"one 2-cycle", oracle_two_cycles(1), 2, 1, 3},
      {"two 2-cycles", oracle_two_cycles(2), 4, 2, 6},
      {"four 2-cycles", oracle_two_cycles(4), 8, 4, 12},
      {"1-cycle", oracle_cycle(1), 1, 1, 2},
      {"2-cycle", oracle_cycle(2), 2, 1, 3},
      {"5-cycle", oracle_cycle(5), 5, 1, 6},
      {"one self-loop", self_loops(1), 1, 1, 2},
      {"four self-loops", self_loops(4), 4, 4, 5},
      // takes are pairwise in conflict or concurrent; each put returns to the initial marking
      {"2 atomic philosophers", oracle_philosophers(2, true), 4, 2, 12},
      {"4 atomic philosophers", oracle_philosophers(4, true), 8, 4, 24},
  };
  for (auto& c : cases)
    for (unsigned order = 0; order <= 5; ++order) {
      SCOPED_TRACE(c.name + ", order " + ix(order));
      ref_prefix p = unfold(c.net, order);
      ASSERT_TRUE(p.complete);
      EXPECT_FALSE(p.unsafe);
      EXPECT_FALSE(p.order_dependent);
      EXPECT_EQ(ref_events_count(p), c.events);
      EXPECT_EQ(ref_cutoffs_count(p), c.cutoffs);
      EXPECT_EQ(ref_conditions_count(p), c.conditions);
      // Every cut-off of these families repeats the initial marking.
      for (const ref_event& e : p.events)
        if (e.cutoff) {
          EXPECT_EQ(e.correspondent, ref_empty);
        }
    }
}

// Small safe nets whose prefixes differ from order to order.
std::vector<std::pair<std::string, oracle_net>> safe_nets() {
  return {
      {"two 2-cycles", oracle_two_cycles(2)},
      {"4-cycle", oracle_cycle(4)},
      {"choice", net_of("p0* p1 p2", {"a: p0 -> p1", "b: p0 -> p2", "c: p1 -> p0", "d: p2 -> p0"})},
      // two routes of one length to the same marking
      {"two routes", net_of("p* x y z", {"a: p -> x", "b: x -> y", "c: p -> z", "d: z -> y", "e: y -> p"})},
      {"two routes twice",
       net_of("p* x y z P* X Y Z", {"a: p -> x", "b: x -> y", "c: p -> z", "d: z -> y", "e: y -> p", "A: P -> X",
                                    "B: X -> Y", "C: P -> Z", "D: Z -> Y", "E: Y -> P"})},
      {"diamond", net_of("p* q* p2 q2", {"a: p -> p2", "b: q -> q2", "c: p2 q2 -> p q"})},
      {"mutex", net_of("i1* i2* lock* c1 c2", {"enter1: i1 lock -> c1", "leave1: c1 -> i1 lock",
                                               "enter2: i2 lock -> c2", "leave2: c2 -> i2 lock"})},
      {"buffer", net_of("in* e1* e2* f1 f2", {"put: in e1 -> in f1", "move: f1 e2 -> e1 f2", "get: f2 -> e2"})},
      {"dead ends", net_of("p* q r", {"a: p -> q", "b: p -> r"})},
      // c needs the outputs of two transitions in conflict: never enabled
      {"conflicting inputs", net_of("p* q* x y z", {"a: p q -> x", "b: p -> y", "c: x y -> z", "d: q -> q"})},
      {"3 philosophers", oracle_philosophers(3, false)},
      {"3 atomic philosophers", oracle_philosophers(3, true)},
  };
}

TEST(ReferenceUnfolder, CutoffFreeConfigurationsReachExactlyTheReachableMarkings) {
  for (auto& [name, net] : safe_nets()) {
    oracle_space sp = oracle_explore(net);
    ASSERT_TRUE(sp.safe && sp.complete) << name;
    oracle_marking initial(net.initial_tokens.begin(), net.initial_tokens.end());
    for (unsigned order = 0; order <= 4; ++order) {
      SCOPED_TRACE(name + ", order " + ix(order));
      ref_prefix p = unfold(net, order);
      ASSERT_TRUE(p.complete);
      EXPECT_FALSE(p.unsafe);
      EXPECT_FALSE(p.order_dependent);
      EXPECT_EQ(ref_cutoff_free_markings(p), oracle_reachable(sp));
      std::set<oracle_marking> kept{initial};
      for (size_t i = 0; i < p.events.size(); ++i) {
        const ref_event& e = p.events[i];
        // The marking of [e], fired in index order (causes first), is the one recorded.
        std::vector<std::string> trace;
        for (size_t f : e.local) {
          trace.push_back(net.transition_names[p.events[f].transition]);
          if (f != i) {
            EXPECT_FALSE(p.events[f].cutoff) << "a cut-off in the past of event " << i;
          }
        }
        EXPECT_EQ(oracle_replay(net, trace), std::optional<oracle_marking>(e.marking)) << oracle_trace_text(trace);
        EXPECT_EQ(e.size, e.local.size());
        if (!e.cutoff) {
          // With a total order each final state keeps one non-cut-off event.
          if (order >= 3) {
            EXPECT_TRUE(kept.insert(e.marking).second) << "event " << i;
          }
          continue;
        }
        size_t k = e.correspondent;
        const conf none;
        const conf& smaller = k == ref_empty ? none : p.events[k].local;
        EXPECT_EQ(k == ref_empty ? initial : p.events[k].marking, e.marking) << "event " << i;
        if (k != ref_empty) {
          EXPECT_FALSE(p.events[k].cutoff) << "event " << i;
        }
        EXPECT_LT(ref_compare(p, smaller, e.local, order), 0) << "event " << i;
        EXPECT_TRUE(e.postset.empty());
      }
    }
  }
}

// The local configurations of a prefix, the empty one, and the unions of two of them that are
// conflict-free.
std::vector<conf> configurations(const ref_prefix& p) {
  std::vector<conf> out{conf()};
  for (const ref_event& e : p.events) out.push_back(e.local);
  size_t locals = out.size();
  for (size_t i = 1; i < locals; ++i)
    for (size_t j = i + 1; j < locals; ++j) {
      conf u;
      std::set_union(out[i].begin(), out[i].end(), out[j].begin(), out[j].end(), std::back_inserter(u));
      std::set<size_t> consumed;
      bool free = true;
      for (size_t f : u)
        for (size_t c : p.events[f].preset) free = consumed.insert(c).second && free;
      if (free && std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
    }
  return out;
}

TEST(ReferenceUnfolder, OrdersAreStrictRefineInclusionAndCodes3And4AreTotal) {
  for (auto& [name, net] : safe_nets()) {
    ref_prefix p = unfold(net, 0);
    std::vector<conf> all = configurations(p);
    for (unsigned order = 0; order <= 4; ++order) {
      SCOPED_TRACE(name + ", order " + ix(order));
      std::vector<std::vector<int>> cmp(all.size(), std::vector<int>(all.size()));
      for (size_t a = 0; a < all.size(); ++a)
        for (size_t b = 0; b < all.size(); ++b) cmp[a][b] = ref_compare(p, all[a], all[b], order);
      for (size_t a = 0; a < all.size(); ++a) {
        EXPECT_EQ(cmp[a][a], 0);
        for (size_t b = 0; b < all.size(); ++b) {
          EXPECT_EQ(cmp[a][b], -cmp[b][a]);
          bool inside = all[a].size() < all[b].size() &&
                        std::includes(all[b].begin(), all[b].end(), all[a].begin(), all[a].end());
          if (inside) {
            EXPECT_EQ(cmp[a][b], -1);
          }
          if (order >= 3 && a != b) {
            EXPECT_NE(cmp[a][b], 0) << a << " " << b;
          }
          if (cmp[a][b] >= 0) continue;
          for (size_t c = 0; c < all.size(); ++c)
            if (cmp[b][c] < 0) {
              EXPECT_LT(cmp[a][c], 0) << a << " " << b << " " << c;
            }
        }
      }
    }
  }
}

TEST(ReferenceUnfolder, OrderStagesDecideAsDocumented) {
  // Three independent transitions a < b < c: events 0, 1, 2.
  ref_prefix p = unfold(net_of("pa* qa pb* qb pc* qc", {"a: pa -> qa", "b: pb -> qb", "c: pc -> qc"}), 0);
  ASSERT_EQ(p.events.size(), 3u);
  // A hand-made occurrence net (the orders read only labels, presets and producers): A then B in
  // a chain (events 0, 1) and A beside B (events 2, 3).
  ref_prefix h;
  h.net = net_of("x y", {"A: x -> y", "B: y -> x"});
  h.conditions = {{0, oracle_none}, {1, 0}, {0, oracle_none}, {1, oracle_none}};
  for (auto [t, pre] : {std::pair{0u, 0u}, {1u, 1u}, {0u, 2u}, {1u, 3u}}) {
    ref_event e;
    e.transition = t;
    e.preset = {pre};
    h.events.push_back(e);
  }
  struct {
    const ref_prefix& prefix;
    conf a, b;
    int by_order[5];
  } cases[] = {
      // a inside b: smaller under every order
      {p, {0}, {0, 2}, {-1, -1, -1, -1, -1}},
      // same size: only the labels tell; at the first difference the smaller label is smaller,
      // while the history of the first place (pa) is shorter on the other side
      {p, {0, 2}, {1, 2}, {0, 0, -1, -1, 1}},
      {p, {0, 1}, {2}, {0, 1, 1, 1, 1}},
      // equal Parikh vectors: the chain's first Foata level has fewer events
      {h, {0, 1}, {2, 3}, {0, 0, 0, -1, 0}},
  };
  for (auto& c : cases)
    for (unsigned order = 0; order <= 4; ++order) {
      EXPECT_EQ(ref_compare(c.prefix, c.a, c.b, order), c.by_order[order]) << order;
      EXPECT_EQ(ref_compare(c.prefix, c.b, c.a, order), -c.by_order[order]) << order;
    }
}

// An STG over a net: per transition its signal; signal kinds and names in signal order.
ref_stg stg_of(std::vector<std::string> names, std::vector<int> kinds, std::vector<unsigned> of_transition) {
  ref_stg s;
  s.signal_names = std::move(names);
  s.signal_kinds = std::move(kinds);
  s.transition_signal = std::move(of_transition);
  s.initial_code.assign(s.signal_names.size(), 0);
  return s;
}

const int output = 0, internal = 1, input = 2, dummy = 3;

TEST(ReferenceUnfolder, DummyEventsAreCutoffsOnlyAfterDummiesAlone) {
  // a+ a- then a dummy back to the start: the dummy repeats the initial state, but a+ and a- lie
  // between, so with the rule it is no cut-off and the second a+ is one.
  oracle_net back = net_of("p0* p1 p2", {"a+: p0 -> p1", "a-: p1 -> p2", "d: p2 -> p0"});
  // a+ then a loop of two dummies: the second dummy repeats the state after a+.
  oracle_net loop = net_of("p0* p1 p2", {"a+: p0 -> p1", "d1: p1 -> p2", "d2: p2 -> p1"});
  // A cycle of dummies from the start, with b+ beside it: the second dummy repeats the initial
  // state after dummies alone.
  oracle_net start = net_of("p0* p1 q0* q1", {"b+: q0 -> q1", "d1: p0 -> p1", "d2: p1 -> p0"});
  struct {
    std::string name;
    const oracle_net& net;
    ref_stg stg;
    unsigned dummy_cutoffs;
    size_t events, conditions;
    std::string cutoff, correspondent;
  } cases[] = {
      {"back, output", back, stg_of({"a", "d"}, {output, dummy}, {0, 0, 1}), 0, 4, 5, "a+", "a+"},
      {"back, internal", back, stg_of({"a", "d"}, {internal, dummy}, {0, 0, 1}), 0, 4, 5, "a+", "a+"},
      {"back, rule off", back, stg_of({"a", "d"}, {output, dummy}, {0, 0, 1}), 1, 3, 4, "d", ""},
      // with inputs and dummies alone the rule holds as well
      {"back, input", back, stg_of({"a", "d"}, {input, dummy}, {0, 0, 1}), 0, 4, 5, "a+", "a+"},
      {"loop", loop, stg_of({"a", "d1", "d2"}, {output, dummy, dummy}, {0, 1, 2}), 0, 3, 4, "d2", "a+"},
      {"start", start, stg_of({"b", "d1", "d2"}, {output, dummy, dummy}, {0, 1, 2}), 0, 3, 5, "d2", ""},
  };
  for (auto& c : cases)
    for (unsigned order = 0; order <= 4; ++order) {
      SCOPED_TRACE(c.name + ", order " + ix(order));
      ref_options opt;
      opt.order = order;
      opt.dummy_cutoffs = c.dummy_cutoffs;
      ref_prefix p = ref_unfold_stg(c.net, c.stg, opt);
      ASSERT_TRUE(p.complete);
      EXPECT_FALSE(p.order_dependent);
      EXPECT_EQ(ref_events_count(p), c.events);
      EXPECT_EQ(ref_conditions_count(p), c.conditions);
      ASSERT_EQ(ref_cutoffs_count(p), 1u);
      for (const ref_event& e : p.events) {
        if (!e.cutoff) continue;
        EXPECT_EQ(c.net.transition_names[e.transition], c.cutoff);
        std::string corr =
            e.correspondent == ref_empty ? "" : c.net.transition_names[p.events[e.correspondent].transition];
        EXPECT_EQ(corr, c.correspondent);
      }
    }
}

TEST(ReferenceUnfolder, SignalValuesStartFromTheInitialCodeAndFlipPerEvent) {
  oracle_net net = net_of("p0* p1 p2", {"a+: p0 -> p1", "b+: p1 -> p2", "d: p2 -> p0"});
  ref_stg stg = stg_of({"a", "b", "d"}, {output, input, dummy}, {0, 1, 2});
  stg.initial_code = {0, 1, 0};
  ref_prefix p = ref_unfold_stg(net, stg);
  std::map<std::string, std::vector<std::vector<unsigned>>> codes;
  for (const ref_event& e : p.events) codes[net.transition_names[e.transition]].push_back(e.code);
  using codes_t = std::vector<std::vector<unsigned>>;
  // One round changes the parity of a and b: the third a+ is the first to repeat a state.
  EXPECT_EQ(codes["a+"], (codes_t{{1, 1, 0}, {0, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(codes["b+"], (codes_t{{1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(codes["d"], (codes_t{{1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(ref_cutoffs_count(p), 1u);
  EXPECT_TRUE(p.events.back().cutoff);
}

TEST(ReferenceUnfolder, SlicesComeOutTheSameInEitherOrderOfTheirEvents) {
  // Two routes of one size to one state, a dummy last on one of them: neither event becomes a
  // cut-off of the other, whichever is met first (the other lies in neither's configuration,
  // and a signal event never has a dummy correspondent), so both stay.
  oracle_net net = net_of("p0* q1 q2 r", {"d1: p0 -> q1", "a+: q1 -> r", "a+/2: p0 -> q2", "d2: q2 -> r"});
  ref_stg stg = stg_of({"a", "d1", "d2"}, {output, dummy, dummy}, {1, 0, 0, 2});
  for (unsigned order = 0; order <= 4; ++order) {
    ref_options opt;
    opt.order = order;
    ref_prefix p = ref_unfold_stg(net, stg, opt);
    EXPECT_TRUE(p.complete) << order;
    EXPECT_FALSE(p.order_dependent) << order;
    EXPECT_EQ(ref_cutoffs_count(p), 0u) << order;
    EXPECT_EQ(ref_events_count(p), 4u) << order;
  }
}

TEST(ReferenceUnfolder, UnsafeNetsAreReportedWithThePlace) {
  // a2, b2 and q only gather the two tokens of p on the way to the join j: no single local
  // configuration overfills a place, but the total orders meet two equal configurations.
  oracle_net join =
      net_of("a* b* p a2 b2 q done", {"t1: a -> p a2", "t2: b -> p b2", "u: p -> q", "j: a2 b2 q -> done"});
  struct {
    std::string name;
    oracle_net net;
    unsigned from_order;  // orders below this one finish the prefix
    size_t events;        // found when the unfolding stops
  } cases[] = {
      {"two initial tokens", net_of("p** q", {"t: p -> q"}), 0, 0},
      // the second t is the first event whose local configuration puts two tokens on p
      {"filling", net_of("a* p", {"t: a -> a p"}), 0, 2},
      // t1, t2, u twice, and the second join
      {"join", join, 3, 6},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(oracle_explore(c.net, 100).safe) << c.name;
    for (unsigned order = 0; order <= 4; ++order) {
      SCOPED_TRACE(c.name + ", order " + ix(order));
      ref_prefix p = unfold(c.net, order);
      EXPECT_EQ(p.unsafe, order >= c.from_order);
      EXPECT_EQ(p.complete, !p.unsafe);
      if (p.unsafe) {
        EXPECT_EQ(p.unsafe_place, "p");
        EXPECT_EQ(p.events.size(), c.events);
      }
    }
  }
}

TEST(ReferenceUnfolder, StopsAtTheEventBound) {
  ref_options opt;
  opt.max_events = 4;
  ref_prefix p = ref_unfold(oracle_two_cycles(5), opt);
  EXPECT_FALSE(p.complete);
  EXPECT_FALSE(p.unsafe);
  EXPECT_EQ(p.events.size(), 4u);
}

std::string pep_text(const oracle_net& net) {
  std::string s = "PEP\nPTNet\nFORMAT_N\nPL\n";
  for (size_t q = 0; q < net.place_names.size(); ++q)
    s += ix(unsigned(q + 1)) + "\"" + net.place_names[q] + "\"0@0" + (net.initial_tokens[q] ? "M1" : "") + "\n";
  s += "TR\n";
  for (size_t t = 0; t < net.transition_names.size(); ++t)
    s += ix(unsigned(t + 1)) + "\"" + net.transition_names[t] + "\"0@0\n";
  s += "TP\n";
  for (size_t t = 0; t < net.postset.size(); ++t)
    for (unsigned q : net.postset[t]) s += ix(unsigned(t + 1)) + "<" + ix(q + 1) + "\n";
  s += "PT\n";
  for (size_t t = 0; t < net.preset.size(); ++t)
    for (unsigned q : net.preset[t]) s += ix(q + 1) + ">" + ix(unsigned(t + 1)) + "\n";
  return s;
}

TEST(ReferenceUnfolder, NameOrderIsTheOrderOfTheLibrarysReader) {
  oracle_net net = net_of("zeta* b10 b2 a", {"t10: zeta -> b10 b2", "t9: b10 -> a", "s: b2 a -> zeta"});
  std::string text = pep_text(net);
  oracle_read_result rd = oracle_read_pep_text(text);
  ASSERT_TRUE(rd.ok) << rd.error;
  temp_dir dir;
  dir.write("n.ll_net", text);
  LLNet lib;
  lib.read_llnet(dir.file("n.ll_net"));
  oracle_net mine = ref_name_order(rd.net), theirs = ref_net_of(lib);
  EXPECT_EQ(mine.place_names, (std::vector<std::string>{"a", "b2", "b10", "zeta"}));
  EXPECT_EQ(mine.transition_names, (std::vector<std::string>{"s", "t9", "t10"}));
  EXPECT_EQ(theirs.place_names, mine.place_names);
  EXPECT_EQ(theirs.initial_tokens, mine.initial_tokens);
  EXPECT_EQ(theirs.transition_names, mine.transition_names);
  EXPECT_EQ(theirs.preset, mine.preset);
  EXPECT_EQ(theirs.postset, mine.postset);
}

TEST(ReferenceUnfolder, StgsComeFromGText) {
  const std::string body = ".dummy d\n.graph\np0 a+\na+ p1\np1 a-\na- p2\np2 d\nd p0\n.marking { p0 }\n.end\n";
  struct {
    std::string kind;
    size_t events;
  } cases[] = {{".outputs a\n", 4}, {".inputs a\n", 4}};
  for (auto& c : cases) {
    std::optional<ref_stg_input> in = ref_read_g_text(c.kind + body);
    ASSERT_TRUE(in) << c.kind;
    ASSERT_EQ(in->stg.signal_names, (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(in->net.place_names, (std::vector<std::string>{"p0", "p1", "p2"}));
    ASSERT_EQ(in->net.transition_names.size(), 3u);
    ref_prefix p = ref_unfold_stg(in->net, in->stg);
    EXPECT_EQ(ref_events_count(p), c.events) << c.kind;
    EXPECT_EQ(ref_cutoffs_count(p), 1u) << c.kind;
    for (size_t t = 0; t < 3; ++t) {
      bool is_d = in->net.transition_names[t].find("d") != std::string::npos;
      EXPECT_EQ(in->stg.signal_kinds[in->stg.transition_signal[t]], is_d                       ? dummy
                                                                    : c.kind == ".outputs a\n" ? output
                                                                                               : input)
          << in->net.transition_names[t];
    }
  }
}

}  // namespace
