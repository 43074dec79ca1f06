// The order encodings of the 2QBF cut-off check, with the two configurations fixed by unit
// clauses: satisfiable exactly when the direct comparison says C1 is smaller than C2, on every
// pair of configurations of small merged processes, on both SAT back ends, and on the worked
// cases of the orders' definitions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mpqbf/orders/direct_orders.h"
#include "mpqbf/orders/order_scenes.h"

namespace {

typedef std::function<std::unique_ptr<order_scene>()> scene_maker;

const char* order_name(int order) {
  static const char* names[] = {"set inclusion", "McMillan", "size-lexicographic", "Foata", "place projection"};
  return names[order];
}

std::string describe(const order_scene& s, int order, unsigned k, int solver, const order_conf& c1,
                     const order_conf& c2) {
  return s.title + ", " + order_name(order) + ", k=" + std::to_string(k) + ", back end " + std::to_string(solver) +
         ": C1 " + conf_text(c1) + ", C2 " + conf_text(c2);
}

unsigned largest(const std::vector<order_conf>& confs) {
  unsigned n = 0;
  for (const order_conf& c : confs) n = std::max<unsigned>(n, c.events.size() + c.ext.size());
  return n;
}

TEST(AdequateOrders, AgreeWithTheDirectComparisonOnEveryPairOfConfigurations) {
  const std::vector<scene_maker> scenes{
      [] { return fork_scene(); }, foata_scene, levels_scene, history_scene, producers_scene, placeless_scene};
  for (const scene_maker& make : scenes) {
    std::unique_ptr<order_scene> s = make();
    const std::vector<order_conf> confs = scene_configurations(*s);
    ASSERT_GT(confs.size(), 1u) << s->title;
    const unsigned top = largest(confs);
    for (int order = 0; order <= 4; ++order)
      for (int solver : {1, 0})
        for (unsigned k : {1u, 2u, top}) {
          order_check check(*s, order, solver, k);
          ASSERT_TRUE(check.known);
          for (const order_conf& c1 : confs) {
            // Orders 0 and 1 never put a candidate into the correspondent configuration.
            if (order <= 1 && !c1.ext.empty()) continue;
            for (const order_conf& c2 : confs)
              ASSERT_EQ(check.holds(c1, c2), direct_order(*s, order, k, c1, c2))
                  << describe(*s, order, k, solver, c1, c2);
          }
        }
  }
}

// Cut-off mp-events are never counted and never in the Parikh vectors; set inclusion relates them
// only through its strictness clause.
TEST(AdequateOrders, CutoffMpEventsCountOnlyWhereTheOrdersSaySo) {
  std::unique_ptr<order_scene> s = fork_scene(true);
  const order_conf none{}, e1{{0}, {}}, e4{{3}, {}}, e1e4{{0, 3}, {}}, e1e2{{0, 1}, {}};
  struct row {
    int order;
    order_conf c1, c2;
    bool expected;
  };
  const std::vector<row> rows{
      {0, e4, none, false},  // no mp-event of C2 outside C1
      {0, e4, e1, true},     // e4 needs no place in C2
      {0, e1, e1e4, true},   // C2 strictly larger through a cut-off alone
      {1, none, e4, false},  // |C2| = 0
      {1, e4, e1, true},     // |C1| = 0: e4 is not counted
      {1, e1e4, e1, false},  // |C1| = 1 = |C2|
      {2, e1e4, e1e2, true},  // sizes 1 and 2
      {2, e1e2, e1e4, false},
  };
  for (const row& r : rows) {
    const unsigned k = r.order == 1 ? 2 : 3;
    for (int solver : {1, 0}) {
      order_check check(*s, r.order, solver, k);
      const std::string what = describe(*s, r.order, k, solver, r.c1, r.c2);
      EXPECT_EQ(direct_order(*s, r.order, k, r.c1, r.c2), r.expected) << what;
      EXPECT_EQ(check.holds(r.c1, r.c2), r.expected) << what;
    }
  }
}

}  // namespace
