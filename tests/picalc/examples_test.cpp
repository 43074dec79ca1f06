// The bundled examples, translated by the morvel program with every combination of the options
// +/-r, +/-s and +/-t: each written net is explored by the independent net oracle, which must find
// it safe and find the behaviour that the process has (worked out by hand for each example).
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "morvel_run_util.h"

namespace {

// A set of places, by index.
typedef std::vector<bool> place_mask;

struct explored {
  oracle_net net;
  oracle_space space;
  place_mask places(const std::function<bool(const std::string&)>& which) const {
    place_mask m(net.place_names.size());
    for (size_t p = 0; p < m.size(); ++p) m[p] = which(net.place_names[p]);
    return m;
  }
  // How many places of the set the marking of the state holds.
  unsigned count(size_t state, const place_mask& m) const {
    unsigned n = 0;
    for (size_t p = 0; p < m.size(); ++p)
      if (m[p] && space.markings[state][p]) ++n;
    return n;
  }
  // Whether some reachable marking holds a place of the set.
  bool reached(const place_mask& m) const {
    for (size_t p = 0; p < m.size(); ++p)
      if (m[p] && space.place_marked[p]) return true;
    return false;
  }
  std::vector<std::string> never_marked() const {
    std::vector<std::string> out;
    for (size_t p = 0; p < net.place_names.size(); ++p)
      if (!space.place_marked[p]) out.push_back(net.place_names[p]);
    return out;
  }
  bool all_fire() const {
    for (bool f : space.fired)
      if (!f) return false;
    return true;
  }
};

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
bool starts(const std::string& s, const std::string& lead) { return s.compare(0, lead.size(), lead) == 0; }

// A thread's control place: a place that is not a value, complement or free-value place.
bool control_place(const std::string& name) { return name[0] != '(' && !starts(name, "restr*!="); }

// The facts of one example, checked on its explored net.
typedef std::function<void(const explored&)> facts;

// A chain of three cells between a producer and a consumer never deadlocks, can fill up
// completely, and every part of it is used.
void buffer_facts(const explored& x) {
  EXPECT_TRUE(x.space.deadlocks.empty());
  EXPECT_EQ(x.never_marked(), std::vector<std::string>());
  EXPECT_TRUE(x.all_fire());
  // A cell holding an item waits at its output "right...<item...>".
  place_mask holding = x.places([](const std::string& n) { return starts(n, "right") && has(n, "<item"); });
  unsigned most = 0;
  for (size_t s = 0; s < x.space.markings.size(); ++s) most = std::max(most, x.count(s, holding));
  EXPECT_EQ(most, 3u);
}

// Three philosophers deadlock in one way only: each holds its left fork and waits for its right
// one, while every fork waits to be put down. Someone can eat.
void philosophers_facts(const explored& x) {
  ASSERT_EQ(x.space.deadlocks.size(), 1u);
  size_t d = x.space.deadlocks[0];
  EXPECT_EQ(x.count(d, x.places([](const std::string& n) { return starts(n, "takeright"); })), 3u);
  EXPECT_EQ(x.count(d, x.places([](const std::string& n) { return starts(n, "drop") && has(n, "().Fork"); })), 3u);
  EXPECT_EQ(x.count(d, x.places(control_place)), 6u);  // nothing else is under way
  EXPECT_EQ(x.never_marked(), std::vector<std::string>());
  EXPECT_TRUE(x.all_fire());
  // Eating: holding both forks, about to put the left one down.
  EXPECT_TRUE(x.reached(x.places([](const std::string& n) { return starts(n, "dropleft"); })));
}

// The car never loses its connection: no deadlock; it is handed over to fresh channels, which
// it then talks on; every part of the net is used.
void handover_facts(const explored& x) {
  EXPECT_TRUE(x.space.deadlocks.empty());
  EXPECT_EQ(x.never_marked(), std::vector<std::string>());
  EXPECT_TRUE(x.all_fire());
  // The threads are Idle, Car, Active: the car's talk channel is the slot of thread 1 at depth 0.
  EXPECT_TRUE(x.reached(x.places([](const std::string& n) { return starts(n, "(ip_or_fp, thr:1, dpth:0)=NEW"); })));
  bool talked = false;
  for (size_t t = 0; t < x.net.transition_names.size(); ++t) {
    const std::string& n = x.net.transition_names[t];
    if (x.space.fired[t] && starts(n, "match talk") && has(n, "=NEW")) talked = true;
  }
  EXPECT_TRUE(talked);
}

// The router never deadlocks. Payload m1 travels with destination a and m2 with b: port pa never
// receives m2, port pb never receives m1, and the drop port (destination b blocked) never m1.
// Everything else is reached.
void router_facts(const explored& x) {
  EXPECT_TRUE(x.space.deadlocks.empty());
  // The sink threads come first (Sink[drop], Sink[pb], Sink[pa]); the name they receive is at
  // depth 1.
  std::vector<std::string> expected{"(ip_or_fp, thr:0, dpth:1)=m1", "(ip_or_fp, thr:1, dpth:1)=m1",
                                    "(ip_or_fp, thr:2, dpth:1)=m2"};
  EXPECT_EQ(x.never_marked(), expected);
  // A packet for b is dropped only while b is blocked (the router's blocked slot is at depth 1).
  place_mask dropped = x.places([](const std::string& n) { return n == "(ip_or_fp, thr:0, dpth:1)=m2"; });
  place_mask c_blocked = x.places([](const std::string& n) { return n == "(ip_or_fp, thr:5, dpth:1)=c"; });
  for (size_t s = 0; s < x.space.markings.size(); ++s) {
    if (x.count(s, dropped)) {
      EXPECT_EQ(x.count(s, c_blocked), 0u);
    }
  }
}

const std::map<std::string, facts>& examples() {
  static const std::map<std::string, facts> all{{"buffer", buffer_facts},
                                                {"philosophers", philosophers_facts},
                                                {"handover", handover_facts},
                                                {"router", router_facts}};
  return all;
}

typedef std::tuple<std::string, bool, bool, bool> example_case;  // name, +r, +s, +t

struct example_translation : ::testing::TestWithParam<example_case> {};

}  // namespace

