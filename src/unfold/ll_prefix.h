// LLMCIProcess: the prefix of a low-level net (the instance over event and LLNet) and the base of
// STG prefixes, stored in and reloaded from prefix files. The prefix owns its conditions and
// events, never the original net it was built over; a net that reading made for a prefix without
// one belongs to the prefix.
#pragma once

#include <memory>
#include <string>

#include "core/error.h"
#include "net/ll_net.h"
#include "unfold/branching_process.h"
#include "unfold/mci_read.h"
#include "unfold/mci_write.h"
#include "unfold/prefix_files.h"
#include "unfold/prefix_nodes.h"

template <class E, class N>
class LLMCIProcess : public BranchingProcess<E, N> {
 public:
  // The net made by readMCI when the prefix had none; released with the prefix (before its nodes,
  // which never look at their labels when they are deleted).
  std::unique_ptr<N> own_net;

  explicit LLMCIProcess(N* net) : BranchingProcess<E, N>(net) {}

  // The prefix file, at the stream's position; the stream is flushed and left open. A failed
  // write ends the process.
  void writeMCI(FILE* out) const { write_mci(*this, out); }
  // Replaces the prefix and the nodes of its net by the file's content. A file that cannot be
  // opened or is not a well-formed prefix file ends the process.
  void readMCI(const std::string& file) {
    std::string error = read_mci_prefix(*this, file);
    if (!error.empty()) end_on_prefix_file_error(error);
  }

  // Any format name stands for the prefix file.
  void read_fname(const std::string& file, const std::string&) override { readMCI(file); }
  void write_file(FILE* out, const std::string&) const override { writeMCI(out); }
};
