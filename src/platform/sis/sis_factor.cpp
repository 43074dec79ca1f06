// Good factoring. A sum of products F becomes: its common cube times the factored rest; or, with
// K the kernel whose division saves most literals and Q = F / K, the quotient made cube-free Q',
// the quotient of F by Q' and the remainder, each factored again. Every product of the quotient
// and the divisor is its own cube of F, so no step ever adds a literal.
#include "platform/sis/sis_factor.h"

#include "platform/sis/sis_algebraic.h"

namespace {

using sis::alg_cover;

// How many kernels are weighed at one step; more only slows large covers down.
constexpr size_t kernel_limit = 200;

ft_t* new_ft(ft_type_t type, int index = 0) { return new ft_t{type, index, 0, nullptr}; }

void set_children(ft_t* f, const std::vector<ft_t*>& kids) {
  f->len = static_cast<int>(kids.size());
  f->next_level = new ft_t*[kids.size()];
  for (size_t i = 0; i < kids.size(); ++i) f->next_level[i] = kids[i];
}

// An AND or OR of the parts, flattening parts of the same kind; a single part stands alone.
ft_t* join(ft_type_t type, const std::vector<ft_t*>& parts) {
  std::vector<ft_t*> kids;
  for (ft_t* p : parts) {
    if (p->type != type) {
      kids.push_back(p);
      continue;
    }
    kids.insert(kids.end(), p->next_level, p->next_level + p->len);
    p->len = 0;
    ft_free(p);
  }
  if (kids.size() == 1) return kids[0];
  ft_t* f = new_ft(type);
  set_children(f, kids);
  return f;
}

ft_t* literal(int lit) {
  ft_t* leaf = new_ft(FACTOR_LEAF, lit >> 1);
  if (!(lit & 1)) return leaf;
  ft_t* inv = new_ft(FACTOR_INV);
  set_children(inv, {leaf});
  return inv;
}

ft_t* product(const node_cube& c) {
  if (c.empty()) return new_ft(FACTOR_1);
  std::vector<ft_t*> lits;
  for (int l : c) lits.push_back(literal(l));
  return join(FACTOR_AND, lits);
}

ft_t* factor(alg_cover F) {
  sis::make_minimal(F);
  if (F.empty()) return new_ft(FACTOR_0);
  if (F.size() == 1) return product(F[0]);
  node_cube common = sis::common_cube(F);
  if (!common.empty())
    return join(FACTOR_AND, {product(common), factor(sis::divide_by_cube(F, common))});
  std::vector<alg_cover> K = sis::kernels(F, kernel_limit);
  if (K.empty()) {
    std::vector<ft_t*> cubes;
    for (const node_cube& c : F) cubes.push_back(product(c));
    return join(FACTOR_OR, cubes);
  }
  int lits = sis::literal_count(F), best_saving = -1;
  alg_cover divisor, quotient, rest;
  for (const alg_cover& k : K) {
    alg_cover r;
    alg_cover q = sis::weak_divide(F, k, &r);
    int saving = lits - sis::literal_count(q) - sis::literal_count(k) - sis::literal_count(r);
    if (q.empty() || saving <= best_saving) continue;
    best_saving = saving;
    divisor = k;
    quotient = std::move(q);
    rest = std::move(r);
  }
  if (quotient.size() > 1) {
    // The quotient, made cube-free, may divide F with a larger quotient than the kernel had.
    alg_cover free_quotient = sis::divide_by_cube(quotient, sis::common_cube(quotient));
    alg_cover r;
    alg_cover q = sis::weak_divide(F, free_quotient, &r);
    // A unit quotient (the divisor being cubes of F) would only wrap the divisor in a constant.
    bool unit = false;
    for (const node_cube& c : q) unit = unit || c.empty();
    if (!q.empty() && !unit) {
      divisor = std::move(free_quotient);
      quotient = std::move(q);
      rest = std::move(r);
    }
  }
  ft_t* divided = join(FACTOR_AND, {factor(quotient), factor(divisor)});
  if (rest.empty()) return divided;
  return join(FACTOR_OR, {divided, factor(rest)});
}

int leaves(const ft_t* f) {
  if (f->type == FACTOR_LEAF) return 1;
  int n = 0;
  for (int i = 0; i < f->len; ++i) n += leaves(f->next_level[i]);
  return n;
}

}  // namespace

void ft_free(ft_t* f) {
  if (!f) return;
  for (int i = 0; i < f->len; ++i) ft_free(f->next_level[i]);
  delete[] f->next_level;
  delete f;
}

void factor_good(node_t* node) {
  ft_free(node->factored);
  node->factored = factor(node->sop);
}

int factor_num_literal(node_t* node) {
  if (node->type != INTERNAL) return 0;
  if (!node->factored) factor_good(node);
  return leaves(node->factored);
}
