// The library interface to the unravellers: per net kind one factory of the SAT unraveller and
// one of the 2QBF unraveller.
#include "mpqbf/mpqbf_builder.h"
#include "mproc/unravel/mp_builder.h"
#include "mproc/unravel/mp_unraveller.h"
#include "teskal.h"

namespace {

// A new unraveller with builder B over the net behind the handle (of B's net kind).
template <class B>
void* new_unraveller(void* net, const mc_opt& options, TESKAL_print_callback callback) {
  typedef typename B::N N;
  abstract_builder* b = new MP_unraveller<B>(static_cast<N*>(static_cast<abstract_object*>(net)), options, callback);
  return static_cast<abstract_object*>(b);
}

}  // namespace

void* TESKAL_new_unraveller_manager_ll_net(void* net, const mc_opt& options, TESKAL_print_callback callback) {
  return new_unraveller<MPbuilder<ll_merged_process>>(net, options, callback);
}

void* TESKAL_new_unraveller_manager_stg(void* stg, const mc_opt& options, TESKAL_print_callback callback) {
  return new_unraveller<MPbuilder<stg_merged_process>>(stg, options, callback);
}

void* TESKAL_new_QBF_unraveller_manager_ll_net(void* net, const mc_opt& options, TESKAL_print_callback callback) {
  return new_unraveller<MPQBFbuilder<ll_merged_process>>(net, options, callback);
}

void* TESKAL_new_QBF_unraveller_manager_stg(void* stg, const mc_opt& options, TESKAL_print_callback callback) {
  return new_unraveller<MPQBFbuilder<stg_merged_process>>(stg, options, callback);
}
