// The base of every builder: the unfolders turn a net into a prefix of its unfolding, the
// unravellers into a merged process. The library interface builds, reads statistics and releases
// builders only through this class. What build() returns belongs to the caller; the builder never
// frees it.
#pragma once

#include <string>

#include "net/nnl_entity.h"

class abstract_builder : public abstract_object {
 public:
  // Wall-clock seconds spent before building (an unfolder: its constructor, mostly preset trees).
  double preprocessing_time = 0.0;
  // Wall-clock seconds of the last build.
  double building_time = 0.0;
  // Weight of the preset trees in use, and what the same trees would weigh unoptimised; 0 for
  // builders without preset trees.
  unsigned preset_trees_weight = 0;
  unsigned preset_trees_unoptimized_weight = 0;

  ~abstract_builder() override = default;

  // Runs the builder; the result (a prefix or a merged process) is the caller's.
  virtual void* build() = 0;
  // Unfolders write their preset trees to the file; other builders write nothing.
  virtual void print_preset_trees(const char* file) { (void)file; }
  virtual std::string stat_get_queue_statistics() { return "No Queue Statistics Yet"; }
  virtual std::string stat_get_comparison_statistics() { return "No Comparisons Statistics Yet"; }
};
