// Brute-force helpers for the logic-synthesis tests: cubes written as texts over "01-", one
// character per variable, their translation to and from set families, and truth tables by
// enumerating every point.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/sis/sis_set.h"

using cube_text = std::string;
using cover_text = std::vector<cube_text>;

inline pset_family family_of(const cover_text& F, int n) {
  pset_family A = sf_new(static_cast<int>(F.size()), 2 * n);
  pset s = set_new(2 * n);
  for (const cube_text& c : F) {
    set_clear(s, 2 * n);
    for (int i = 0; i < n; ++i) {
      if (c[i] != '1') set_insert(s, 2 * i);
      if (c[i] != '0') set_insert(s, 2 * i + 1);
    }
    A = sf_addset(A, s);
  }
  set_free(s);
  return A;
}

// A variable with neither part is written "x".
inline cover_text texts_of(pset_family A, int n) {
  cover_text F;
  for (int k = 0; k < A->count; ++k) {
    cube_text c(n, 'x');
    for (int i = 0; i < n; ++i) {
      bool may0 = is_in_set(GETSET(A, k), 2 * i), may1 = is_in_set(GETSET(A, k), 2 * i + 1);
      c[i] = may0 && may1 ? '-' : may0 ? '0' : may1 ? '1' : 'x';
    }
    F.push_back(c);
  }
  return F;
}

// Point m gives variable i the value of bit i.
inline bool cube_has(const cube_text& c, uint64_t m) {
  for (size_t i = 0; i < c.size(); ++i) {
    char v = (m >> i) & 1 ? '1' : '0';
    if (c[i] != '-' && c[i] != v) return false;
  }
  return true;
}

inline bool cover_has(const cover_text& F, uint64_t m) {
  for (const cube_text& c : F)
    if (cube_has(c, m)) return true;
  return false;
}

inline std::vector<bool> truth_of(const cover_text& F, int n) {
  std::vector<bool> t(1u << n);
  for (unsigned m = 0; m < t.size(); ++m) t[m] = cover_has(F, m);
  return t;
}

inline cube_text minterm(unsigned m, int n) {
  cube_text c(n, '0');
  for (int i = 0; i < n; ++i)
    if ((m >> i) & 1) c[i] = '1';
  return c;
}

// Up to max_cubes cubes, each variable a literal with probability p.
inline cover_text random_cover(std::mt19937& rng, int n, int max_cubes, double p) {
  std::uniform_int_distribution<int> count(0, max_cubes);
  std::bernoulli_distribution lit(p), one(0.5);
  cover_text F(count(rng));
  for (cube_text& c : F) {
    c.assign(n, '-');
    for (int i = 0; i < n; ++i)
      if (lit(rng)) c[i] = one(rng) ? '1' : '0';
  }
  return F;
}

// Cubes over at.size() variables moved to positions at of n variables, don't care elsewhere.
inline cover_text spread(const cover_text& F, const std::vector<int>& at, int n) {
  cover_text W;
  for (const cube_text& c : F) {
    W.emplace_back(n, '-');
    for (size_t i = 0; i < at.size(); ++i) W.back()[at[i]] = c[i];
  }
  return W;
}

// The cubes read at positions at only.
inline cover_text project(const cover_text& W, const std::vector<int>& at) {
  cover_text F;
  for (const cube_text& w : W) {
    F.emplace_back();
    for (int p : at) F.back() += w[p];
  }
  return F;
}

// No cube has a literal outside positions at.
inline bool only_at(const cover_text& W, const std::vector<int>& at) {
  for (const cube_text& w : W)
    for (size_t p = 0; p < w.size(); ++p)
      if (w[p] != '-' && std::find(at.begin(), at.end(), static_cast<int>(p)) == at.end())
        return false;
  return true;
}
