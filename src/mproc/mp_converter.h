// Conversion of a complete prefix of a safe net into its merged process: conditions of one place
// and occurrence depth become one mp-condition, and events that then share their transition,
// preset and postset become one mp-event, a cut-off only when all of them were. The prefix is
// only read; the merged process returned is new, belongs to the caller, and shares the prefix's
// original net, which neither of them owns.
#pragma once

#include <vector>

#include "core/dyn_arr.h"
#include "mproc/merged_process.h"
#include "unfold/ll_prefix.h"
#include "unfold/stg_prefix.h"

// The converter of one prefix, for one call of pref2mproc. The prefix must be finished (no
// virtual initial event); its nodes may stand in any order. A cut-off without postset conditions,
// as the unfolder leaves its cut-offs, produces on its transition's output places all the same,
// as the prefix file stores it: a merged process does not depend on where its prefix came from.
template <class PREFIX, class MP>
class MPconverter {
 public:
  const PREFIX* prefix;    // not owned
  dyn_arr<unsigned> depths;  // the occurrence depth of each prefix condition, by number minus one
  // By event number minus one: for a cut-off without postset conditions, the depth at which it
  // produces on each output place of its transition, in the order of the transition's postset;
  // empty for every other event.
  std::vector<std::vector<unsigned>> output_depths;

  explicit MPconverter(const PREFIX& p);

  // An initial condition has depth 1; a condition c of place p produced by e has depth M0(p)
  // plus the number of events of [e] whose transitions produce on p; likewise an output of a
  // cut-off without postset conditions.
  void compute_node_depths_safe();
  // Whether the event is a cut-off whose postset conditions were not made.
  static bool outputs_missing(const typename PREFIX::EVENT* e);
  // A new merged process from the prefix and the depths: mp-conditions by (place, depth),
  // mp-events by (transition, preset, postset), both numbered in that order.
  MP* fuse_nodes() const;
};

ll_merged_process* pref2mproc(const LLMCIProcess<event, LLNet>& prefix);
stg_merged_process* pref2mproc(const STGPrefix& prefix);
