/*
 * Formats the internal error for cut-off constraints that exclude nothing new, and instantiates
 * the constraint generator for both builder kinds.
 */
#include "mproc/unravel/mp_builder_correction.h"

std::string cutoff_constraint_not_added(unsigned event, unsigned correspondent) {
  // A correspondent of 0 means the mp-event was matched against the initial marking.
  std::string which = correspondent ? "e" + std::to_string(event) + " and e" + std::to_string(correspondent)
                                    : "e" + std::to_string(event) + " and the initial marking";
  return "internal error: the cut-off constraints for " + which +
         " exclude no configuration that is not excluded already";
}

template class Cutoff_constraint_generator<MPbuilder<ll_merged_process>>;
template class Cutoff_constraint_generator<MPbuilder<stg_merged_process>>;
