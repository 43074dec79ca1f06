// The library interface to LTL checking: readers of nets with a built-in Buechi monitor.
#include "teskal.h"
#include "unfold/ltl/ltl_net.h"

namespace {

template <class N>
void* read_ltl(const char* file, const char* format) {
  auto* net = new LTL_Net<N>();
  net->read_fname(file ? file : "", format);
  return static_cast<abstract_object*>(net);
}

}  // namespace

void* TESKAL_read_ll_net_ltl(const char* file) { return read_ltl<LLNet>(file, "ll_net_ltl"); }
void* TESKAL_read_hl_net_ltl(const char* file) { return read_ltl<HLNet>(file, "hl_net_ltl"); }
void* TESKAL_read_stg_ltl(const char* file) { return read_ltl<STGNet>(file, "g_ltl"); }
