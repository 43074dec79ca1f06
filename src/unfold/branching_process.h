// BranchingProcess: a process in which every condition has at most one producer, the base of the
// prefixes of all three net kinds. Like every process it owns its nodes, not its original net.
#pragma once

#include "unfold/process.h"

template <class E, class N>
class BranchingProcess : public Process<E, N> {
 public:
  explicit BranchingProcess(N* net) : Process<E, N>(net) {}

  bool is_branching_process() const override { return true; }
};
