/*
 * Explicit instantiations of mc_problem_pref_templ for the three prefix kinds, compiled once here.
 */
#include "check/mc_problem_pref.h"

template class mc_problem_pref_templ<LLMCIProcess<event, LLNet>>;
template class mc_problem_pref_templ<STGPrefix>;
template class mc_problem_pref_templ<HLPrefix>;
