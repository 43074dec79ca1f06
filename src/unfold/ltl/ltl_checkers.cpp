#include "unfold/ltl/ltl_checkers.h"

#include "check/nonlocal/nonloc_cutoff.h"
#include "unfold/ltl/ltl_pe_computer.h"

mc_problem_cutoff_holder* ltl_cutoff_LL_factory(void* prefix, mc_opt& options) {
  typedef LLMCIProcess<event, LLNet> P;
  return make_cutoff_checker<mc_cutoff_LL_checker, ltl_final_state<Final_State_LL_safe<P>, LLNet>>(prefix, options);
}

mc_problem_cutoff_holder* ltl_cutoff_STG_factory(void* prefix, mc_opt& options) {
  return make_cutoff_checker<mc_cutoff_STG_checker, ltl_final_state<Final_State_STG_safe<STGPrefix>, STGNet>>(
      prefix, options);
}

mc_problem_cutoff_holder* ltl_cutoff_HL_factory(void* prefix, mc_opt& options) {
  return make_cutoff_checker<mc_cutoff_HL_checker, ltl_final_state<Final_State_HL_strictly_safe<HLPrefix>, HLNet>>(
      prefix, options);
}
