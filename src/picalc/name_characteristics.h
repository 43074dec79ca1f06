// Name characteristics of a finite control process: for every bound name its thread, its input
// and restriction depths and its domain (the concrete names it may denote), and the slot
// (NameAbstraction) that the translator represents by net places. The map returned by
// compute_name_characteristics belongs to the caller; it owns its records and their domains,
// never the names.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "core/flat_map.h"
#include "picalc/pi_process.h"

namespace pi_calc {

// The seed-mixing step of every hash of this translator, in 32-bit unsigned arithmetic.
inline uint32_t hash_combine(uint32_t seed, uint32_t v) {
  return seed ^ (v + 0x9e3779b9u + (seed << 6) + (seed >> 2));
}

// Concrete names (free and restricted) are what domains hold; name variables (input-bound names
// and formal parameters) are what has a domain.
inline bool is_concrete_name(const NameInfo* n) { return n->kind == NAME_FREE || n->kind == NAME_RESTRICTED; }
inline bool is_name_variable(const NameInfo* n) { return n->kind == NAME_INPUT || n->kind == NAME_PARAM; }

struct NameCharacteristics {
  unsigned thread = 0;    // index of the thread, from 0
  unsigned ip_depth = 0;  // position among the input-bound names and parameters of the thread
  unsigned r_depth = 0;   // position among the restricted names of the thread
  name_arr domain;        // concrete names, sorted by identity, no duplicates; empty for kind 8
};

// The slot of a bound name: names of one thread at one depth share it.
struct NameAbstraction {
  bool restr = false;  // a restricted name (else a name variable)
  unsigned thr = 0;
  unsigned dpth = 0;  // the restriction depth of a restricted name, else the input depth

  bool operator==(const NameAbstraction&) const = default;
  uint32_t hash() const { return hash_combine(hash_combine(restr ? 1u : 0u, thr), dpth); }
  // "(restr, thr:1, dpth:0)" or "(ip_or_fp, thr:0, dpth:2)".
  std::string to_str() const;
};

struct NameAbstractionHash {
  size_t operator()(const NameAbstraction& a) const { return a.hash(); }
};

// Bound name to characteristics, iterated in insertion order.
class NameCharacteristicsMap {
 public:
  NameCharacteristicsMap() = default;
  NameCharacteristicsMap(NameCharacteristicsMap&&) = default;
  NameCharacteristicsMap& operator=(NameCharacteristicsMap&&) = default;
  NameCharacteristicsMap(const NameCharacteristicsMap&) = delete;
  NameCharacteristicsMap& operator=(const NameCharacteristicsMap&) = delete;

  // Adds a record unless the name has one already; an existing record is never replaced.
  // Returns whether the record was added.
  bool insert(const NameInfo* name, unsigned thread, unsigned ip_depth, unsigned r_depth);

  // The record of the name, or null when the name is not a key.
  NameCharacteristics* find(const NameInfo* name);
  const NameCharacteristics* find(const NameInfo* name) const;
  bool has(const NameInfo* name) const { return find(name) != nullptr; }

  // The queries below are only asked about keys. A name without a record is an internal fault:
  // it is reported as an error and the answer is that of an empty record (thread 0, depth 0,
  // empty domain), so that a run stops instead of producing a net built on it.
  unsigned get_r_depth(const NameInfo* name) const;
  name_arr& get_domain(const NameInfo* name);
  const name_arr& get_domain(const NameInfo* name) const;
  NameAbstraction abstraction(const NameInfo* name) const;

  unsigned size() const { return unsigned(entries_.size()); }

  // One line per record, in insertion order:
  // "x: thread 1 ip_depth 0 r_depth 0 domain {b, c}" (the domain part for name variables only).
  std::string dump() const;

 private:
  const NameCharacteristics& record_or_report(const NameInfo* name) const;

  struct entry {
    const NameInfo* name;
    NameCharacteristics rec;
  };
  std::deque<entry> entries_;  // a deque keeps references to records valid while it grows
  flat_map<const NameInfo*, unsigned> index_;
  mutable NameCharacteristics missing_;  // the answer for a name without a record; kept empty
};

// The characteristics of every bound name of the threads and of the declarations in their
// orbits, with the domains propagated to a fixpoint over communications and calls. At verbosity
// 3 or more the map is dumped to the verbose output.
NameCharacteristicsMap compute_name_characteristics(const PiCalculusProcess& process);

// Records the bound names of one sequential expression of thread t, starting at input depth i and
// restriction depth r. Calls and parallel compositions end the walk.
void compute_name_characteristics_aux(const TPiExpr* e, unsigned t, unsigned i, unsigned r,
                                      NameCharacteristicsMap& map);

// Whether the output or input action a may communicate with the action b of the other direction.
bool can_synchronise(const Action& a, const Action& b, const NameCharacteristicsMap& map);

// Widens the domain of the receiving name x by what the sending name y may denote; whether the
// domain changed. A receiving name without a record is left alone.
bool transfer_domain(const NameInfo* x, const NameInfo* y, NameCharacteristicsMap& map);

}  // namespace pi_calc
