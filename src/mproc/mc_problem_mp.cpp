/*
 * Defines the instance-size report and instantiates the checking problem and its base for both
 * merged-process kinds.
 */
#include "mproc/mc_problem_mp.h"

void print_instance_size(const SAT_solver& s) {
  // Each count is cast to unsigned to match the %u conversions.
  print_message(stderr, "\nInstance size: cl/vars/lits=%u/%u/%u...", unsigned(s.backend->num_clauses()),
                unsigned(s.backend->num_variables()), unsigned(s.backend->num_literals()));
}

template class mc_problem_templ<ll_merged_process>;
template class mc_problem_templ<stg_merged_process>;
template class mc_problem_mp<ll_merged_process>;
template class mc_problem_mp<stg_merged_process>;
