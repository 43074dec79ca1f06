// The 2QBF unraveller end to end under the size-lexicographic, Foata-normal-form and
// place-projection orders: the configurations of its merged processes reach exactly the
// explorer's markings, and the result does not depend on the SAT back end or the net kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "mpqbf/qbf_fixtures.h"
#include "support/mp_invariants.h"
#include "support/mp_oracle.h"

namespace {

const int refined_orders[] = {2, 3, 4};

// The conversion nets, a dead transition numbered between live ones that feeds a live place (the
// build takes it out and renumbers the others, so the node lists the orders search by number
// change under them), and the first random safe nets of a seed.
std::vector<named_net> order_nets() {
  std::vector<named_net> nets = conversion_nets();
  nets.push_back({"dead feeder",
                  {{"a", 1}, {"b", 0}, {"dead", 0}, {"c", 0}},
                  {{"t1", {"a"}, {"b"}}, {"never", {"dead"}, {"b"}}, {"t2", {"b"}, {"c"}}, {"t3", {"c"}, {"a"}}}});
  for_random_safe_nets(23, 4, 40, [&](const named_net& n, unsigned attempt) {
    nets.push_back(n);
    nets.back().title = "random net " + std::to_string(attempt);
  });
  return nets;
}

TEST(QbfOrdersUnravelling, ConfigurationsReachTheExplorersMarkings) {
  for (const named_net& n : order_nets()) {
    oracle_net onet = oracle_of(n);
    oracle_space sp = oracle_explore(onet);
    ASSERT_TRUE(sp.complete && sp.safe) << n.title;
    for (int order : refined_orders) {
      qbf_options o;
      o.order = order;
      SCOPED_TRACE(n.title + ", " + o.name());
      expect_explorers_markings<ll_merged_process, MPQBFbuilder>(n, o, true);
    }
  }
}

TEST(QbfOrdersUnravelling, BothBackEndsAndBothKindsGiveOneResult) {
  for (const named_net& n : order_nets())
    for (int order : refined_orders) {
      qbf_options o, zchaff;
      o.order = zchaff.order = order;
      zchaff.solver = 0;
      SCOPED_TRACE(n.title + ", " + o.name());
      qbf_net<ll_merged_process> ll(n);
      qbf_net<stg_merged_process> stg(n);
      const std::string expected = canonical_text(*ll.build(o));
      EXPECT_EQ(canonical_text(*ll.build(zchaff)), expected);
      EXPECT_EQ(canonical_text(*stg.build(o)), expected);
      EXPECT_EQ(error_level(0), 0u);
    }
}

// The last transition of a ring returns to the initial marking, which the empty configuration
// reaches with fewer events: it is the one cut-off under every order.
TEST(QbfOrdersUnravelling, RingEndsInItsLastTransitionAsTheOnlyCutoff) {
  for (unsigned size : {2u, 3u, 5u})
    for (int order : refined_orders) {
      SCOPED_TRACE("ring " + std::to_string(size) + ", order " + std::to_string(order));
      qbf_net<ll_merged_process> f(ring_net(size));
      qbf_options o;
      o.order = order;
      auto mp = f.build(o);
      ASSERT_EQ(mp->transitions.size(), size);
      for (unsigned i = 0; i < size; ++i) EXPECT_EQ(mp->transitions[i]->is_cutoff(), i + 1 == size) << i;
      EXPECT_EQ(mp->transitions.last()->label->get_name(), "t" + std::to_string(size));
    }
}

}  // namespace
