/*
 * Converts between cubes, covers and BDDs while keeping the manager's reference counts even: each
 * intermediate result is dereferenced once it is used, so every returned BDD holds one reference.
 * The hash and the order look only at the support and at function values.
 */
#include "sat/cover_bdd.h"

#include <algorithm>
#include <vector>

#include "sat/boolmin.h"

BDD cube2bdd(bdd_manager& m, const BoolCube& cube, const dyn_arr<BDD>& vars) {
  BDD product = m.ref(bdd_manager::one());
  // Each step ANDs one literal onto the product and releases both operands; a don't care adds
  // nothing.
  for (unsigned i = cube.num_vars(); i-- > 0;) {
    unsigned state = cube.get_var(i);
    if (state == BoolCube::CUBE_DONT_CARE) continue;
    BDD lit = state == BoolCube::CUBE_VALUE_1 ? m.ref(vars[i]) : m.apply_not(vars[i]);
    BDD next = m.apply_and(lit, product);
    m.deref(lit);
    m.deref(product);
    product = next;
  }
  return product;
}

BDD cov2bdd(bdd_manager& m, const Cover& cover, const dyn_arr<BDD>& vars) {
  if (cover.num_cubes() == 0) return m.ref(bdd_manager::zero());
  // Sums of neighbours, appended to the list, until one entry is left: k cubes take k - 1 ORs
  // on operands of balanced size.
  std::vector<BDD> list;
  for (unsigned k = 0; k < cover.num_cubes(); ++k) list.push_back(cube2bdd(m, cover[k], vars));
  // For cubes A, B, C, A|B is appended at index 3, then C|(A|B) at index 4; only that last entry
  // is left unconsumed.
  size_t taken = 0;
  while (list.size() - taken > 1) {
    BDD a = list[taken], b = list[taken + 1];
    taken += 2;
    list.push_back(m.apply_or(a, b));
    m.deref(a);
    m.deref(b);
  }
  return list.back();
}

void bdd2cov(bdd_manager& m, BDD f, Cover& cover, dyn_arr<BDD>& vars, bool minimise) {
  vars.clear();
  for (unsigned k : m.support(f)) vars.append(m.ith_var(k));
  cover.clear();
  cover.set_num_vars(vars.size());
  m.for_each_cube(f, [&](const std::vector<unsigned>& profile) {
    auto* c = new BoolCube(vars.size());
    // Profiles are indexed by manager variable index; entry i of vars maps that index to cover
    // position i.
    for (unsigned i = 0; i < vars.size(); ++i) c->set_var(i, profile[bdd_manager::index(vars[i])]);
    cover.append(c);
  });
  if (minimise) minimize(cover);
}

dyn_arr<BDD> collect_bdd_nodes(bdd_manager& m, BDD f) {
  dyn_arr<BDD> nodes = m.nodes(f);
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](BDD a, BDD b) { return bdd_manager::level(a) < bdd_manager::level(b); });
  return nodes;
}

unsigned bdd_hash(bdd_manager& m, BDD f) {
  const std::vector<unsigned> support = m.support(f);
  uint32_t h = 12345;
  for (unsigned k : support) h ^= k + 0x9E3779B9u + h * 64 + h / 4;
  // Eight evaluations at points drawn from the hash so far.
  std::vector<int> inputs(m.read_size(), 0);
  for (int round = 0; round < 8; ++round) {
    // Support variable j takes bit (j mod 4) of h; every other input stays 0.
    for (size_t j = 0; j < support.size(); ++j) inputs[support[j]] = (h >> (j % 4)) & 1;
    uint32_t r = bdd_manager::eval(f, inputs) ? 1 : 0;
    h ^= r + h * 64 + h / 4 + 0x9E3779B9u;
  }
  return h;
}

bool cmp_bdds_less_aux(bdd_manager& m, BDD f, BDD g) {
  if (f == g) return false;
  const std::vector<unsigned> sf = m.support(f), sg = m.support(g);
  if (sf.size() != sg.size()) return sf.size() < sg.size();
  if (sf != sg) return sf < sg;
  // With an empty support both are constants and they differ, so f < g exactly when g is one.
  if (sf.empty()) return g == bdd_manager::one();
  // The least assignment, in the order of the indices with 0 before 1, on which f and g differ.
  std::vector<int> point(sf.back() + 1, 0);
  BDD d = m.apply_xor(f, g);
  // Going up the support, the 0-branch of f xor g is taken whenever it is not zero, which builds
  // the least differing assignment. Reaching one leaves the remaining entries at 0.
  for (unsigned v : sf) {
    if (d == bdd_manager::one()) break;
    BDD c = m.cofactor_var(d, v, false);
    if (c == bdd_manager::zero()) {
      m.deref(c);
      c = m.cofactor_var(d, v, true);
      point[v] = 1;
    }
    m.deref(d);
    d = c;
  }
  m.deref(d);
  // f and g differ at point, so g is 1 there exactly when f < g.
  return bdd_manager::eval(g, point);
}
