// Unate complementation. A cube lacking part p of variable v says "v is not the value of p"; the
// complement of a sum of such products is the sum, over the sets of literals that hit every cube,
// of the opposite literals. The minimal hitting sets come from a split on the most frequent
// column: the sets that take it, and the sets that do without it.
#include <algorithm>

#include "platform/sis/sis.h"
#include "platform/sis/sis_cover.h"
#include "platform/sis/sis_espresso.h"

namespace {

// What the last count and mapping saw: the cube size, the cubes lacking each part, and the part
// each unate column stands for.
struct count_data {
  int vars = 0;
  std::vector<int> part_zeros;
  std::vector<int> columns;
} cdata;

void count_parts(pcube* T) {
  cdata.vars = cube_size();
  cdata.part_zeros.assign(2 * cdata.vars, 0);
  for (pcube* p = T; *p; ++p)
    for (int part = 0; part < 2 * cdata.vars; ++part)
      if (!is_in_set(*p, part)) ++cdata.part_zeros[part];
}

using bitset = std::vector<sis::word>;

bool subset(const bitset& a, const bitset& b) {
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] & ~b[k]) return false;
  return true;
}

bool has(const bitset& a, int e) { return (a[e >> 5] >> (e & 31)) & 1; }

bool is_empty(const bitset& a) {
  for (sis::word x : a)
    if (x) return false;
  return true;
}

// Keeps the sets that contain no other set; of equal sets the first.
void keep_minimal(std::vector<bitset>& F) {
  std::stable_sort(F.begin(), F.end(), [](const bitset& a, const bitset& b) {
    int ca = 0, cb = 0;
    for (sis::word x : a) ca += __builtin_popcount(x);
    for (sis::word x : b) cb += __builtin_popcount(x);
    return ca < cb;
  });
  std::vector<bitset> out;
  for (bitset& s : F) {
    bool contains_other = false;
    for (const bitset& o : out)
      if (subset(o, s)) {
        contains_other = true;
        break;
      }
    if (!contains_other) out.push_back(std::move(s));
  }
  F = std::move(out);
}

std::vector<bitset> minimal_hitting_sets(std::vector<bitset> F, int columns, size_t words) {
  keep_minimal(F);
  if (F.empty()) return {bitset(words, 0)};
  if (is_empty(F[0])) return {};  // the smallest set comes first
  std::vector<int> freq(columns, 0);
  for (const bitset& s : F)
    for (int c = 0; c < columns; ++c) freq[c] += has(s, c);
  int j = static_cast<int>(std::max_element(freq.begin(), freq.end()) - freq.begin());
  std::vector<bitset> missing, cut;
  for (const bitset& s : F) {
    if (!has(s, j)) missing.push_back(s);
    bitset t = s;
    t[j >> 5] &= ~(1u << (j & 31));
    cut.push_back(std::move(t));
  }
  std::vector<bitset> R = minimal_hitting_sets(std::move(missing), columns, words);
  for (bitset& h : R) h[j >> 5] |= 1u << (j & 31);
  std::vector<bitset> without = minimal_hitting_sets(std::move(cut), columns, words);
  R.insert(R.end(), std::make_move_iterator(without.begin()),
           std::make_move_iterator(without.end()));
  keep_minimal(R);
  return R;
}

}  // namespace

void massive_count(pcube* T) { count_parts(T); }

pset_family map_cover_to_unate(pcube* T) {
  count_parts(T);
  cdata.columns.clear();
  for (int part = 0; part < 2 * cdata.vars; ++part)
    if (cdata.part_zeros[part] > 0) cdata.columns.push_back(part);
  int ncol = static_cast<int>(cdata.columns.size());
  int cubes = 0;
  while (T[cubes]) ++cubes;
  pset_family A = sf_new(cubes, ncol);
  pset s = set_new(ncol);
  for (pcube* p = T; *p; ++p) {
    set_clear(s, ncol);
    for (int c = 0; c < ncol; ++c)
      if (!is_in_set(*p, cdata.columns[c])) set_insert(s, c);
    sf_addset(A, s);
  }
  set_free(s);
  return A;
}

pset_family unate_compl(pset_family A) {
  size_t words = A->wsize;
  std::vector<bitset> F;
  for (int i = 0; i < A->count; ++i) F.emplace_back(GETSET(A, i), GETSET(A, i) + words);
  int columns = A->sf_size;
  sf_free(A);
  std::vector<bitset> H = minimal_hitting_sets(std::move(F), columns, words);
  pset_family R = sf_new(static_cast<int>(H.size()), columns);
  for (const bitset& h : H) sf_addset(R, h.data());
  return R;
}

pcover map_unate_to_cover(pset_family A) {
  sis::cube_shape shape(cdata.vars);
  pset_family B = sf_new(A->count, 2 * cdata.vars);
  std::vector<sis::word> c = sis::full_cube(shape);
  int ncol = std::min(A->sf_size, static_cast<int>(cdata.columns.size()));
  for (int i = 0; i < A->count; ++i) {
    shape.fill_full(c.data());
    for (int col = 0; col < ncol; ++col)
      if (is_in_set(GETSET(A, i), col)) set_remove(c.data(), cdata.columns[col] ^ 1);
    if (!shape.is_void(c.data())) sf_addset(B, c.data());
  }
  return B;
}
