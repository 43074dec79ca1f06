/*
 * Instantiates both acyclicity generators for the low-level and STG merged processes, matching the
 * header's extern declarations.
 */
#include "mproc/acyclic_formula.h"

template class acyclic_formula_generator<ll_merged_process>;
template class acyclic_formula_generator<stg_merged_process>;
template class acyclic_formula_generator_REACH<ll_merged_process>;
template class acyclic_formula_generator_REACH<stg_merged_process>;
