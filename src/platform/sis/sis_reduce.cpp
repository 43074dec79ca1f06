// REDUCE and LAST_GASP. Reducing a cube c keeps only the part of it that the other cubes and D
// leave uncovered, as the smallest cube containing that part: c times the smallest cube
// containing the complement of the rest cofactored by c. REDUCE does so in turn, each cube seeing
// the others already reduced, so the function stays the same; LAST_GASP reduces every cube
// against the unreduced cover, grows the reduced cubes into primes that may swallow several of
// them, and lets IRREDUNDANT choose among old and new primes.
#include <algorithm>
#include <numeric>

#include "platform/sis/sis_minimise.h"

namespace sis {

namespace {

// The reduction of cube i against the other cubes of F that are not dropped, and D; false when
// they cover cube i.
bool reduced_cube(const cover& F, size_t i, const std::vector<bool>& dropped, const cover& D,
                  word* out) {
  cover rest = D;
  for (size_t j = 0; j < F.size(); ++j)
    if (j != i && !dropped[j]) rest.push(F[j]);
  if (!complement_supercube(cofactor(rest, F[i]), out)) return false;
  for (int k = 0; k < F.words(); ++k) out[k] &= F[i][k];
  return true;
}

}  // namespace

void reduce(cover& F, const cover& D) {
  const cube_shape& s = F.shape();
  std::vector<size_t> order = order_by_literals(F);
  std::vector<bool> dropped(F.size(), false);
  std::vector<word> c = new_cube(s);
  for (size_t i : order) {
    if (reduced_cube(F, i, dropped, D, c.data()))
      std::copy(c.begin(), c.end(), F[i]);
    else
      dropped[i] = true;
  }
  F.keep_unmarked(dropped);
}

cover last_gasp(const cover& F, const cover& D, const cover& R) {
  const cube_shape& s = F.shape();
  std::vector<bool> none(F.size(), false);
  cover reduced(s);
  std::vector<word> c = new_cube(s);
  for (size_t i = 0; i < F.size(); ++i)
    if (reduced_cube(F, i, none, D, c.data()) && !s.equal(c.data(), F[i])) reduced.push(c.data());
  cover G = F;
  if (reduced.empty()) return G;
  expand(reduced, R);
  G.append(reduced);
  single_cube_containment(G);
  irredundant(G, D);
  return G;
}

}  // namespace sis
