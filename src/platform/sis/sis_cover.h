// The minimiser's working covers: cubes of n binary variables in positional notation (the layout
// of sis_set.h), stored back to back in one vector, and the cube algebra on them. Internal to the
// package; the set-family calls convert at their boundary.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/sis/sis_set.h"

namespace sis {

using word = unsigned int;

// The shape shared by all cubes of a cover: the variable count, the words per cube and the masks
// of the bits in use.
class cube_shape {
 public:
  explicit cube_shape(int nvars);
  int vars() const { return n_; }
  int words() const { return w_; }
  // The even bits of the variables word k holds: one per variable.
  word even(int k) const { return k == w_ - 1 ? last_even_ : 0x55555555u; }
  word full(int k) const { return even(k) | even(k) << 1; }
  void fill_full(word* out) const;

  // b is a subset of a.
  bool contains(const word* a, const word* b) const;
  // Some variable has no value in common.
  bool disjoint(const word* a, const word* b) const;
  // The number of variables without a value in common.
  int distance(const word* a, const word* b) const;
  bool is_full(const word* a) const;
  bool is_void(const word* a) const;
  bool equal(const word* a, const word* b) const;
  // The number of variables restricted to one value.
  int literals(const word* a) const;
  // Variables restricted (not full), marked at their even bit.
  void literal_vars(word* out, const word* a) const;
  // Variables where a and b have no value in common, marked at their even bit.
  void conflict_vars(word* out, const word* a, const word* b) const;
  // The cofactor of c by p (c | ~p); c and p must intersect.
  void cofactor(word* out, const word* c, const word* p) const;
  // Restricted to one value: 0 or 1 for a literal, 2 for don't care, -1 for void.
  int value(const word* a, int var) const;
  void set_value(word* a, int var, int v) const;

 private:
  int n_, w_;
  word last_even_;
};

class cover {
 public:
  explicit cover(int nvars) : shape_(nvars) {}
  explicit cover(const cube_shape& s) : shape_(s) {}
  const cube_shape& shape() const { return shape_; }
  int vars() const { return shape_.vars(); }
  int words() const { return shape_.words(); }
  size_t size() const { return data_.size() / shape_.words(); }
  bool empty() const { return data_.empty(); }
  word* operator[](size_t i) { return data_.data() + i * shape_.words(); }
  const word* operator[](size_t i) const { return data_.data() + i * shape_.words(); }

  void push(const word* c);
  void push_full();
  // Removes cube i by moving the last cube into its place.
  void remove(size_t i);
  void clear() { data_.clear(); }
  void append(const cover& o);
  // Keeps the cubes whose flag is false, in order.
  void keep_unmarked(const std::vector<bool>& drop);

  int literal_count() const;
  bool has_full() const;

 private:
  cube_shape shape_;
  std::vector<word> data_;
};

// A cube buffer of the shape's size.
inline std::vector<word> new_cube(const cube_shape& s) { return std::vector<word>(s.words(), 0); }
inline std::vector<word> full_cube(const cube_shape& s) {
  std::vector<word> c(s.words());
  s.fill_full(c.data());
  return c;
}

// The cubes of F that intersect p, each cofactored by p.
cover cofactor(const cover& F, const word* p);
// Void cubes stand for no point at all.
bool has_void(const cover& F);
cover without_void(const cover& F);
// The cube indices by ascending number of literals (largest cubes first), stable.
std::vector<size_t> order_by_literals(const cover& F);
// Per cube, its restricted variables folded into one word: a cube within another has all the
// other's bits, so a missing bit rules containment out quickly.
std::vector<word> literal_signatures(const cover& F);
// Drops void cubes and cubes contained in another cube (the first of equal cubes stays).
void single_cube_containment(cover& F);

// Conversion at the boundary of the set-family calls.
cover from_family(const set_family* A, int nvars);
cover from_cubelist(pcube* T, int nvars);
pset_family to_family(const cover& F);

// Unate recursion: tautology, complement, the smallest cube containing the complement (false
// when the complement is empty), and a smaller cover of the same function.
bool tautology(const cover& F);
cover complement(const cover& F);
bool complement_supercube(const cover& F, word* out);
cover simplify(const cover& F);
// c lies within the union of F.
bool cube_covered(const cover& F, const word* c);

}  // namespace sis
