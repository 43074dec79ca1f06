// The library interface to LTL checking: readers of nets with a built-in Buechi monitor, the LTL
// twins of the unfolders and the violation traces they find.
#include <string>

#include "core/error.h"
#include "driver/net_handle.h"
#include "teskal.h"
#include "unfold/ltl/ltl_checkers.h"
#include "unfold/ltl/ltl_net.h"
#include "unfold/ltl/ltl_pe_computer_set.h"

namespace {

// A null file name reaches the reader as an empty one. The net is returned as its abstract_object
// base, because handles are object addresses throughout the interface.
template <class N>
void* read_ltl(const char* file, const char* format) {
  auto* net = new LTL_Net<N>();
  net->read_fname(file ? file : "", format);
  return static_cast<abstract_object*>(net);
}

// The LTL twin B over the LTL net behind the handle, or null (with an Error) for a handle that is
// no LTL net of that kind.
template <class B, class N>
void* new_ltl_unfolder(void* handle, const char* factory, const char* kind, mc_opt& options,
                       TESKAL_print_callback progress, TESKAL_print_callback statistics,
                       mc_problem_cutoff_factory checkers) {
  // net_of turns a null handle, or an object of another class, into null with an Error naming the
  // factory, so no unfolder is made.
  LTL_Net<N>* net = net_of<LTL_Net<N>>(handle, factory, kind);
  if (!net) return nullptr;
  net->refresh_stale_roles();
  // The builder is returned as its abstract_object base, so TESKAL_build and the statistics
  // getters can find it again by dynamic_cast to abstract_builder.
  abstract_builder* b = new B(new typename B::P(net), options, progress, statistics, checkers);
  return static_cast<abstract_object*>(b);
}

// The violation-trace text of an unfolder of one of the kinds U...: the prefix, or the loop.
template <class U>
const char* trace_of(abstract_object* o, bool loop) {
  // Gives null when o is no unfolder of kind U; violation_trace then moves on to the other kinds.
  auto* u = dynamic_cast<PE_computer_set<U>*>(o);
  if (!u) return nullptr;
  return loop ? u->get_violation_trace_loop() : u->get_violation_trace_prefix();
}

const char* violation_trace(void* handle, bool loop) {
  if (!handle) return nullptr;
  auto* o = static_cast<abstract_object*>(handle);
  // The initializer list is built before the loop runs, so all six casts are evaluated even when
  // an earlier kind has matched. The first non-null text, in the order listed, is returned, and
  // the LTL twins come first.
  for (const char* t : {trace_of<LTL_PE_computer<LL_PE_computer>>(o, loop),
                        trace_of<LTL_PE_computer<STG_PE_computer>>(o, loop),
                        trace_of<LTL_PE_computer<HL_PE_computer>>(o, loop), trace_of<LL_PE_computer>(o, loop),
                        trace_of<STG_PE_computer>(o, loop), trace_of<HL_PE_computer>(o, loop)})
    if (t) return t;
  // Null when the handle is no unfolder of any listed kind, or when the matching unfolder's trace
  // text is null.
  return nullptr;
}

}  // namespace

void* TESKAL_read_ll_net_ltl(const char* file) { return read_ltl<LLNet>(file, "ll_net_ltl"); }
void* TESKAL_read_hl_net_ltl(const char* file) { return read_ltl<HLNet>(file, "hl_net_ltl"); }
// STGs are read in the "g_ltl" format, while the other two kinds use their net kind's name.
void* TESKAL_read_stg_ltl(const char* file) { return read_ltl<STGNet>(file, "g_ltl"); }

void* TESKAL_new_unfolder_manager_ll_net_ltl(void* net, mc_opt& options, TESKAL_print_callback progress,
                                             TESKAL_print_callback statistics) {
  // kind is the phrase the Error uses: a wrong handle gives
  // "TESKAL_new_unfolder_manager_ll_net_ltl: the net given is not a low-level LTL net".
  return new_ltl_unfolder<LL_LTL_unfolder, LLNet>(net, "TESKAL_new_unfolder_manager_ll_net_ltl",
                                                  "a low-level LTL net", options, progress, statistics,
                                                  ltl_cutoff_LL_factory);
}

void* TESKAL_new_unfolder_manager_stg_ltl(void* stg, mc_opt& options, TESKAL_print_callback progress,
                                          TESKAL_print_callback statistics) {
  return new_ltl_unfolder<STG_LTL_unfolder, STGNet>(stg, "TESKAL_new_unfolder_manager_stg_ltl", "an LTL STG",
                                                    options, progress, statistics, ltl_cutoff_STG_factory);
}

void* TESKAL_new_unfolder_manager_hl_net_ltl(void* net, mc_opt& options, TESKAL_print_callback progress,
                                             TESKAL_print_callback statistics) {
  return new_ltl_unfolder<HL_LTL_unfolder, HLNet>(net, "TESKAL_new_unfolder_manager_hl_net_ltl",
                                                  "a high-level LTL net", options, progress, statistics,
                                                  ltl_cutoff_HL_factory);
}

// All six getters share one lookup. The ll, hl or stg in a getter's name does not restrict the
// handle, which may be an unfolder of any listed kind.
const char* TESKAL_get_ll_LTL_violation_trace_prefix(void* unfolder) { return violation_trace(unfolder, false); }
const char* TESKAL_get_hl_LTL_violation_trace_prefix(void* unfolder) { return violation_trace(unfolder, false); }
const char* TESKAL_get_stg_LTL_violation_trace_prefix(void* unfolder) { return violation_trace(unfolder, false); }
const char* TESKAL_get_ll_LTL_violation_trace_loop(void* unfolder) { return violation_trace(unfolder, true); }
const char* TESKAL_get_hl_LTL_violation_trace_loop(void* unfolder) { return violation_trace(unfolder, true); }
const char* TESKAL_get_stg_LTL_violation_trace_loop(void* unfolder) { return violation_trace(unfolder, true); }