TEST_P(example_translation, NetIsSafeAndBehavesLikeTheProcess) {
  auto [name, replicate, split, terminate] = GetParam();
  temp_dir dir;
  dir.write(name + ".pi", read_file(std::string(TESKAL_SOURCE_DIR) + "/examples/" + name + ".pi"));
  proc_result r = run_morvel({replicate ? "+r" : "-r", split ? "+s" : "-s", terminate ? "+t" : "-t", name + ".pi"},
                             dir.path());
  // Only the router has a thread that terminates, and not all of its threads do: +t warns.
  EXPECT_EQ(r.status, terminate ? 1 : 0) << r.err;
  EXPECT_EQ(r.err.find("\nError"), std::string::npos) << r.err;
  ASSERT_TRUE(dir.exists(name + ".lola"));

  explored x;
  x.net = read_written_net(dir.file(name + ".ll_net"));
  x.space = oracle_explore(x.net, 100000);
  ASSERT_TRUE(x.space.complete);
  EXPECT_TRUE(x.space.safe) << oracle_trace_text(x.space.unsafe_trace);
  examples().at(name)(x);

  // The termination loop exists exactly when a thread can terminate and +t is given.
  bool loop = false;
  for (const std::string& t : x.net.transition_names) loop = loop || t == "$proper_termination_loop";
  EXPECT_EQ(loop, terminate && name == "router");
}

INSTANTIATE_TEST_SUITE_P(Examples, example_translation,
                         ::testing::Combine(::testing::Values("buffer", "philosophers", "handover", "router"),
                                            ::testing::Bool(), ::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<example_case>& info) {
                           return std::get<0>(info.param) + (std::get<1>(info.param) ? "_r" : "") +
                                  (std::get<2>(info.param) ? "_s" : "") + (std::get<3>(info.param) ? "_t" : "");
                         });
