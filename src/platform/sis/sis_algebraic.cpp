/*
 * Algebraic division for factoring: divide_by_cube underlies weak_divide, and common_cube together
 * with divide_by_cube drives the recursive kernel search. The std set algorithms need every cube
 * sorted ascending, and the cover sorts order cubes as std::vector compares them.
 */
#include "platform/sis/sis_algebraic.h"

#include <algorithm>
#include <iterator>

namespace sis {

int literal_count(const alg_cover& F) {
  int n = 0;
  for (const node_cube& c : F) n += static_cast<int>(c.size());
  return n;
}

// Example F = {ab, a, a}: ab includes a and is dropped; the two equal a cubes include each other,
// and only the later one (j < i) goes, leaving {a}.
void make_minimal(alg_cover& F) {
  alg_cover out;
  std::vector<bool> drop(F.size(), false);
  for (size_t i = 0; i < F.size(); ++i)
    for (size_t j = 0; j < F.size() && !drop[i]; ++j) {
      if (j == i || drop[j]) continue;
      // Cube i is a multiple of cube j; of equal cubes the first stays.
      if (std::includes(F[i].begin(), F[i].end(), F[j].begin(), F[j].end()) &&
          (F[i].size() != F[j].size() || j < i))
        drop[i] = true;
    }
  for (size_t i = 0; i < F.size(); ++i)
    if (!drop[i]) out.push_back(std::move(F[i]));
  F = std::move(out);
}

node_cube common_cube(const alg_cover& F) {
  // An empty cover gives the empty cube.
  if (F.empty()) return {};
  node_cube c = F[0];
  for (const node_cube& f : F) {
    node_cube both;
    std::set_intersection(c.begin(), c.end(), f.begin(), f.end(), std::back_inserter(both));
    c = std::move(both);
  }
  return c;
}

alg_cover divide_by_cube(const alg_cover& F, const node_cube& c) {
  alg_cover Q;
  for (const node_cube& f : F) {
    // F = {ab, ac, b} divided by {a} gives {b, c}; an empty c is in every cube, so F comes back
    // unchanged.
    if (!std::includes(f.begin(), f.end(), c.begin(), c.end())) continue;
    node_cube q;
    std::set_difference(f.begin(), f.end(), c.begin(), c.end(), std::back_inserter(q));
    Q.push_back(std::move(q));
  }
  return Q;
}

// Q is the intersection of F's quotients by each cube of D. Example F = {ac, ad, bc, bd, e}, D =
// {a, b}: both quotients are {c, d}, the products are ac, ad, bc, bd, and the remainder is {e}. An
// empty D gives an empty Q and all of F as remainder.
alg_cover weak_divide(const alg_cover& F, const alg_cover& D, alg_cover* remainder) {
  alg_cover Q;
  for (size_t i = 0; i < D.size(); ++i) {
    alg_cover Qd = divide_by_cube(F, D[i]);
    std::sort(Qd.begin(), Qd.end());
    if (i == 0) {
      Q = std::move(Qd);
      continue;
    }
    alg_cover both;
    std::set_intersection(Q.begin(), Q.end(), Qd.begin(), Qd.end(), std::back_inserter(both));
    Q = std::move(both);
  }
  Q.erase(std::unique(Q.begin(), Q.end()), Q.end());
  if (remainder) {
    alg_cover products;
    for (const node_cube& q : Q)
      for (const node_cube& d : D) {
        node_cube p;
        std::set_union(q.begin(), q.end(), d.begin(), d.end(), std::back_inserter(p));
        products.push_back(std::move(p));
      }
    std::sort(products.begin(), products.end());
    remainder->clear();
    for (const node_cube& f : F)
      if (!std::binary_search(products.begin(), products.end(), f)) remainder->push_back(f);
  }
  return Q;
}

namespace {

// Kernels of G reached by dividing by literals from position start of lits on; a common cube with
// an earlier literal means the kernel was found before.
void find_kernels(const alg_cover& G, size_t start, const std::vector<int>& lits,
                  std::vector<alg_cover>& out, size_t limit) {
  // The size check comes before each push, so out never grows past limit.
  for (size_t i = start; i < lits.size() && out.size() < limit; ++i) {
    alg_cover S;
    for (const node_cube& g : G)
      if (std::binary_search(g.begin(), g.end(), lits[i])) S.push_back(g);
    if (S.size() < 2) continue;
    node_cube c = common_cube(S);
    bool earlier = false;
    // lits is sorted, so lower_bound gives a literal's position. A common literal before i means
    // this kernel was already reached from that earlier literal.
    for (int l : c)
      earlier = earlier ||
                std::lower_bound(lits.begin(), lits.end(), l) - lits.begin() < static_cast<long>(i);
    if (earlier) continue;
    alg_cover K = divide_by_cube(S, c);
    out.push_back(K);
    find_kernels(K, i + 1, lits, out, limit);
  }
}

}  // namespace

std::vector<alg_cover> kernels(const alg_cover& F, size_t limit) {
  std::vector<int> lits;
  for (const node_cube& c : F) lits.insert(lits.end(), c.begin(), c.end());
  std::sort(lits.begin(), lits.end());
  lits.erase(std::unique(lits.begin(), lits.end()), lits.end());
  std::vector<alg_cover> out;
  find_kernels(F, 0, lits, out, limit);
  return out;
}

}  // namespace sis
