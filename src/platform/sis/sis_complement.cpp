// Tautology, complement, the smallest cube containing the complement and simplification, by the
// unate recursive paradigm: split on the most binate variable until the cover is unate or a
// single cube, then merge the two halves.
#include <algorithm>

#include "platform/sis/sis_cover.h"

namespace sis {

namespace {

// How many cubes hold each literal of each variable.
struct literal_counts {
  std::vector<int> zeros, ones;
  explicit literal_counts(const cover& F) : zeros(F.vars(), 0), ones(F.vars(), 0) {
    const cube_shape& s = F.shape();
    for (size_t i = 0; i < F.size(); ++i)
      for (int k = 0; k < s.words(); ++k) {
        word c = F[i][k];
        // Bit 2j alone: value 0; bit 2j + 1 alone: value 1.
        count(zeros, k, c & ~(c >> 1) & s.even(k));
        count(ones, k, ~c & (c >> 1) & s.even(k));
      }
  }
  static void count(std::vector<int>& n, int k, word bits) {
    for (; bits; bits &= bits - 1) ++n[16 * k + __builtin_ctz(bits) / 2];
  }
  bool binate(int v) const { return zeros[v] > 0 && ones[v] > 0; }
  bool unate_literal(int v) const { return (zeros[v] > 0) != (ones[v] > 0); }
};

// The most binate variable (most literals, the lowest on ties); without one, the variable with
// the most literals; -1 when no cube has a literal.
int splitting_var(const literal_counts& n) {
  int best = -1, best_count = 0;
  bool best_binate = false;
  for (int v = 0; v < static_cast<int>(n.zeros.size()); ++v) {
    int count = n.zeros[v] + n.ones[v];
    if (count == 0) continue;
    bool binate = n.binate(v);
    if (best < 0 || (binate && !best_binate) || (binate == best_binate && count > best_count)) {
      best = v;
      best_count = count;
      best_binate = binate;
    }
  }
  return best;
}

std::vector<word> literal_cube(const cube_shape& s, int var, int value) {
  std::vector<word> p = full_cube(s);
  s.set_value(p.data(), var, value);
  return p;
}

cover demorgan(const cube_shape& s, const word* c) {
  cover R(s);
  for (int v = 0; v < s.vars(); ++v) {
    int x = s.value(c, v);
    if (x == 0 || x == 1) R.push(literal_cube(s, v, 1 - x).data());
  }
  return R;
}

// var' C0 + var C1 as one cover. A cube of one half that lies within a cube of the other holds
// for both values of var and goes in without the literal; a cube in both halves goes in once.
// Merging two minimal halves (no cube within another) so gives a minimal cover. Past a size the
// quadratic search for containers gives way to lifting equal cubes only.
cover merge_halves(const cover& C0, const cover& C1, int var) {
  const cube_shape& s = C0.shape();
  cover R(s);
  std::vector<word> c = new_cube(s);
  auto add = [&](const word* cube, int value) {
    std::copy(cube, cube + s.words(), c.begin());
    if (value < 2) s.set_value(c.data(), var, value);
    R.push(c.data());
  };
  if (C0.size() * C1.size() <= (size_t(1) << 20)) {
    std::vector<word> sig0 = literal_signatures(C0), sig1 = literal_signatures(C1);
    // The first cube of other that contains cube i of from, or -1.
    auto container = [&](const cover& from, const std::vector<word>& sf, size_t i,
                         const cover& other, const std::vector<word>& so) -> long {
      for (size_t j = 0; j < other.size(); ++j)
        if (!(so[j] & ~sf[i]) && s.contains(other[j], from[i])) return static_cast<long>(j);
      return -1;
    };
    for (size_t i = 0; i < C0.size(); ++i)
      add(C0[i], container(C0, sig0, i, C1, sig1) >= 0 ? 2 : 0);
    for (size_t i = 0; i < C1.size(); ++i) {
      long j = container(C1, sig1, i, C0, sig0);
      if (j >= 0 && s.equal(C0[j], C1[i])) continue;  // went in with C0
      add(C1[i], j >= 0 ? 2 : 1);
    }
    return R;
  }
  auto less = [&](const word* a, const word* b) {
    return std::lexicographical_compare(a, a + s.words(), b, b + s.words());
  };
  std::vector<const word*> sorted1;
  for (size_t i = 0; i < C1.size(); ++i) sorted1.push_back(C1[i]);
  std::sort(sorted1.begin(), sorted1.end(), less);
  std::vector<const word*> shared;
  for (size_t i = 0; i < C0.size(); ++i) {
    bool both = std::binary_search(sorted1.begin(), sorted1.end(), C0[i], less);
    if (both) shared.push_back(C0[i]);
    add(C0[i], both ? 2 : 0);
  }
  std::sort(shared.begin(), shared.end(), less);
  for (size_t i = 0; i < C1.size(); ++i)
    if (!std::binary_search(shared.begin(), shared.end(), C1[i], less)) add(C1[i], 1);
  return R;
}

}  // namespace

bool tautology(const cover& F) {
  if (F.empty()) return false;
  if (F.has_full()) return true;
  if (has_void(F)) return tautology(without_void(F));
  literal_counts n(F);
  // A cube with a literal of a unate variable vanishes when that variable takes the other value,
  // so only the cubes without such literals can make the cover a tautology.
  std::vector<bool> drop(F.size(), false);
  bool dropped = false;
  for (size_t i = 0; i < F.size(); ++i)
    for (int v = 0; v < F.vars() && !drop[i]; ++v)
      if (n.unate_literal(v) && F.shape().value(F[i], v) != 2) drop[i] = dropped = true;
  if (dropped) {
    cover G = F;
    G.keep_unmarked(drop);
    return tautology(G);
  }
  int v = splitting_var(n);
  return tautology(cofactor(F, literal_cube(F.shape(), v, 0).data())) &&
         tautology(cofactor(F, literal_cube(F.shape(), v, 1).data()));
}

cover complement(const cover& F) {
  const cube_shape& s = F.shape();
  cover R(s);
  if (F.empty()) {
    R.push_full();
    return R;
  }
  if (F.has_full()) return R;
  if (has_void(F)) return complement(without_void(F));
  if (F.size() == 1) return demorgan(s, F[0]);
  int v = splitting_var(literal_counts(F));
  cover C0 = complement(cofactor(F, literal_cube(s, v, 0).data()));
  cover C1 = complement(cofactor(F, literal_cube(s, v, 1).data()));
  return merge_halves(C0, C1, v);
}

bool complement_supercube(const cover& F, word* out) {
  const cube_shape& s = F.shape();
  if (F.empty()) {
    s.fill_full(out);
    return true;
  }
  if (F.has_full()) return false;
  if (has_void(F)) return complement_supercube(without_void(F), out);
  if (F.size() == 1) {
    // The complement of a cube is one cube per literal; two or more of them span everything.
    if (s.literals(F[0]) >= 2) {
      s.fill_full(out);
    } else {
      cover R = demorgan(s, F[0]);
      std::copy(R[0], R[0] + s.words(), out);
    }
    return true;
  }
  int v = splitting_var(literal_counts(F));
  std::vector<word> r0 = new_cube(s), r1 = new_cube(s);
  bool has0 = complement_supercube(cofactor(F, literal_cube(s, v, 0).data()), r0.data());
  bool has1 = complement_supercube(cofactor(F, literal_cube(s, v, 1).data()), r1.data());
  if (!has0 && !has1) return false;
  if (has0) s.set_value(r0.data(), v, 0);
  if (has1) s.set_value(r1.data(), v, 1);
  for (int k = 0; k < s.words(); ++k) out[k] = (has0 ? r0[k] : 0) | (has1 ? r1[k] : 0);
  return true;
}

cover simplify(const cover& F) {
  const cube_shape& s = F.shape();
  if (has_void(F)) return simplify(without_void(F));
  literal_counts n(F);
  int v = splitting_var(n);
  if (F.has_full() || v < 0 || !n.binate(v)) {
    cover R = F;
    single_cube_containment(R);
    return R;
  }
  cover S0 = simplify(cofactor(F, literal_cube(s, v, 0).data()));
  cover S1 = simplify(cofactor(F, literal_cube(s, v, 1).data()));
  return merge_halves(S0, S1, v);
}

bool cube_covered(const cover& F, const word* c) { return tautology(cofactor(F, c)); }

}  // namespace sis
