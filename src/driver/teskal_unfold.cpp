// The library interface's unfolder factories: each makes an empty prefix over the client's net
// and the unfolder of that net kind, which builds the prefix when TESKAL_build runs it.
#include "check/nonlocal/nonloc_cutoff.h"
#include "driver/net_handle.h"
#include "teskal.h"
#include "unfold/unfolder/postsets.h"

namespace {

// The non-local cut-off checkers of each prefix kind, made once per worker when option
// "non_local_correspondents" is set.
constexpr mc_problem_cutoff_factory ll_checker_factory = mc_problem_cutoff_LL_safe_factory;
constexpr mc_problem_cutoff_factory stg_checker_factory = mc_problem_cutoff_STG_safe_factory;
constexpr mc_problem_cutoff_factory hl_checker_factory = mc_problem_cutoff_HL_strictly_safe_factory;

template <class B, class N>
void* new_unfolder(N* net, mc_opt& options, TESKAL_print_callback progress, TESKAL_print_callback statistics,
                   mc_problem_cutoff_factory checkers) {
  if (!net) return nullptr;
  abstract_builder* b = new B(new typename B::P(net), options, progress, statistics, checkers);
  return static_cast<abstract_object*>(b);
}

}  // namespace

void* TESKAL_new_unfolder_manager_ll_net(void* net, mc_opt& options, TESKAL_print_callback progress,
                                         TESKAL_print_callback statistics) {
  return new_unfolder<STGLL_PE_computer_set<LL_PE_computer>>(
      net_of<LLNet>(net, "TESKAL_new_unfolder_manager_ll_net", "a low-level net"), options, progress, statistics,
      ll_checker_factory);
}

void* TESKAL_new_unfolder_manager_stg(void* stg, mc_opt& options, TESKAL_print_callback progress,
                                      TESKAL_print_callback statistics) {
  return new_unfolder<STG_PE_computer_set>(net_of<STGNet>(stg, "TESKAL_new_unfolder_manager_stg", "an STG"), options,
                                           progress, statistics, stg_checker_factory);
}

void* TESKAL_new_unfolder_manager_hl_net(void* net, mc_opt& options, TESKAL_print_callback progress,
                                         TESKAL_print_callback statistics) {
  return new_unfolder<HL_PE_computer_set_templ<HL_PE_computer>>(
      net_of<HLNet>(net, "TESKAL_new_unfolder_manager_hl_net", "a high-level net"), options, progress, statistics,
      hl_checker_factory);
}
