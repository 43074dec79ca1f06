/*
 * Converts between Cover's cubes and the espresso set families, which use two bits per variable:
 * bit 2i set means the variable may be 0, bit 2i+1 set means it may be 1. Minimising takes the
 * on-set and off-set and gives espresso, as its don't-care set, every point in neither. The
 * resulting cubes are converted back and sorted. Complements also go through espresso.
 * define_cube_size has to run before any conversion, because cubes_of reads the width from
 * cube_size().
 */
#include "sat/boolmin.h"

#include <algorithm>
#include <vector>

#include "platform/sis/sis.h"
#include "platform/sis/sis_espresso.h"

namespace {

// The cubes of a family over the current cube size, in order; the caller owns them.
std::vector<BoolCube*> cubes_of(const set_family* family) {
  const unsigned n = unsigned(cube_size());
  std::vector<BoolCube*> cubes;
  for (int k = 0; k < family->count; ++k) {
    // Cube k occupies wsize words starting at k * wsize in the family's flat data.
    const unsigned int* s = family->data + size_t(k) * family->wsize;
    auto* c = new BoolCube(n);
    for (unsigned i = 0; i < n; ++i) {
      bool may0 = is_in_set(s, 2 * i), may1 = is_in_set(s, 2 * i + 1);
      c->set_var(i, may0 && may1 ? BoolCube::CUBE_DONT_CARE : may1 ? BoolCube::CUBE_VALUE_1 : BoolCube::CUBE_VALUE_0);
    }
    cubes.push_back(c);
  }
  return cubes;
}

void append_all(Cover& cover, const std::vector<BoolCube*>& cubes) {
  for (BoolCube* c : cubes) cover.append(c);
}

// Fewer set bits first; then, at the lowest bit where the two differ, the cube with 0 first.
bool cube_before(const BoolCube* a, const BoolCube* b) {
  const unsigned words = a->word_count();
  unsigned na = 0, nb = 0;
  for (unsigned k = 0; k < words; ++k) {
    na += __builtin_popcount(a->get_words()[k]);
    nb += __builtin_popcount(b->get_words()[k]);
  }
  if (na != nb) return na < nb;
  for (unsigned k = 0; k < words; ++k) {
    unsigned diff = a->get_words()[k] ^ b->get_words()[k];
    // diff & -diff isolates the lowest differing bit. For example, with a = 0b0110 and b = 0b0101,
    // both have two set bits and diff is 0b0011. a has 0 at bit 0, so a comes first.
    if (diff) return !(a->get_words()[k] & (diff & -diff));
  }
  return false;
}

// The minimised cubes for on and off, both non-empty, sorted.
std::vector<BoolCube*> espresso_cubes(const Cover& on, const Cover& off) {
  define_cube_size(int(on.num_vars()));
  pset_family F = Cover2Espresso(on), R = Cover2Espresso(off);
  // The don't-care set: every point in neither on nor off.
  pset_family joined = sf_join(F, R);
  pset_family D = complement(cube1list(joined));
  sf_free(joined);
  recompute_onset = 0;
  unwrap_onset = 0;
  skip_make_sparse = 1;
  single_expand = 1;
  pset_family Q = espresso(F, D, R);  // takes F
  sf_free(D);
  std::vector<BoolCube*> cubes = cubes_of(Q);
  sf_free(Q);
  sf_free(R);
  sf_cleanup();
  sm_cleanup();
  std::sort(cubes.begin(), cubes.end(), cube_before);
  return cubes;
}

// The minimised cubes, the constant cases included.
std::vector<BoolCube*> minimised_cubes(const Cover& on, const Cover& off) {
  // An empty on-set gives an empty cover, the constant false, and espresso is never called.
  if (on.num_cubes() == 0) return {};
  // An empty off-set gives a single all-don't-care cube, the constant true. Espresso only runs
  // when both sets are non-empty.
  if (off.num_cubes() == 0) {
    auto* all = new BoolCube(on.num_vars());
    for (unsigned i = 0; i < on.num_vars(); ++i) all->set_dont_care(i);
    return {all};
  }
  return espresso_cubes(on, off);
}

}  // namespace

pset_family Cover2Espresso(const Cover& cover) {
  const int n = int(cover.num_vars());
  pset_family family = sf_new(int(cover.num_cubes()), 2 * n);
  pset s = set_new(2 * n);
  for (unsigned k = 0; k < cover.num_cubes(); ++k) {
    set_clear(s, 2 * n);
    // A value of 1 sets only bit 2i+1, a value of 0 sets only bit 2i, and a don't-care sets both.
    for (int i = 0; i < n; ++i) {
      unsigned state = cover[k].get_var(unsigned(i));
      if (state != BoolCube::CUBE_VALUE_1) set_insert(s, 2 * i);
      if (state != BoolCube::CUBE_VALUE_0) set_insert(s, 2 * i + 1);
    }
    family = sf_addset(family, s);
  }
  set_free(s);
  return family;
}

std::unique_ptr<Cover> Espresso2Cover(const set_family* family) {
  auto cover = std::make_unique<Cover>(unsigned(cube_size()));
  append_all(*cover, cubes_of(family));
  return cover;
}

std::unique_ptr<Cover> Cover::complement() const {
  define_cube_size(int(num_vars()));
  pset_family F = Cover2Espresso(*this);
  pset_family R = ::complement(cube1list(F));  // takes the cube list
  sf_free(F);
  std::unique_ptr<Cover> result = Espresso2Cover(R);
  sf_free(R);
  return result;
}

std::unique_ptr<Cover> Cover::complement_unate() const {
  define_cube_size(int(num_vars()));
  pset_family F = Cover2Espresso(*this);
  pcube* T = cube1list(F);
  massive_count(T);
  pset_family A = map_cover_to_unate(T);
  free_cubelist(T);
  sf_free(F);
  A = unate_compl(A);
  pset_family R = map_unate_to_cover(A);
  sf_free(A);
  std::unique_ptr<Cover> result = Espresso2Cover(R);
  sf_free(R);
  return result;
}

std::unique_ptr<Cover> minimize(const Cover& on, const Cover& off) {
  auto result = std::make_unique<Cover>(on.num_vars());
  append_all(*result, minimised_cubes(on, off));
  return result;
}

// The off-set is the exact complement of f, so on plus off covers every point and the don't-care
// set passed to espresso is empty. f is read by minimised_cubes before it is cleared and refilled.
void minimize(Cover& f) {
  std::unique_ptr<Cover> off = f.complement();
  std::vector<BoolCube*> cubes = minimised_cubes(f, *off);
  f.clear();
  append_all(f, cubes);
}
