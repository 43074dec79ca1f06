// The library interface to merged processes: reading ".mp" files and converting prefixes. The net
// a merged process is read with is shared (driver/shared_nets.h); so is the net of a prefix read
// from a file with every merged process made from that prefix.
#include "driver/shared_nets.h"
#include "mproc/mp_converter.h"
#include "teskal.h"

namespace {

abstract_object* as_object(void* handle) { return static_cast<abstract_object*>(handle); }
void* as_handle(abstract_object* object) { return object; }

// The merged process, handed out: it holds the original net when that is shared.
template <class M>
void* merged(M* mp) {
  hold_net(mp, mp->get_original_net());
  return as_handle(mp);
}

}  // namespace

void* TESKAL_read_mproc(const char* file) {
  ll_merged_process* mp = new ll_merged_process();
  mp->readMP(file ? file : "");
  share_new_net(mp, mp->get_original_net());
  return as_handle(mp);
}

void* TESKAL_ll_merge(void* prefix) {
  return merged(pref2mproc(*static_cast<LLMCIProcess<event, LLNet>*>(as_object(prefix))));
}

void* TESKAL_stg_merge(void* prefix) { return merged(pref2mproc(*static_cast<STGPrefix*>(as_object(prefix)))); }
