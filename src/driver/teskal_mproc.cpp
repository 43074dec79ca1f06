// The library interface to merged processes: reading ".mp" files, converting prefixes, and the
// original net. Handles are object addresses, as everywhere in the interface.
#include "mproc/mp_converter.h"
#include "teskal.h"

namespace {

abstract_object* as_object(void* handle) { return static_cast<abstract_object*>(handle); }
void* as_handle(abstract_object* object) { return object; }

}  // namespace

void* TESKAL_read_mproc(const char* file) {
  ll_merged_process* mp = new ll_merged_process();
  mp->readMP(file ? file : "");
  return as_handle(mp);
}

void* TESKAL_ll_merge(void* prefix) {
  return as_handle(pref2mproc(*static_cast<LLMCIProcess<event, LLNet>*>(as_object(prefix))));
}

void* TESKAL_stg_merge(void* prefix) { return as_handle(pref2mproc(*static_cast<STGPrefix*>(as_object(prefix)))); }

void* TESKAL_get_mp_net(void* mproc) {
  pro_net* net = static_cast<pro_net*>(as_object(mproc))->get_original_net();
  return net ? as_handle(net) : nullptr;
}
