// The non-local cut-off checkers of the LTL twins: the checkers of the three prefix kinds, whose
// final states follow what an L-event does to the marking (ltl_final_state) and which take a
// configuration as a correspondent only where the LTL cut-off rules (the I-count rule, the
// L-event rule) allow it. The holders returned and their checkers belong to the caller.
#pragma once

#include "unfold/cutoff_check.h"

mc_problem_cutoff_holder* ltl_cutoff_LL_factory(void* prefix, mc_opt& options);
mc_problem_cutoff_holder* ltl_cutoff_STG_factory(void* prefix, mc_opt& options);
mc_problem_cutoff_holder* ltl_cutoff_HL_factory(void* prefix, mc_opt& options);
