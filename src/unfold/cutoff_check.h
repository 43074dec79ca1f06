// The contract between the unfolder and the checkers that look for non-local cut-off
// correspondents: any configuration of the prefix built so far, not only a local one, that reaches
// the final state of [e] and is smaller than [e] in the adequate order. The unfolder makes one
// checker per worker thread through the factory of its prefix kind and deletes it again.
#pragma once

#include <memory>

#include "teskal.h"

class mc_problem_cutoff_implementation {
 public:
  // Rebuilds the persistent formula for the prefix as it is now; size_bound is one more than the
  // local-configuration size of the slice's events.
  virtual void re_init(unsigned size_bound) = 0;
  // Checks one event of the prefix's event type: sets its lc_size to |[e]| and, when a smaller
  // configuration with the same final state exists, its corresponding configuration.
  virtual void check_cutoff(void* event) = 0;
  virtual ~mc_problem_cutoff_implementation() = default;
  // Comparisons of configurations made over the checker's whole life, by kind of comparison.
  virtual unsigned get_num_comparisons_set_inclusion() const = 0;
  virtual unsigned get_num_comparisons_McM() const = 0;
  virtual unsigned get_num_comparisons_SL() const = 0;
  virtual unsigned get_num_comparisons_ERV() const = 0;
  virtual unsigned get_num_comparisons_SAT() const = 0;
};

// What a factory hands out: the holder owns its checker, and whoever receives the holder owns it.
struct mc_problem_cutoff_holder {
  std::unique_ptr<mc_problem_cutoff_implementation> checker;
};

// A checker factory: the prefix (untyped) and the option map of the unfolder.
typedef mc_problem_cutoff_holder* (*mc_problem_cutoff_factory)(void* prefix, mc_opt& options);
