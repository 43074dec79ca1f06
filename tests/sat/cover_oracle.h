// Covers for the tests of the Boolean-function tools: built from cube texts over "01-" (one
// character per variable), read back as texts, their truth tables by brute force, and BDDs of
// truth tables built with BuDDy's own operations. Header-only.
#pragma once

#include <bdd.h>

#include <memory>
#include <vector>

#include "platform/sis/sis_oracle.h"
#include "sat/cover.h"

inline std::unique_ptr<Cover> cover_of(const cover_text& F, unsigned n) {
  auto C = std::make_unique<Cover>(n);
  for (const cube_text& t : F) {
    auto* c = new BoolCube(n);
    for (unsigned i = 0; i < n; ++i)
      c->set_var(i, t[i] == '1' ? BoolCube::CUBE_VALUE_1 : t[i] == '0' ? BoolCube::CUBE_VALUE_0 : BoolCube::CUBE_DONT_CARE);
    C->append(c);
  }
  return C;
}

inline cover_text texts_of(const Cover& C) {
  cover_text F;
  for (unsigned k = 0; k < C.num_cubes(); ++k) F.push_back(C[k].to_str());
  return F;
}

inline std::vector<bool> truth_of(const Cover& C) { return truth_of(texts_of(C), int(C.num_vars())); }

// The variables whose value matters to the truth table.
inline std::vector<unsigned> support_of(const std::vector<bool>& t, unsigned n) {
  std::vector<unsigned> s;
  for (unsigned i = 0; i < n; ++i)
    for (unsigned m = 0; m < t.size(); ++m)
      if (t[m] != t[m ^ (1u << i)]) {
        s.push_back(i);
        break;
      }
  return s;
}

// The function of the truth table over the BuDDy variables index[0], index[1], ...: the sum of
// its minterms, so that equal functions come out as the same node.
inline bdd bdd_of_truth(const std::vector<bool>& t, const std::vector<unsigned>& index) {
  bdd f = bddfalse;
  for (unsigned m = 0; m < t.size(); ++m) {
    if (!t[m]) continue;
    bdd point = bddtrue;
    for (size_t i = 0; i < index.size(); ++i)
      point &= (m >> i) & 1 ? bdd_ithvar(int(index[i])) : bdd_nithvar(int(index[i]));
    f |= point;
  }
  return f;
}

// Random on- and off-sets over n variables: on from random cubes, off from minterms outside on,
// each kept with probability p_off (the rest is don't care).
inline std::pair<cover_text, cover_text> random_on_off(std::mt19937& rng, int n, int max_cubes, double p_off) {
  cover_text on = random_cover(rng, n, max_cubes, 0.6), off;
  std::bernoulli_distribution keep(p_off);
  for (unsigned m = 0; m < (1u << n); ++m)
    if (!cover_has(on, m) && keep(rng)) off.push_back(minterm(m, n));
  return {on, off};
}
