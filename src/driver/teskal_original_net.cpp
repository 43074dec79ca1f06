// The library interface's getters of the original net of a prefix or merged process. The net is
// handed out to the client, who may release it: a shared net stays until its last holder has let
// it go (driver/shared_nets.h), any other net is the one the client gave a factory.
#include "driver/net_handle.h"
#include "driver/shared_nets.h"
#include "net/ll_net.h"
#include "netio/hl/hl_net.h"
#include "netio/stg/stg_net.h"
#include "teskal.h"

namespace {

// The original net of class N of the prefix or merged process behind the handle, handed out;
// null with an Error when the handle holds no object over a net of that class.
template <class N>
void* original_net(void* handle, const char* getter, const char* kind) {
  pro_net* object = object_of<pro_net>(handle);
  N* net = object ? dynamic_cast<N*>(object->get_original_net()) : nullptr;
  if (!net) Error(std::string(getter) + ": the handle given is not " + kind);
  return hand_out_net(net);
}

}  // namespace

void* TESKAL_get_ll_prefix_net(void* prefix) {
  return original_net<LLNet>(prefix, "TESKAL_get_ll_prefix_net", "a prefix of a low-level net");
}

void* TESKAL_get_stg_prefix_net(void* prefix) {
  return original_net<STGNet>(prefix, "TESKAL_get_stg_prefix_net", "a prefix of an STG");
}

void* TESKAL_get_hl_prefix_net(void* prefix) {
  return original_net<HLNet>(prefix, "TESKAL_get_hl_prefix_net", "a prefix of a high-level net");
}

void* TESKAL_get_mp_net(void* mproc) {
  pro_net* object = checked_object_of<pro_net>(mproc, "TESKAL_get_mp_net", "handle", "a prefix or merged process");
  return object ? hand_out_net(object->get_original_net()) : nullptr;
}
