// The library interface to builders of every kind: building and the statistics every builder
// keeps. The factories of each kind of builder live beside that builder's interface.
#include "teskal.h"
#include "unfold/abstract_builder.h"

namespace {

abstract_builder* as_builder(void* handle) {
  return dynamic_cast<abstract_builder*>(static_cast<abstract_object*>(handle));
}

}  // namespace

void* TESKAL_build(void* builder) { return as_builder(builder)->build(); }

void TESKAL_print_preset_trees(void* builder, const char* file) { as_builder(builder)->print_preset_trees(file); }

double TESKAL_stat_preprocessing_time(void* builder) { return as_builder(builder)->preprocessing_time; }

double TESKAL_stat_building_time(void* builder) { return as_builder(builder)->building_time; }

unsigned TESKAL_stat_preset_trees_weight(void* builder) { return as_builder(builder)->preset_trees_weight; }

unsigned TESKAL_stat_preset_trees_unoptimized_weight(void* builder) {
  return as_builder(builder)->preset_trees_unoptimized_weight;
}

std::string TESKAL_stat_queue(void* builder) { return as_builder(builder)->stat_get_queue_statistics(); }

std::string TESKAL_stat_comparisons(void* builder) { return as_builder(builder)->stat_get_comparison_statistics(); }
