/*
 * Checks the builder calls of the C interface, first against a minimal builder, so that each
 * default of the base reaches the interface, then against handles that are not builders.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/proc.h"
#include "teskal.h"
#include "unfold/abstract_builder.h"

namespace {

// A builder that keeps no statistics of its own; it counts its builds and its release.
class counting_builder : public abstract_builder {
 public:
  // released points at a counter the destructor increments, so the test sees whether freeing the
  // handle destroyed the builder.
  explicit counting_builder(int* released) : released_(released) {}
  ~counting_builder() override { ++*released_; }
  void* build() override {
    // Sets building_time so the statistic can be seen changing after a build.
    building_time = 1.5;
    return &result;
  }
  int result = 0;

 private:
  int* released_;
};

}  // namespace

TEST(TeskalBuilders, BaseDefaultsReachTheInterface) {
  int released = 0;
  auto* b = new counting_builder(&released);
  // The interface takes the pointer converted to the abstract_object base.
  void* h = static_cast<abstract_object*>(b);
  // Before any build the base gives zero times and weights and placeholder texts.
  EXPECT_EQ(TESKAL_stat_building_time(h), 0.0);
  EXPECT_EQ(TESKAL_stat_preprocessing_time(h), 0.0);
  EXPECT_EQ(TESKAL_stat_preset_trees_weight(h), 0u);
  EXPECT_EQ(TESKAL_stat_preset_trees_unoptimized_weight(h), 0u);
  EXPECT_EQ(TESKAL_stat_queue(h), "No Queue Statistics Yet");
  EXPECT_EQ(TESKAL_stat_comparisons(h), "No Comparisons Statistics Yet");

  temp_dir dir;
  std::string file = dir.path() + "/trees.txt";
  TESKAL_print_preset_trees(h, file.c_str());
  // A builder without preset trees creates no file.
  EXPECT_NE(access(file.c_str(), F_OK), 0) << "a builder without preset trees wrote a file";

  EXPECT_EQ(TESKAL_build(h), &b->result);
  EXPECT_EQ(TESKAL_stat_building_time(h), 1.5);
  TESKAL_free_memory(h);
  EXPECT_EQ(released, 1);
}

// A handle that is no builder: each call reports it and gives null, 0 or nothing.
TEST(TeskalBuilders, HandlesThatAreNoBuilderAreRefused) {
  temp_dir dir;
  const std::string file = dir.file("trees.txt");
  proc_result r = run_in_child([&] {
    void* net = TESKAL_new_ll_place("p", 1, 0, 0);  // any object of the library but a builder
    // A null handle and a non-builder handle each go through every call.
    for (void* h : {static_cast<void*>(nullptr), net}) {
      if (TESKAL_build(h) || TESKAL_stat_preprocessing_time(h) != 0.0 || TESKAL_stat_building_time(h) != 0.0 ||
          TESKAL_stat_preset_trees_weight(h) || TESKAL_stat_preset_trees_unoptimized_weight(h) ||
          !TESKAL_stat_queue(h).empty() || !TESKAL_stat_comparisons(h).empty())
        return 10;
      TESKAL_print_preset_trees(h, file.c_str());
    }
    TESKAL_free_memory(net);
    // Exit code 11 means a file was written; otherwise the status is the error level, which must
    // be 2.
    return access(file.c_str(), F_OK) == 0 ? 11 : int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  std::string expected;
  // Each of the eight calls reports once per handle, in call order, the null handle first.
  for (int twice = 0; twice < 2; ++twice)
    for (const char* f : {"TESKAL_build", "TESKAL_stat_preprocessing_time", "TESKAL_stat_building_time",
                          "TESKAL_stat_preset_trees_weight", "TESKAL_stat_preset_trees_unoptimized_weight",
                          "TESKAL_stat_queue", "TESKAL_stat_comparisons", "TESKAL_print_preset_trees"})
      expected += std::string("\nError: ") + f + ": the handle given is not a builder\n";
  EXPECT_EQ(r.err, expected);
}
