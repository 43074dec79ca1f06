/*
 * Each variable takes two adjacent bits of a cube: the even bit allows value 0 and the odd bit
 * value 1, so 01, 10, 11 and 00 are literal 0, literal 1, don't care and void, sixteen variables
 * to a word. cube_shape does every test word by word, masking the unused tail of the last word
 * through even(k) and full(k). cover packs cubes back to back, and the free functions build
 * cofactors, containment filtering and set-family conversion on it.
 */
#include "platform/sis/sis_cover.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace sis {

cube_shape::cube_shape(int nvars) : n_(nvars > 0 ? nvars : 0), w_(set_words(2 * n_)) {
  // last counts the variables in the last word: for 20 variables in two words it is 4, so
  // last_even_ is 0x55.
  int last = n_ - 16 * (w_ - 1);
  last_even_ = 0;
  for (int j = 0; j < last; ++j) last_even_ |= 1u << (2 * j);
}

void cube_shape::fill_full(word* out) const {
  for (int k = 0; k < w_; ++k) out[k] = full(k);
}

bool cube_shape::contains(const word* a, const word* b) const {
  for (int k = 0; k < w_; ++k)
    if (b[k] & ~a[k] & full(k)) return false;
  return true;
}

bool cube_shape::disjoint(const word* a, const word* b) const {
  for (int k = 0; k < w_; ++k) {
    word x = a[k] & b[k];
    // A variable with no common value leaves both bits of the intersection zero, and only then
    // does ~(x | x >> 1) keep its even bit. For example, 01 against 10 gives 00, so the cubes are
    // disjoint.
    if (~(x | x >> 1) & even(k)) return true;
  }
  return false;
}

int cube_shape::distance(const word* a, const word* b) const {
  int d = 0;
  for (int k = 0; k < w_; ++k) {
    word x = a[k] & b[k];
    d += __builtin_popcount(~(x | x >> 1) & even(k));
  }
  return d;
}

bool cube_shape::is_full(const word* a) const {
  for (int k = 0; k < w_; ++k)
    if ((a[k] & full(k)) != full(k)) return false;
  return true;
}

bool cube_shape::is_void(const word* a) const {
  for (int k = 0; k < w_; ++k)
    if (~(a[k] | a[k] >> 1) & even(k)) return true;
  return false;
}

bool cube_shape::equal(const word* a, const word* b) const {
  for (int k = 0; k < w_; ++k)
    if ((a[k] ^ b[k]) & full(k)) return false;
  return true;
}

int cube_shape::literals(const word* a) const {
  int l = 0;
  // a & a >> 1 keeps the even bit only for don't care (11), so every other variable, void ones
  // included, counts as a literal.
  for (int k = 0; k < w_; ++k) l += __builtin_popcount(~(a[k] & a[k] >> 1) & even(k));
  return l;
}

void cube_shape::literal_vars(word* out, const word* a) const {
  for (int k = 0; k < w_; ++k) out[k] = ~(a[k] & a[k] >> 1) & even(k);
}

void cube_shape::conflict_vars(word* out, const word* a, const word* b) const {
  for (int k = 0; k < w_; ++k) {
    word x = a[k] & b[k];
    out[k] = ~(x | x >> 1) & even(k);
  }
}

void cube_shape::cofactor(word* out, const word* c, const word* p) const {
  // Each value that p excludes becomes allowed. With p meaning x = 0 (01), ~p sets x's odd bit, so
  // a cube with x = 0 gets 11 and a don't care stays 11.
  for (int k = 0; k < w_; ++k) out[k] = (c[k] | ~p[k]) & full(k);
}

int cube_shape::value(const word* a, int var) const {
  switch ((a[var >> 4] >> (2 * (var & 15))) & 3) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return -1;
  }
}

void cube_shape::set_value(word* a, int var, int v) const {
  int shift = 2 * (var & 15);
  // Any v other than 0, 1 or 2 writes 00, a void variable.
  word bits = v == 0 ? 1 : v == 1 ? 2 : v == 2 ? 3 : 0;
  a[var >> 4] = (a[var >> 4] & ~(3u << shift)) | bits << shift;
}

void cover::push(const word* c) { data_.insert(data_.end(), c, c + shape_.words()); }

void cover::push_full() {
  std::vector<word> c = full_cube(shape_);
  push(c.data());
}

// Runs in constant time, but the order of the cubes changes.
void cover::remove(size_t i) {
  size_t last = size() - 1;
  if (i != last) memcpy((*this)[i], (*this)[last], sizeof(word) * shape_.words());
  data_.resize(last * shape_.words());
}

