// Test oracle over small formulas: which assignments of chosen variables extend to a model. The
// chosen variables are enumerated one by one, the others decided by a plain search over the unit
// propagation of support/cnf_oracle, so that formulas with a few dozen variables whose chosen
// variables fix the rest stay quick. Header-only.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "sat/sat_types.h"
#include "support/cnf_oracle.h"

namespace projection_detail {

inline bool satisfiable(const cnf& f, std::vector<int> val) {
  if (!cnf_unit_propagate(f, val)) return false;
  for (const cnf_clause& c : f.clauses) {
    bool sat;
    cnf_clause open = cnf_reduce(c, val, sat);
    if (sat) continue;
    std::vector<int> w = val;
    w[open[0] >> 1] = int(open[0] & 1) ^ 1;  // open[0] true, else false
    if (satisfiable(f, w)) return true;
    val[open[0] >> 1] = int(open[0] & 1);
    return satisfiable(f, val);
  }
  return true;
}

inline void enumerate(const cnf& f, const std::vector<variable>& on, size_t i, std::vector<int> val,
                      std::set<uint64_t>& out) {
  if (!cnf_unit_propagate(f, val)) return;
  if (i == on.size()) {
    if (!satisfiable(f, val)) return;
    uint64_t key = 0;
    for (size_t k = 0; k < on.size(); ++k)
      if (val[uint32_t(on[k])] == 1) key |= uint64_t(1) << k;
    out.insert(key);
    return;
  }
  if (val[uint32_t(on[i])] >= 0) return enumerate(f, on, i + 1, val, out);
  for (int b : {0, 1}) {
    val[uint32_t(on[i])] = b;
    enumerate(f, on, i + 1, val, out);
  }
}

}  // namespace projection_detail

// The formula of clauses over real literals (no constants).
inline cnf cnf_of(const std::vector<std::vector<literal>>& clauses) {
  cnf f;
  for (const auto& c : clauses) {
    cnf_clause k;
    for (literal l : c) {
      k.push_back(uint32_t(l));
      if (uint32_t(l.var()) >= f.vars) f.vars = uint32_t(l.var()) + 1;
    }
    f.clauses.push_back(k);
  }
  return f;
}

// Every assignment of the variables `on` (bit k the value of on[k]) that extends to a model.
inline std::set<uint64_t> projected_models(cnf f, const std::vector<variable>& on) {
  for (variable v : on)
    if (uint32_t(v) >= f.vars) f.vars = uint32_t(v) + 1;
  std::set<uint64_t> out;
  projection_detail::enumerate(f, on, 0, std::vector<int>(f.vars, -1), out);
  return out;
}
