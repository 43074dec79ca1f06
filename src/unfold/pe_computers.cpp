// The possible-extensions computers of the three prefix kinds, made once here.
#include "unfold/hl_pe_computer.h"
#include "unfold/ll_prefix.h"
#include "unfold/stg_pe_computer.h"

template class PE_computer<LLMCIProcess<event, LLNet>, Final_State_LL_safe<LLMCIProcess<event, LLNet>>>;
template class PE_computer<STGPrefix, Final_State_STG_safe<STGPrefix>>;
template class PE_computer<HLPrefix, Final_State_HL_strictly_safe<HLPrefix>>;
