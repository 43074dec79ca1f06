// The library interface to the 2QBF unravellers: one factory per net kind.
#include "mpqbf/mpqbf_builder.h"
#include "mproc/unravel/mp_unraveller.h"
#include "teskal.h"

namespace {

// Reads a handle as a net of class N by the same two casts that made it. The handle must hold such
// a net, because the cast checks nothing.
template <class N>
N* as_net(void* handle) {
  return static_cast<N*>(static_cast<abstract_object*>(handle));
}

}  // namespace

// Wraps the low-level net in an MP_unraveller over the 2QBF builder for low-level merged
// processes.
void* TESKAL_new_QBF_unraveller_manager_ll_net(void* net, const mc_opt& options, TESKAL_print_callback callback) {
  abstract_builder* b = new MP_unraveller<MPQBFbuilder<ll_merged_process>>(as_net<LLNet>(net), options, callback);
  return static_cast<abstract_object*>(b);
}

void* TESKAL_new_QBF_unraveller_manager_stg(void* stg, const mc_opt& options, TESKAL_print_callback callback) {
  abstract_builder* b = new MP_unraveller<MPQBFbuilder<stg_merged_process>>(as_net<STGNet>(stg), options, callback);
  return static_cast<abstract_object*>(b);
}
