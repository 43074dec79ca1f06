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
  explicit counting_builder(int* released) : released_(released) {}
  ~counting_builder() override { ++*released_; }
  void* build() override {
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
  void* h = static_cast<abstract_object*>(b);
  EXPECT_EQ(TESKAL_stat_building_time(h), 0.0);
  EXPECT_EQ(TESKAL_stat_preprocessing_time(h), 0.0);
  EXPECT_EQ(TESKAL_stat_preset_trees_weight(h), 0u);
  EXPECT_EQ(TESKAL_stat_preset_trees_unoptimized_weight(h), 0u);
  EXPECT_EQ(TESKAL_stat_queue(h), "No Queue Statistics Yet");
  EXPECT_EQ(TESKAL_stat_comparisons(h), "No Comparisons Statistics Yet");

  temp_dir dir;
  std::string file = dir.path() + "/trees.txt";
  TESKAL_print_preset_trees(h, file.c_str());
  EXPECT_NE(access(file.c_str(), F_OK), 0) << "a builder without preset trees wrote a file";

  EXPECT_EQ(TESKAL_build(h), &b->result);
  EXPECT_EQ(TESKAL_stat_building_time(h), 1.5);
  TESKAL_free_memory(h);
  EXPECT_EQ(released, 1);
}
