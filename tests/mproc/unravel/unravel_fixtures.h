// Fixtures of the SAT unraveller tests: a named net as a library net of either kind (arcs in node
// order, as the readers leave them), the full option set the unraveller reads, and one build
// through the builder. The fixture owns the net; each build's merged process is the caller's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mproc/mp_dump.h"
#include "mproc/mp_test_nets.h"
#include "core/error.h"
#include "mproc/unravel/mp_builder.h"
#include "support/mp_invariants.h"
#include "support/mp_oracle.h"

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

// A named net as a library net of MP's kind and one build through builder B (the SAT builder or
// the 2QBF builder) with any option set that gives its map(); a braced "{}" is the default set D.
template <class MP, template <class> class B = MPbuilder, class D = unravel_options>
struct unravel_net {
  typedef typename MP::NET N;
  oracle_net onet;
  std::unique_ptr<N> net;

  explicit unravel_net(const named_net& n) : onet(oracle_of(n)), net(library_net_of<N>(onet)) {
    net->sort_place_prepostsets();
    net->sort_transition_prepostsets();
  }

  template <class O = D>
  std::unique_ptr<MP> build(const O& o, typename B<MP>::callback_t cb = nullptr) {
    B<MP> b(net.get(), o.map(), cb);
    return std::unique_ptr<MP>(b.build_unravelling());
  }
};

// One build of the net: it succeeds without error, keeps the invariants of a merged process (and,
// unless cut-offs are allowed, marks no mp-event a cut-off), and the final markings of its
// configurations are exactly the markings the explorer reaches.
template <class MP, template <class> class B = MPbuilder, class O>
void expect_explorers_markings(const named_net& n, const O& o, bool cutoffs_allowed = false) {
  unravel_net<MP, B> f(n);
  auto mp = f.build(o);
  ASSERT_TRUE(mp);
  ASSERT_EQ(error_level(0), 0u);
  ASSERT_TRUE(mp_invariants_hold(*mp));
  if (!cutoffs_allowed) {
    for (auto* e : mp->transitions) EXPECT_FALSE(e->is_cutoff());
  }
  mp_configurations confs = mp_enumerate_configurations(plain_mp_of(*mp));
  ASSERT_TRUE(confs.complete);
  oracle_space sp = oracle_explore(f.onet);
  ASSERT_TRUE(sp.complete && sp.safe);
  EXPECT_EQ(mp_marking_names(confs, f.onet), oracle_reachable(sp));
}
