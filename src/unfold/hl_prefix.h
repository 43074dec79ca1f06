// HLPrefix: the prefix of a high-level net, over HLcondition (which owns its colour) and HLevent.
// It owns its conditions and events, never the net. It is written as a prefix file whose places
// are the (place, colour) pairs of its conditions; such files are never read back.
#pragma once

#include <cstdio>
#include <string>

#include "core/error.h"
#include "netio/hl/hl_net.h"
#include "unfold/branching_process.h"
#include "unfold/prefix_nodes.h"

typedef hl_condition_of<HLplace, HLtransition> HLcondition;
typedef hl_event_of<HLplace, HLtransition> HLevent;

class HLPrefix : public BranchingProcess<HLevent, HLNet> {
 public:
  explicit HLPrefix(HLNet* net) : BranchingProcess<HLevent, HLNet>(net) {}

  // High-level prefixes are never read from files: nothing is opened, nothing changes.
  void read_fname(const std::string&, const std::string&) override {}
  // Any format name stands for the prefix file.
  void write_file(FILE* out, const std::string&) const override { writeHLMCI(out); }

  // The prefix file, at the stream's position; the stream is flushed and left open. Each
  // distinct (place, colour) pair of the conditions is one place of the file, named after both.
  // A cut-off whose output arcs give a pair that no condition carries is reported as an Error,
  // and then nothing is written. A failed write ends the process.
  void writeHLMCI(FILE* out) const;
};
