// The library's STG entry points: reading, dummy renaming and parallel composition.
#include "netio/stg/stg_net.h"
#include "teskal.h"

// Handles are the addresses of the objects as abstract_object, as everywhere in the interface.
static STGNet* as_stg(void* handle) { return static_cast<STGNet*>(static_cast<abstract_object*>(handle)); }
static void* as_handle(abstract_object* object) { return object; }

void* TESKAL_read_stg(const char* file) {
  STGNet* net = new STGNet();
  net->read_stg(file ? file : "");
  return as_handle(net);
}

void TESKAL_rename_dummies(void* stg) { as_stg(stg)->rename_dummies(); }

void* TESKAL_parrallel_composition(void** stgs, unsigned count, unsigned hiding, bool prune) {
  dyn_arr<STGNet*> components(count);
  for (unsigned i = 0; i < count; ++i) components.append(as_stg(stgs[i]));
  STGNet* result = STGNet::par_comp(components, hiding, prune);
  return result ? as_handle(result) : nullptr;
}
