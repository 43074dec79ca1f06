// TaskManager: the block through which worker threads share out the items of one phase of work.
// The owner sets the state and the command before the workers look at them; each worker takes the
// next item by one atomic decrement of the counter. The block belongs to whoever starts the phase.
#pragma once

#include <atomic>

class TaskManager {
 public:
  // Commands: what the workers do with the items they take.
  static constexpr int CMD_STOP = 0;
  static constexpr int CMD_PARK = 1;           // the state word while the owner lives: park when no item is left
  static constexpr int CMD_EXTEND = 10;        // compute the extensions of one group of new events
  static constexpr int CMD_CONC_REL = 11;      // compute the concurrency-relation row of one new event
  static constexpr int CMD_CHECK_CUTOFF = 12;  // run the non-local cut-off check on one slice event
  // Shares its code with CMD_CHECK_CUTOFF: the preset trees are built on a block of their own.
  static constexpr int CMD_PRESET_TREES = 12;  // build the preset tree of one transition

  std::atomic<int> state;
  std::atomic<int> command;
  std::atomic<int> counter;  // items not yet taken; they are numbered counter, counter - 1, ..., 1

  TaskManager(int state0, int command0, int counter0) : state(state0), command(command0), counter(counter0) {}

  // Decrements the counter and returns its value before: the item taken, or 0 or less when none
  // was left (the counter then goes on falling, harmlessly).
  int take() {
    int v = counter.load(std::memory_order_relaxed);
    while (!counter.compare_exchange_weak(v, v - 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
    }
    return v;
  }

  // No further item of the current phase is taken.
  void cancel_task() { counter.store(0, std::memory_order_release); }
};
