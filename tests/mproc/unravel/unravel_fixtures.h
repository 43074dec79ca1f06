// Fixtures of the SAT unraveller tests: a named net as a library net of either kind (arcs in node
// order, as the readers leave them), the full option set the unraveller reads, and one build
// through the builder. The fixture owns the net; each build's merged process is the caller's.
#pragma once

#include <memory>
#include <string>

#include "mproc/mp_dump.h"
#include "mproc/mp_test_nets.h"
#include "mproc/unravel/mp_builder.h"

struct unravel_options {
  int solver = 1;
  int optimistic = 0;
  int incremental = 0;
  int backward = 0;

  mc_opt map() const {
    mc_opt o;
    o.set("solver", solver).set("restrict_branching", 0).set("store_cnf_formula", 0).set("all_solutions", 0);
    o.set("optimistic_successors", optimistic).set("incremental_acyclic_constraint", incremental);
    o.set("backward_conflict_constraints", backward).set("output_configurations", 0);
    return o;
  }
  std::string name() const {
    return "solver " + std::to_string(solver) + ", optimistic " + std::to_string(optimistic) + ", incremental " +
           std::to_string(incremental) + ", backward " + std::to_string(backward);
  }
};

// The option sets the builds are checked under: both back ends, both queue disciplines, eager
// and lazy acyclicity, with and without backward conflicts.
inline std::vector<unravel_options> option_sets() {
  return {{1, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, {0, 1, 1, 1}};
}

template <class MP>
struct unravel_net {
  typedef typename MP::NET N;
  oracle_net onet;
  std::unique_ptr<N> net;

  explicit unravel_net(const named_net& n) : onet(oracle_of(n)), net(library_net_of<N>(onet)) {
    net->sort_place_prepostsets();
    net->sort_transition_prepostsets();
  }

  std::unique_ptr<MP> build(const unravel_options& o, typename MPbuilder<MP>::callback_t cb = nullptr) {
    MPbuilder<MP> b(net.get(), o.map(), cb);
    return std::unique_ptr<MP>(b.build_unravelling());
  }
};
