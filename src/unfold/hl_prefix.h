// HLPrefix: the prefix of a high-level net, over HLcondition (which owns its colour) and HLevent.
// It owns its conditions and events, never the net.
#pragma once

#include <string>

#include "core/error.h"
#include "netio/hl/hl_net.h"
#include "unfold/branching_process.h"
#include "unfold/prefix_files.h"
#include "unfold/prefix_nodes.h"

typedef hl_condition_of<HLplace, HLtransition> HLcondition;
typedef hl_event_of<HLplace, HLtransition> HLevent;

class HLPrefix : public BranchingProcess<HLevent, HLNet> {
 public:
  explicit HLPrefix(HLNet* net) : BranchingProcess<HLevent, HLNet>(net) {}

  // High-level prefixes are never read from files.
  void read_fname(const std::string&, const std::string&) override {}
  void write_file(FILE*, const std::string&) const override { Error(prefix_files_unavailable()); }
};
