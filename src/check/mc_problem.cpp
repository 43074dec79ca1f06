/*
 * Compiles the problem template once for each of three process kinds.
 */
#include "check/mc_problem.h"

template class mc_problem_templ<LLMCIProcess<event, LLNet>>;
template class mc_problem_templ<STGPrefix>;
template class mc_problem_templ<HLPrefix>;
