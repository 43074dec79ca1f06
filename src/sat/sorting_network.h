// SortingNetworkBuilder: sorts literals into unary numbers (descending: entry i true exactly when
// more than i inputs are true) with comparators of one OR and one AND gate each, emitted in the
// builder's phase into its solver and group. Small runs use the table of optimal networks, longer
// ones odd-even merges. The builder owns only its scratch space.
#pragma once

#include <cstdint>

#include "sat/gate.h"
#include "sat/sat_types.h"

class SAT_solver;

class SortingNetworkBuilder {
 public:
  // The widest network of the table.
  static constexpr unsigned MAX_OPTIMAL = 16;
  // Network n starts at comparator pair network_offset[n] of network_data; a network is a list of
  // wire pairs (i, j), i < j, ended by a pair whose second byte is 0.
  static const uint32_t network_offset[MAX_OPTIMAL + 1];
  static const uint8_t network_data[844];

  SortingNetworkBuilder(SAT_solver& solver, clause_group group, Gate::PHASE phase)
      : solver(solver), group(group), phase(phase) {}

  // Sorts the set in place into the unary count of its true literals. Constants and
  // complementary pairs go straight to their places; the rest is sorted by table networks in
  // blocks of sixteen, merged pairwise.
  void build(lit_set& set);
  // Sorts the n (at most 16) literals in place by the table network.
  void sort_optimal(unsigned n, literal* lits) const;
  // Merges the sorted runs lits[0, a) and lits[a, n) in place.
  void merge(literal* lits, unsigned a, unsigned n) const;

 private:
  // The OR of the two on wire i, the AND on wire j.
  void comparator(literal* lits, unsigned i, unsigned j) const;
  void merge_runs(literal* lits, unsigned a, unsigned n) const;

  SAT_solver& solver;
  clause_group group;
  Gate::PHASE phase;
  mutable lit_set scratch;  // room for the longest merge; build frees it before returning
};
