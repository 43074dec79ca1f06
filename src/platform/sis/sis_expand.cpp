// EXPAND: each cube in turn grows into a prime. A cube stays disjoint from every cube r of the
// off-set as long as it keeps at least one literal in which it conflicts with r; the literals it
// keeps must therefore hit the conflict set of every off-set cube. First the cube grows towards
// the other cubes it can swallow whole, preferring the growth that swallows most; then the
// remaining literals are dropped one by one while that stays possible, which leaves a prime.
#include <algorithm>
#include <numeric>

#include "platform/sis/sis_minimise.h"

namespace sis {

namespace {

// Masks of variables, one even bit per variable, in the words of the cube shape.
using var_mask = std::vector<word>;

bool intersects(const word* a, const var_mask& b) {
  for (size_t k = 0; k < b.size(); ++k)
    if (a[k] & b[k]) return true;
  return false;
}

// a within b.
bool within(const var_mask& a, const word* b) {
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] & ~b[k]) return false;
  return true;
}

bool has_var(const var_mask& m, int v) { return (m[v >> 4] >> (2 * (v & 15))) & 1; }
void drop_var(var_mask& m, int v) { m[v >> 4] &= ~(1u << (2 * (v & 15))); }

class cube_expander {
 public:
  cube_expander(const cover& F, const cover& R, const std::vector<bool>& covered, size_t i)
      : s_(F.shape()), w_(s_.words()), F_(F), covered_(covered), i_(i) {
    keep_.assign(w_, 0);
    s_.literal_vars(keep_.data(), F[i]);
    var_mask essential(w_, 0), conf(w_, 0);
    for (size_t j = 0; j < R.size(); ++j) {
      s_.conflict_vars(conf.data(), F[i], R[j]);
      int bits = 0;
      for (word x : conf) bits += __builtin_popcount(x);
      if (bits == 0) blocked_ = true;  // the cube already meets the off-set
      if (bits == 1)
        for (int k = 0; k < w_; ++k) essential[k] |= conf[k];
      rows_.insert(rows_.end(), conf.begin(), conf.end());
    }
    // Rows hit by an essential literal stay hit whatever else is dropped.
    size_t out = 0;
    for (size_t j = 0; j < R.size(); ++j) {
      if (intersects(&rows_[j * w_], essential)) continue;
      std::copy(&rows_[j * w_], &rows_[j * w_] + w_, &rows_[out * w_]);
      ++out;
    }
    rows_.resize(out * w_);
    essential_ = essential;
  }

  // The prime grown from cube i; false when the cube meets the off-set and cannot grow.
  bool run(word* out) {
    if (blocked_) return false;
    grow_towards_cubes();
    drop_literals();
    std::copy(F_[i_], F_[i_] + w_, out);
    for (int v = 0; v < s_.vars(); ++v)
      if (!has_var(keep_, v) && s_.value(out, v) != 2) s_.set_value(out, v, 2);
    return true;
  }

 private:
  bool feasible(const var_mask& keep) const {
    for (size_t j = 0; j < rows_.size(); j += w_)
      if (!intersects(&rows_[j], keep)) return false;
    return true;
  }

  // The variables in which cube j lies within cube i: growing to j keeps only these.
  var_mask agreement(size_t j) const {
    var_mask m(w_);
    const word* c = F_[i_];
    const word* d = F_[j];
    for (int k = 0; k < w_; ++k) {
      word y = d[k] & ~c[k] & s_.full(k);
      m[k] = keep_[k] & ~((y | y >> 1) & s_.even(k));
    }
    return m;
  }

  void grow_towards_cubes() {
    std::vector<size_t> live;
    std::vector<var_mask> agree;
    for (size_t j = 0; j < F_.size(); ++j) {
      if (j == i_ || covered_[j]) continue;
      var_mask a = agreement(j);
      if (!within(essential_, a.data())) continue;  // would need an essential literal dropped
      live.push_back(agree.size());
      agree.push_back(std::move(a));
    }
    var_mask next(w_);
    for (;;) {
      size_t best = 0;
      int best_score = -1;
      var_mask best_keep;
      std::vector<size_t> still;
      for (size_t a : live) {
        for (int k = 0; k < w_; ++k) next[k] = keep_[k] & agree[a][k];
        if (next == keep_) continue;  // already inside
        if (!feasible(next)) continue;
        still.push_back(a);
        int score = 0;
        for (size_t e : live) score += within(next, agree[e].data());
        if (score > best_score) {
          best_score = score;
          best = a;
          best_keep = next;
        }
      }
      if (best_score < 0) return;
      keep_ = best_keep;
      live.clear();
      for (size_t a : still)
        if (a != best) live.push_back(a);
    }
  }

  // Drops the literals blocking fewest off-set cubes first.
  void drop_literals() {
    std::vector<int> vars, blocks(s_.vars(), 0);
    for (int v = 0; v < s_.vars(); ++v) {
      if (!has_var(keep_, v) || has_var(essential_, v)) continue;
      vars.push_back(v);
      for (size_t j = 0; j < rows_.size(); j += w_)
        blocks[v] += (rows_[j + (v >> 4)] >> (2 * (v & 15))) & 1;
    }
    std::stable_sort(vars.begin(), vars.end(), [&](int a, int b) { return blocks[a] < blocks[b]; });
    for (int v : vars) {
      var_mask next = keep_;
      drop_var(next, v);
      if (feasible(next)) keep_ = next;
    }
  }

  const cube_shape& s_;
  int w_;
  const cover& F_;
  const std::vector<bool>& covered_;
  size_t i_;
  bool blocked_ = false;
  var_mask keep_, essential_;
  std::vector<word> rows_;  // conflict sets of the off-set cubes not yet safely hit
};

}  // namespace

void expand(cover& F, const cover& R) {
  const cube_shape& s = F.shape();
  // Large cubes first: they are the likeliest to swallow the others.
  std::vector<size_t> order = order_by_literals(F);
  std::vector<bool> covered(F.size(), false);
  std::vector<word> prime = new_cube(s);
  for (size_t i : order) {
    if (covered[i]) continue;
    if (cube_expander(F, R, covered, i).run(prime.data()))
      std::copy(prime.begin(), prime.end(), F[i]);
    for (size_t j = 0; j < F.size(); ++j)
      if (j != i && !covered[j] && s.contains(F[i], F[j])) covered[j] = true;
  }
  F.keep_unmarked(covered);
}

}  // namespace sis
