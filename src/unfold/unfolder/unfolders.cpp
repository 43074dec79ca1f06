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
  if (options.get("dummy_cutoffs") != 0) return;
  for (const STGsignal* s : net->signals)
    if (s->kind == STG_OUTPUT || s->kind == STG_INTERNAL) return;
  options.set("dummy_cutoffs", 1);
}

template class PE_computer_set<LL_PE_computer>;
template class PE_computer_set<STG_PE_computer>;
template class PE_computer_set<HL_PE_computer>;
template class STGLL_PE_computer_set<LL_PE_computer>;
template class STGLL_PE_computer_set<STG_PE_computer>;
template class HL_PE_computer_set_templ<HL_PE_computer>;
