// Message texts: one builder per user-visible message of the net model, the checks and the
// builders. Each returns the whole text (the caller's to keep) without "Error:"/"Warning:" and
// without a final line break; Error or Warning adds those. name_string and get_trace_string join
// the names of net entities for the messages that list them.
#pragma once

#include <string>

#include "core/dyn_arr.h"

std::string preset_is_a_subset_of_postset(const std::string& transition);
std::string preset_equal_postset(const std::string& transition, unsigned preset_size);
std::string non_safe_ini_mark(const std::string& places);
std::string empty_tr_preset(unsigned count, const std::string& transitions);
std::string empty_tr_postset(unsigned count, const std::string& transitions);
std::string isolated_places(unsigned count, const std::string& places);
std::string empty_source_places(unsigned count, const std::string& places);
std::string structurally_redundant_places(unsigned count, const std::string& places);
std::string structurally_redundant_transitions(unsigned count, const std::string& transitions);
std::string cannot_open_file_outp(const std::string& file);
std::string cannot_open_file_inp(const std::string& file);
std::string non_safe_net(const std::string& place, const std::string& trace);
std::string non_strictly_safe_net(const std::string& place, const std::string& trace);
std::string empty_ini_mark();
std::string no_I_transitions();
std::string no_L_transitions();
std::string no_V_places();
std::string no_A_places();
std::string no_B_places();
std::string write_error();
std::string incorr_synt_file(const std::string& file);
std::string dummy_with_sign(const std::string& transition);
std::string tr_bad_type_prefix(const std::string& transition);
std::string dead_signal(const std::string& signal);
std::string no_check_file(const std::string& file);
std::string no_gap_check();
std::string solution_not_conf();
std::string doubly_produced_condition();
std::string init_cond_in_ext_postset();
std::string ext_postset_overlaps_consumed_cond();
std::string ext_postset_overlaps_produced_cond();
std::string ext_dupl_unrav_ev();
std::string ext_dupl_queue_ev();
std::string generic_error_ext();
std::string not_extension();
std::string failed_check_against_expected(const std::string& text);
std::string problem_with_solution();

// The names (get_name) of the entities, in array order, joined by "," with no blank. Works for
// any array of pointers to net entities; a null entry contributes an empty name.
template <class E>
std::string name_string(const dyn_arr<E*>& entities) {
  std::string s;
  for (unsigned i = 0; i < entities.size(); ++i) {
    if (i) s += ',';
    if (entities[i]) s += entities[i]->get_name();
  }
  return s;
}

// The names of the entities' labels (an event's transition), joined as by name_string.
template <class E>
std::string get_trace_string(const dyn_arr<E*>& entities) {
  typedef decltype(entities[0]->get_label()) label_ptr;
  dyn_arr<label_ptr> labels(entities.size());
  for (E* e : entities) labels.append(e->get_label());
  return name_string(labels);
}
