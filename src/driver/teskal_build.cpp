// The library interface to builders of every kind: building and the statistics every builder
// keeps. The factories of each kind of builder live beside that builder's interface. A handle
// that is no builder is refused with an Error, and the call gives null, 0 or nothing.
#include "driver/net_handle.h"
#include "teskal.h"
#include "unfold/abstract_builder.h"

namespace {

// What use gives for the builder behind the handle; none, with an Error naming the function, for
// a handle that is no builder.
template <class R, class F>
R on_builder(void* handle, const char* function, R none, F use) {
  abstract_builder* b = checked_object_of<abstract_builder>(handle, function, "handle", "a builder");
  return b ? use(*b) : none;
}

}  // namespace

void* TESKAL_build(void* builder) {
  return on_builder(builder, "TESKAL_build", static_cast<void*>(nullptr), [](abstract_builder& b) { return b.build(); });
}

void TESKAL_print_preset_trees(void* builder, const char* file) {
  on_builder(builder, "TESKAL_print_preset_trees", 0, [&](abstract_builder& b) {
    b.print_preset_trees(file);
    return 0;
  });
}

double TESKAL_stat_preprocessing_time(void* builder) {
  return on_builder(builder, "TESKAL_stat_preprocessing_time", 0.0,
                    [](abstract_builder& b) { return b.preprocessing_time; });
}

double TESKAL_stat_building_time(void* builder) {
  return on_builder(builder, "TESKAL_stat_building_time", 0.0, [](abstract_builder& b) { return b.building_time; });
}

unsigned TESKAL_stat_preset_trees_weight(void* builder) {
  return on_builder(builder, "TESKAL_stat_preset_trees_weight", 0u,
                    [](abstract_builder& b) { return b.preset_trees_weight; });
}

unsigned TESKAL_stat_preset_trees_unoptimized_weight(void* builder) {
  return on_builder(builder, "TESKAL_stat_preset_trees_unoptimized_weight", 0u,
                    [](abstract_builder& b) { return b.preset_trees_unoptimized_weight; });
}

std::string TESKAL_stat_queue(void* builder) {
  return on_builder(builder, "TESKAL_stat_queue", std::string(),
                    [](abstract_builder& b) { return b.stat_get_queue_statistics(); });
}

std::string TESKAL_stat_comparisons(void* builder) {
  return on_builder(builder, "TESKAL_stat_comparisons", std::string(),
                    [](abstract_builder& b) { return b.stat_get_comparison_statistics(); });
}
