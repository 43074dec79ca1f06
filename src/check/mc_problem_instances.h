// The instances of mc_problem_templ over the three prefix kinds, compiled once in the library.
// Other process kinds instantiate the template where they are defined.
#pragma once

#include "check/mc_problem.h"
#include "unfold/hl_prefix.h"
#include "unfold/ll_prefix.h"
#include "unfold/stg_prefix.h"

extern template class mc_problem_templ<LLMCIProcess<event, LLNet>>;
extern template class mc_problem_templ<STGPrefix>;
extern template class mc_problem_templ<HLPrefix>;
