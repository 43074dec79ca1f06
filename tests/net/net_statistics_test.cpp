/*
 * Tests print_statistics, which passes each output line to a callback. collect stores the lines in
 * the file-scope vector texts, and statistics clears it first, so each call returns only its own
 * lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ll_net_builder.h"

namespace {

std::vector<std::string> texts;
void collect(const char* s) { texts.push_back(s); }

std::vector<std::string> statistics(const LLNet& net) {
  texts.clear();
  net.print_statistics(collect);
  return texts;
}

}  // namespace

TEST(NetStatistics, SizesArcsAndPresetPartition) {
  LLNet net;
  place *p1 = add_ll_place(net, "p1"), *p2 = add_ll_place(net, "p2"), *p3 = add_ll_place(net, "p3");
  add_ll_transition(net, "t1", {p1}, {p2});
  add_ll_transition(net, "t2", {p1, p2}, {p3});
  // Worked: |PT| is t1's one input plus t2's two, giving 3; |TP| is 2; the mean preset size is 3/2
  // = 1.50 and the largest is 2, and one transition has each preset size.
  EXPECT_EQ(statistics(net), (std::vector<std::string>{
                                 "\n Net statistics: |P|=3 |T|=2 |PT|=3 |TP|=2 ave/max|*T|=1.50/2",
                                 "\n Partitioning by the size of transition preset:",
                                 " 1:1",
                                 " 2:1",
                             }));
}

TEST(NetStatistics, EmptyNetAndNetWithoutTransitions) {
  LLNet net;
  // With no transitions the mean prints as 0.00 and the partition header has no lines under it.
  EXPECT_EQ(statistics(net), (std::vector<std::string>{
                                 "\n Net statistics: |P|=0 |T|=0 |PT|=0 |TP|=0 ave/max|*T|=0.00/0",
                                 "\n Partitioning by the size of transition preset:",
                             }));
  add_ll_place(net, "p", 1);
  add_ll_place(net, "q");
  EXPECT_EQ(statistics(net)[0], "\n Net statistics: |P|=2 |T|=0 |PT|=0 |TP|=0 ave/max|*T|=0.00/0");
}

// Empty presets count in |T| and the mean but not in the partition; sizes no transition has are
// skipped; the mean is rounded to two decimals.
TEST(NetStatistics, EmptyPresetsAndGapsInThePartition) {
  LLNet net;
  place *a = add_ll_place(net, "a"), *b = add_ll_place(net, "b"), *c = add_ll_place(net, "c");
  add_ll_transition(net, "x", {}, {a, b});
  add_ll_transition(net, "y", {a}, {});
  add_ll_transition(net, "z", {a, b, c}, {c});
  // Presets of sizes 0, 1 and 3 give a mean of 4/3, printed as 1.33; size 0 and the absent size 2
  // get no line.
  EXPECT_EQ(statistics(net), (std::vector<std::string>{
                                 "\n Net statistics: |P|=3 |T|=3 |PT|=4 |TP|=3 ave/max|*T|=1.33/3",
                                 "\n Partitioning by the size of transition preset:",
                                 " 1:1",
                                 " 3:1",
                             }));
}
