// Nets with cycles for the SAT unraveller's cut-off tests, and the option map of one build with
// every key the unraveller reads. Plain values; the caller owns what it builds from them.
#pragma once

#include <string>
#include <vector>

#include "core/mc_opt.h"
#include "mproc/mp_test_nets.h"

// n dining philosophers: philosopher i takes fork i, then fork i+1 (mod n), eats and puts both
// back.
inline named_net philosophers_net(unsigned n) {
  named_net r{"philosophers" + std::to_string(n), {}, {}};
  auto s = [](const char* what, unsigned i) { return what + std::to_string(i); };
  for (unsigned i = 0; i < n; ++i) {
    r.places.push_back({s("think", i), 1});
    r.places.push_back({s("fork", i), 1});
    r.places.push_back({s("hold", i), 0});
    r.places.push_back({s("eat", i), 0});
  }
  for (unsigned i = 0; i < n; ++i) {
    const std::string right = s("fork", (i + 1) % n);
    r.transitions.push_back({s("left", i), {s("think", i), s("fork", i)}, {s("hold", i)}});
    r.transitions.push_back({s("right", i), {s("hold", i), right}, {s("eat", i)}});
    r.transitions.push_back({s("done", i), {s("eat", i)}, {s("think", i), s("fork", i), right}});
  }
  return r;
}

// n processes s_i -> t_i -> d_i through one shared place r that each takes and gives back.
inline named_net shared_place_net(unsigned n) {
  named_net r{"shared place of " + std::to_string(n), {{"r", 1}}, {}};
  for (unsigned i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    r.places.push_back({"s" + k, 1});
    r.places.push_back({"d" + k, 0});
    r.transitions.push_back({"t" + k, {"s" + k, "r"}, {"d" + k, "r"}});
  }
  return r;
}

// A loop through k places entered at any of them: the first mp-events of the ways in merge into
// a cycle of the merged process.
inline named_net loop_entered_anywhere(unsigned k) {
  named_net r{"loop of " + std::to_string(k) + " entered anywhere", {{"s", 1}}, {}};
  auto l = [](unsigned i) { return "l" + std::to_string(i); };
  for (unsigned i = 0; i < k; ++i) r.places.push_back({l(i), 0});
  for (unsigned i = 0; i < k; ++i) {
    r.transitions.push_back({"enter" + std::to_string(i), {"s"}, {l(i)}});
    r.transitions.push_back({"step" + std::to_string(i), {l(i)}, {l((i + 1) % k)}});
  }
  return r;
}

// The nets of the end-to-end checks: rings, choices inside cycles, philosophers, a merged process
// with a cycle, and the nets every conversion is checked on.
inline std::vector<named_net> cyclic_nets() {
  std::vector<named_net> nets = conversion_nets();
  nets.push_back(ring_net(1));
  nets.push_back(ring_net(3));
  nets.push_back(philosophers_net(3));
  nets.push_back(loop_entered_anywhere(2));
  nets.push_back(loop_entered_anywhere(3));
  nets.push_back(shared_place_net(3));
  nets.push_back({"choice inside a cycle",
                  {{"a", 1}, {"b", 0}, {"c", 0}},
                  {{"t1", {"a"}, {"b"}}, {"t2", {"a"}, {"c"}}, {"t3", {"b"}, {"a"}}, {"t4", {"c"}, {"a"}}}});
  return nets;
}

struct unravel_settings {
  int solver = 1;
  int restrict_branching = 0;
  int optimistic = 0;
  int incremental = 0;
  int backward = 0;

  mc_opt map() const {
    mc_opt o;
    o.set("solver", solver).set("restrict_branching", restrict_branching).set("store_cnf_formula", 0);
    o.set("all_solutions", 0).set("output_configurations", 0);
    o.set("optimistic_successors", optimistic).set("incremental_acyclic_constraint", incremental);
    o.set("backward_conflict_constraints", backward);
    return o;
  }
  std::string name() const {
    return "solver " + std::to_string(solver) + ", restrict " + std::to_string(restrict_branching) + ", optimistic " +
           std::to_string(optimistic) + ", incremental " + std::to_string(incremental) + ", backward " +
           std::to_string(backward);
  }
};