void cover::append(const cover& o) { data_.insert(data_.end(), o.data_.begin(), o.data_.end()); }

void cover::keep_unmarked(const std::vector<bool>& drop) {
  size_t out = 0, w = shape_.words();
  for (size_t i = 0; i < size(); ++i) {
    if (drop[i]) continue;
    if (out != i) memmove(data_.data() + out * w, data_.data() + i * w, sizeof(word) * w);
    ++out;
  }
  data_.resize(out * w);
}

int cover::literal_count() const {
  int l = 0;
  for (size_t i = 0; i < size(); ++i) l += shape_.literals((*this)[i]);
  return l;
}

bool cover::has_full() const {
  for (size_t i = 0; i < size(); ++i)
    if (shape_.is_full((*this)[i])) return true;
  return false;
}

cover cofactor(const cover& F, const word* p) {
  const cube_shape& s = F.shape();
  cover R(s);
  std::vector<word> c = new_cube(s);
  for (size_t i = 0; i < F.size(); ++i) {
    // Cubes disjoint from p vanish under it and are skipped.
    if (s.disjoint(F[i], p)) continue;
    s.cofactor(c.data(), F[i], p);
    R.push(c.data());
  }
  return R;
}

bool has_void(const cover& F) {
  for (size_t i = 0; i < F.size(); ++i)
    if (F.shape().is_void(F[i])) return true;
  return false;
}

cover without_void(const cover& F) {
  cover G(F.shape());
  for (size_t i = 0; i < F.size(); ++i)
    if (!F.shape().is_void(F[i])) G.push(F[i]);
  return G;
}

std::vector<size_t> order_by_literals(const cover& F) {
  std::vector<size_t> order(F.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> lits(F.size());
  for (size_t i = 0; i < F.size(); ++i) lits[i] = F.shape().literals(F[i]);
  // The sort is stable, so among cubes with equal literal counts the earlier index comes first;
  // single_cube_containment relies on this to keep the first of equal cubes.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return lits[a] < lits[b]; });
  return order;
}

std::vector<word> literal_signatures(const cover& F) {
  std::vector<word> sig(F.size(), 0), lits(F.words());
  for (size_t i = 0; i < F.size(); ++i) {
    F.shape().literal_vars(lits.data(), F[i]);
    // Words of odd index shift by one, so their marks land on odd bits. Variables at the same
    // place in words of equal parity share a bit, so the signature only rules containment out and
    // contains still decides.
    for (int k = 0; k < F.words(); ++k) sig[i] |= lits[k] << (k & 1);
  }
  return sig;
}

void single_cube_containment(cover& F) {
  const cube_shape& s = F.shape();
  // A container never has more literals than what it contains: try the larger cubes first and
  // compare each cube with the ones kept before it.
  std::vector<size_t> order = order_by_literals(F);
  std::vector<word> sig = literal_signatures(F);
  std::vector<bool> drop(F.size(), false);
  std::vector<size_t> kept;
  for (size_t i : order) {
    if (s.is_void(F[i])) {
      drop[i] = true;
      continue;
    }
    for (size_t j : kept)
      if (!(sig[j] & ~sig[i]) && s.contains(F[j], F[i])) {
        drop[i] = true;
        break;
      }
    if (!drop[i]) kept.push_back(i);
  }
  F.keep_unmarked(drop);
}

cover from_cubelist(pcube* T, int nvars) {
  cover F(nvars);
  std::vector<word> c = new_cube(F.shape());
  // T ends at a null pointer; bits outside the shape's mask are cleared.
  for (pcube* p = T; *p; ++p) {
    for (int k = 0; k < F.words(); ++k) c[k] = (*p)[k] & F.shape().full(k);
    F.push(c.data());
  }
  return F;
}

cover from_family(const set_family* A, int nvars) {
  cover F(nvars);
  std::vector<word> c = new_cube(F.shape());
  int copy = std::min(A->wsize, F.words());
  for (int i = 0; i < A->count; ++i) {
    std::fill(c.begin(), c.end(), 0);
    const word* p = A->data + static_cast<size_t>(i) * A->wsize;
    for (int k = 0; k < copy; ++k) c[k] = p[k] & F.shape().full(k);
    F.push(c.data());
  }
  return F;
}

pset_family to_family(const cover& F) {
  pset_family A = sf_new(static_cast<int>(F.size()), 2 * F.vars());
  for (size_t i = 0; i < F.size(); ++i) sf_addset(A, F[i]);
  return A;
}

}  // namespace sis
