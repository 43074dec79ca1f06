// IRREDUNDANT: the cubes not covered by the rest of the cover and D are relatively essential;
// of the others, those covered by the essential ones and D go at once, and the remaining
// (partially redundant) ones are dropped one at a time, the smallest first, while the rest and D
// still cover them. A cube kept is never covered by what remains, so the result is irredundant.
#include <algorithm>
#include <numeric>

#include "platform/sis/sis_minimise.h"

namespace sis {

namespace {

// D and the cubes of F whose flag is set, except cube skip.
cover union_with(const cover& F, const std::vector<bool>& use, size_t skip, const cover& D) {
  cover U = D;
  for (size_t j = 0; j < F.size(); ++j)
    if (use[j] && j != skip) U.push(F[j]);
  return U;
}

}  // namespace

void irredundant(cover& F, const cover& D) {
  size_t n = F.size();
  std::vector<bool> all(n, true), essential(n, false);
  for (size_t i = 0; i < n; ++i) essential[i] = !cube_covered(union_with(F, all, i, D), F[i]);
  std::vector<bool> keep = essential;
  std::vector<bool> partial(n, false);
  for (size_t i = 0; i < n; ++i)
    if (!essential[i] && !cube_covered(union_with(F, essential, n, D), F[i]))
      partial[i] = keep[i] = true;
  std::vector<size_t> order = order_by_literals(F);
  for (auto i = order.rbegin(); i != order.rend(); ++i)
    if (partial[*i] && cube_covered(union_with(F, keep, *i, D), F[*i])) keep[*i] = false;
  std::vector<bool> drop(n);
  for (size_t i = 0; i < n; ++i) drop[i] = !keep[i];
  F.keep_unmarked(drop);
}

}  // namespace sis
