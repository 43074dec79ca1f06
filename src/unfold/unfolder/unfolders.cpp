// The unfolders of the three net kinds, made once here, and the unfolder's own texts.
#include "unfold/unfolder/postsets.h"

std::string bad_number_of_threads(int value) {
  return "option \"number_of_threads\" is " + std::to_string(value) + "; it must be at least 1";
}

std::string bad_conc_rel_size(int value) {
  return "option \"conc_rel_size\" is " + std::to_string(value) + "; it must not be negative";
}

std::string no_cutoff_checker() {
  return "option \"non_local_correspondents\" is set, but no non-local cut-off check is available for this unfolder";
}

std::string cannot_start_worker(unsigned thread, const std::string& reason) {
  return "cannot start worker thread " + std::to_string(thread) + " (" + reason + ")";
}

std::string unfolder_built_twice() { return "an unfolder builds its prefix once; this one has built already"; }

STG_PE_computer_set::STG_PE_computer_set(STGPrefix* p, const mc_opt& opts, TESKAL_print_callback progress,
                                         TESKAL_print_callback statistics, mc_problem_cutoff_factory checker_factory)
    : STGLL_PE_computer_set<STG_PE_computer>(p, opts, progress, statistics, checker_factory) {
  // Reads "dummy_cutoffs" here, as every option the builder reads must be set; the STG's states
  // matter with or without outputs, so the dummy rule applies whenever the value is 0.
  options.get("dummy_cutoffs");
}

std::string dummy_cycles_cut(unsigned count) {
  return std::to_string(count) +
         " cut-off(s) on dummy events end dummy cycles that leave tokens to signal events: the prefix may miss "
         "signals enabled through such a cycle after only part of it";
}

void STG_PE_computer_set::compute_calc_statistics() {
  STGLL_PE_computer_set<STG_PE_computer>::compute_calc_statistics();
  unsigned forced = 0;
  for (const STG_PE_computer* c : computers) forced += c->forced_dummy_cutoffs;
  if (forced) Warning(dummy_cycles_cut(forced));
}

template class PE_computer_set<LL_PE_computer>;
template class PE_computer_set<STG_PE_computer>;
template class PE_computer_set<HL_PE_computer>;
template class STGLL_PE_computer_set<LL_PE_computer>;
template class STGLL_PE_computer_set<STG_PE_computer>;
template class HL_PE_computer_set_templ<HL_PE_computer>;
