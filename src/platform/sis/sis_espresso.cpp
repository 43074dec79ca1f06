/*
 * Wraps the minimiser for callers that hold set families. espresso converts the families into
 * working covers and drops void cubes. It optionally simplifies the on-set and removes from the
 * don't-care set the points of the on-set. It then runs the loop in minimise and converts the
 * result back.
 */
#include "platform/sis/sis_espresso.h"

#include "platform/sis/sis.h"
#include "platform/sis/sis_minimise.h"

int recompute_onset = 0;
int unwrap_onset = 1;
int skip_make_sparse = 0;
int single_expand = 0;

namespace sis {

namespace {

// Compares by cube count first; literals only break ties, so two cubes with 9 literals beat three
// cubes with 4.
struct cost {
  size_t cubes;
  int literals;
  bool operator<(const cost& o) const {
    return cubes < o.cubes || (cubes == o.cubes && literals < o.literals);
  }
};

cost cost_of(const cover& F) { return {F.size(), F.literal_count()}; }

// D without the points of F, so that every point of F stays covered even where D overlaps it.
cover apart_from(const cover& D, const cover& F) {
  const cube_shape& s = D.shape();
  bool overlap = false;
  for (size_t i = 0; i < D.size() && !overlap; ++i)
    for (size_t j = 0; j < F.size() && !overlap; ++j) overlap = !s.disjoint(D[i], F[j]);
  // Without overlap D is returned as it is, which avoids computing a complement.
  if (!overlap) return D;
  // Each cube of D is intersected with each cube of the complement of F, and void products are
  // skipped.
  cover notF = complement(F), R(s);
  std::vector<word> c = new_cube(s);
  for (size_t i = 0; i < D.size(); ++i)
    for (size_t j = 0; j < notF.size(); ++j) {
      for (int k = 0; k < s.words(); ++k) c[k] = D[i][k] & notF[j][k];
      if (!s.is_void(c.data())) R.push(c.data());
    }
  single_cube_containment(R);
  return R;
}

}  // namespace

void minimise(cover& F, const cover& D, const cover& R, bool single) {
  expand(F, R);
  irredundant(F, D);
  if (single) return;
  for (;;) {
    cost before;
    do {
      before = cost_of(F);
      reduce(F, D);
      expand(F, R);
      irredundant(F, D);
    } while (cost_of(F).cubes < before.cubes);
    cover G = last_gasp(F, D, R);
    // A last_gasp result is kept only when strictly cheaper by (cubes, literals); otherwise the
    // loop ends.
    if (!(cost_of(G) < cost_of(F))) return;
    F = G;
  }
}

}  // namespace sis

pcover espresso(pcover F, pcover D, pcover R) {
  int n = cube_size();
  sis::cover f = sis::without_void(sis::from_family(F, n));
  // F is freed here; D and R are only read.
  sf_free(F);
  sis::cover r = sis::without_void(sis::from_family(R, n));
  if (recompute_onset) f = sis::simplify(f);
  // simplify runs first, so the don't-care set is made disjoint from the simplified on-set.
  sis::cover d = sis::apart_from(sis::without_void(sis::from_family(D, n)), f);
  sis::minimise(f, d, r, single_expand != 0);
  return sis::to_family(f);
}

pcover complement(pcube* T) {
  sis::cover F = sis::from_cubelist(T, cube_size());
  free_cubelist(T);
  return sis::to_family(sis::complement(F));
}
