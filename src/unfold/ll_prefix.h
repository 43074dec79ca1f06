// LLMCIProcess: the prefix of a low-level net (the instance over event and LLNet) and the base of
// STG prefixes. The prefix owns its conditions and events, never the original net.
#pragma once

#include <string>

#include "core/error.h"
#include "net/ll_net.h"
#include "unfold/branching_process.h"
#include "unfold/prefix_files.h"
#include "unfold/prefix_nodes.h"

template <class E, class N>
class LLMCIProcess : public BranchingProcess<E, N> {
 public:
  explicit LLMCIProcess(N* net) : BranchingProcess<E, N>(net) {}

  void read_fname(const std::string&, const std::string&) override { Error(prefix_files_unavailable()); }
  void write_file(FILE*, const std::string&) const override { Error(prefix_files_unavailable()); }
};
