// Core: a coding-conflict core of the STG check, the difference between two configurations of a
// prefix. A core owns the storage of its three event arrays, not the events (the prefix's).
// Cores are kept in an unordered_set_ptr, hashed and compared by their symmetric difference.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/dyn_arr.h"
#include "netio/stg/stg_net.h"
#include "unfold/prefix_nodes.h"

typedef stg_condition_of<STGtransition> STGcondition;
typedef stg_event_of<STGtransition> STGevent;

struct Core {
  dyn_arr<STGevent*> conf1;    // the configuration with fewer events, by number
  dyn_arr<STGevent*> conf2;    // the other configuration, by number
  dyn_arr<STGevent*> symdiff;  // events in exactly one of them, by number, no duplicates
  bool conf1_included = false;

  // x and y sorted by number without duplicates; the smaller becomes conf1 (y when the sizes
  // are equal).
  Core(const dyn_arr<STGevent*>& x, const dyn_arr<STGevent*>& y);
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // first = conf2 minus conf1; second = conf1 minus conf2, left empty for an inclusion core.
  void get_core_parts(dyn_arr<STGevent*>& first, dyn_arr<STGevent*>& second) const;
  // "{e3,e5 : e4}" for a core with two parts, "{e2,e3}" for an inclusion core.
  std::string core_string() const;

  // Two cores are equal when their differences hold the same event numbers in the same order.
  bool operator==(const Core& o) const {
    return symdiff.silex_cmp<cmp_numbers<STGevent>>(o.symdiff) == 0;
  }
  uint32_t hash() const {
    uint32_t h = 12345;
    for (const STGevent* e : symdiff) h ^= (h << 6) + e->number + (h >> 2) + 0x9E3779B9u;
    return h;
  }
};

// a minus b, both sorted by event number.
inline dyn_arr<STGevent*> events_minus(const dyn_arr<STGevent*>& a, const dyn_arr<STGevent*>& b) {
  dyn_arr<STGevent*> out(a);
  out.setminus<cmp_numbers<STGevent>>(b);
  return out;
}

template <>
struct std::hash<Core> {
  size_t operator()(const Core& c) const { return c.hash(); }
};
