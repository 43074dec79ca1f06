// The library interface to the unravellers: per net kind one factory of the SAT unraveller and
// one of the 2QBF unraveller.
#include "driver/net_handle.h"
#include "mpqbf/mpqbf_builder.h"
#include "mproc/unravel/mp_builder.h"
#include "mproc/unravel/mp_unraveller.h"
#include "teskal.h"

namespace {

// A new unraveller with builder B over the net behind the handle, or null (with an Error) when
// the handle holds no net of B's kind.
template <class B>
void* new_unraveller(void* handle, const char* factory, const char* kind, const mc_opt& options,
                     TESKAL_print_callback callback) {
  typename B::N* net = net_of<typename B::N>(handle, factory, kind);
  if (!net) return nullptr;
  abstract_builder* b = new MP_unraveller<B>(net, options, callback);
  return static_cast<abstract_object*>(b);
}

}  // namespace

void* TESKAL_new_unraveller_manager_ll_net(void* net, const mc_opt& options, TESKAL_print_callback callback) {
  return new_unraveller<MPbuilder<ll_merged_process>>(net, "TESKAL_new_unraveller_manager_ll_net", "a low-level net",
                                                      options, callback);
}

void* TESKAL_new_unraveller_manager_stg(void* stg, const mc_opt& options, TESKAL_print_callback callback) {
  return new_unraveller<MPbuilder<stg_merged_process>>(stg, "TESKAL_new_unraveller_manager_stg", "an STG", options,
                                                       callback);
}

void* TESKAL_new_QBF_unraveller_manager_ll_net(void* net, const mc_opt& options, TESKAL_print_callback callback) {
  return new_unraveller<MPQBFbuilder<ll_merged_process>>(net, "TESKAL_new_QBF_unraveller_manager_ll_net",
                                                         "a low-level net", options, callback);
}

void* TESKAL_new_QBF_unraveller_manager_stg(void* stg, const mc_opt& options, TESKAL_print_callback callback) {
  return new_unraveller<MPQBFbuilder<stg_merged_process>>(stg, "TESKAL_new_QBF_unraveller_manager_stg", "an STG",
                                                          options, callback);
}
