// The library's STG entry points: reading, dummy renaming and parallel composition.
#include "netio/stg_net.h"
#include "teskal.h"

static STGNet* as_stg(void* handle) { return static_cast<STGNet*>(static_cast<pro_net*>(handle)); }
static void* as_handle(STGNet* net) { return static_cast<pro_net*>(net); }

void* TESKAL_read_stg(const char* file) {
  STGNet* net = new STGNet();
  net->read_stg(file);
  return as_handle(net);
}

void TESKAL_rename_dummies(void* stg) { as_stg(stg)->rename_dummies(); }

void* TESKAL_parrallel_composition(void** stgs, unsigned count, unsigned hiding, bool prune) {
  dyn_arr<STGNet*> components(count);
  for (unsigned i = 0; i < count; ++i) components.append(as_stg(stgs[i]));
  STGNet* result = STGNet::par_comp(components, hiding, prune);
  return result ? as_handle(result) : nullptr;
}
