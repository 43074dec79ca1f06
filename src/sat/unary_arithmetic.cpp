/*
 * Implements the unary encodings, where a number is a descending lit_set whose value is its count
 * of leading true entries. Counters and adders go through SortingNetworkBuilder. Comparisons with
 * a constant k use only the entries at k - 1 and k, while comparisons between two numbers tie
 * entry i of one to entry i or i + 1 of the other. add_Linear splits the coefficients by bit, sums
 * each group with add_Sum and scales it by repeating entries.
 */
#include "sat/unary_arithmetic.h"

#include <memory>

#include "core/priority_queue.h"
#include "sat/number_gates.h"
#include "sat/sorting_network.h"

namespace {

typedef Gate G;
const literal F = literal::LITERAL_FALSE, T = literal::LITERAL_TRUE;

// Entries from .. to - 1 of x as unit clauses, complemented when asked.
void assert_entries(SAT_solver& solver, const lit_set& x, unsigned from, unsigned to, clause_group g, bool negate) {
  if (from < to) solver.add_unit_clauses(to - from, x.data() + from, g, negate);
}

}  // namespace

// Counts the leading entries assigned true; for a sorted code such as T,T,F that count is the
// value, 2.
uint64_t UnaryArithmeticFactory::to_number(const SAT_solver& solver, const lit_set& x) const {
  uint64_t v = 0;
  while (v < x.size() && solver.get_lit_assignment(x[unsigned(v)]) == 1) ++v;
  return v;
}

lit_set* UnaryArithmeticFactory::to_lit_set(uint64_t k) const {
  // Only the low 32 bits of k are used, and the result is k copies of TRUE.
  const uint32_t n = uint32_t(k);
  lit_set* s = new lit_set(n);
  for (uint32_t i = 0; i < n; ++i) s->append(T);
  return s;
}

void UnaryArithmeticFactory::add_Counter(SAT_solver& solver, lit_set& set, clause_group g, Gate::PHASE phase) const {
  SortingNetworkBuilder(solver, g, phase).build(set);
}

// A constant above 2^32 exceeds every unary number, which compares as plain 64-bit numbers.

void UnaryArithmeticFactory::add_EQn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const {
  const unsigned n = x.size();
  // x can never exceed its length, so k > n cannot hold. With n = 3 and k = 2, entries 0 and 1 are
  // asserted true and entry 2 false.
  if (k > n) return add_empty_clause(solver, g);
  assert_entries(solver, x, 0, unsigned(k), g, false);
  assert_entries(solver, x, unsigned(k), n, g, true);
}

void UnaryArithmeticFactory::add_NEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const {
  const unsigned n = x.size();
  // When k > n, x never equals k, so no clause is needed. With n = 4 and k = 2 the clause is ~x[1]
  // or x[2]. With n = k = 0 the clause is empty, since x is always 0.
  if (k > n) return;
  // Not exactly k: at most k - 1, or more than k.
  literal clause[2];
  unsigned m = 0;
  if (k > 0) clause[m++] = ~x[unsigned(k - 1)];
  if (k < n) clause[m++] = x[unsigned(k)];
  solver.add_clause(m, clause, g);
}

void UnaryArithmeticFactory::add_GTn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const {
  // x > k needs entry k, which exists only when k is below the length. Entries 0 through k are
  // asserted, so k = 1 asserts x[0] and x[1].
  if (k >= x.size()) return add_empty_clause(solver, g);
  assert_entries(solver, x, 0, unsigned(k) + 1, g, false);
}

void UnaryArithmeticFactory::add_LEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const {
  // x <= k means entries k onward are false; when k is at least the length this always holds, and
  // no clause is added.
  if (k < x.size()) assert_entries(solver, x, unsigned(k), x.size(), g, true);
}

literal UnaryArithmeticFactory::add_gate_EQn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g,
                                             Gate::PHASE phase) const {
  const unsigned n = x.size();
  // Equality with k is entry k - 1 true (at least k) and entry k false (not more than k). An end
  // that lies outside x drops out of the AND.
  if (k > n) return F;
  literal terms[2];
  unsigned m = 0;
  if (k > 0) terms[m++] = x[unsigned(k - 1)];
  if (k < n) terms[m++] = ~x[unsigned(k)];
  return emit_gate(solver, g, G::GATE_AND, terms, m, phase);
}

literal UnaryArithmeticFactory::add_gate_LEn(SAT_solver&, const lit_set& x, uint64_t k, clause_group,
                                             Gate::PHASE) const {
  // x <= k is the complement of entry k; no gate is emitted.
  return k >= x.size() ? T : ~x[unsigned(k)];
}

void UnaryArithmeticFactory::add_LE(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const {
  const unsigned m = x.size() > y.size() ? x.size() : y.size();
  // Entrywise implication over the longer length: every true entry of x needs its counterpart in
  // y.
  for (unsigned i = 0; i < m; ++i) solver.add_clause(~entry(x, i), entry(y, i), g);
}

void UnaryArithmeticFactory::add_LT(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const {
  // x < y needs y >= 1, so an empty y is impossible. Then x[i] forces y[i + 1]; for example x = 2
  // forces y[2], which makes y at least 3.
  if (y.empty()) return add_empty_clause(solver, g);
  assert_literal(solver, y[0], g);
  for (unsigned i = 0; i < x.size(); ++i) solver.add_clause(~x[i], entry(y, i + 1), g);
}

literal UnaryArithmeticFactory::add_gate_LT(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g,
                                            Gate::PHASE phase) const {
  if (y.empty()) return F;
  // The condition of add_LT as one gate: the AND of y[0] with one OR per entry of x.
  lit_set terms(x.size() + 1);
  terms.append(y[0]);
  for (unsigned i = 0; i < x.size(); ++i)
    terms.append(emit_gate(solver, g, G::GATE_OR, {~x[i], entry(y, i + 1)}, phase));
  return emit_gate(solver, g, G::GATE_AND, terms.data(), terms.size(), phase);
}

void UnaryArithmeticFactory::add_Adder(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g,
                                       lit_set& out, Gate::PHASE phase) const {
  lit_set sum(x.size() + y.size());
  sum.append(x);
  sum.append(y);
  // x and y are each sorted runs, so merging them gives the sorted sum, of length |x| + |y|.
  SortingNetworkBuilder(solver, g, phase).merge(sum.data(), x.size(), sum.size());
  out = std::move(sum);
}

void UnaryArithmeticFactory::add_ConstMult(SAT_solver&, uint64_t k, const lit_set& x, clause_group,
                                           lit_set& out) const {
  // Repeating each entry keeps the code sorted: x = 2 coded T,T,F times 2 gives T,T,T,T,F,F.
  const uint32_t times = uint32_t(k);
  lit_set product(times * x.size());
  for (literal l : x)
    for (uint32_t i = 0; i < times; ++i) product.append(l);
  out = std::move(product);
}

void UnaryArithmeticFactory::add_2pwr(SAT_solver&, const lit_set& x, uint32_t a, clause_group, lit_set& out) const {
  // 1 + (2^0 + ... + 2^(v-1)) for the value v of x, taken up to a.
  const unsigned m = x.size() < a ? x.size() : a;
  lit_set power(1u << m);
  power.append(T);
  for (unsigned i = 0; i < m; ++i)
    for (uint64_t c = 0; c < (uint64_t(1) << i); ++c) power.append(x[i]);
  out = std::move(power);
}

void UnaryArithmeticFactory::add_Sum(SAT_solver& solver, const dyn_arr<lit_set*>& numbers, clause_group g, lit_set& out,
                                     Gate::PHASE phase) const {
  out.clear();
  if (numbers.empty()) return;
  // Huffman-like: the two shortest numbers are merged first, so that long merges are few.
  num_priority_queue<lit_set*> queue;
  // Copies keep the caller's numbers untouched. The queue is keyed by length.
  for (const lit_set* x : numbers) queue.insert(x->size(), new lit_set(*x));
  while (queue.size() >= 2) {
    std::unique_ptr<lit_set> a(queue.extract_min()), b(queue.extract_min());
    lit_set* sum = new lit_set;
    add_Adder(solver, *a, *b, g, *sum, phase);
    queue.insert(sum->size(), sum);
  }
  // One number remains; its entries are moved into out and its object is freed.
  std::unique_ptr<lit_set> last(queue.extract_min());
  out = std::move(*last);
}

void UnaryArithmeticFactory::add_Linear(SAT_solver& solver, const dyn_arr<uint64_t>& coefficients,
                                        const dyn_arr<lit_set*>& numbers, clause_group g, lit_set& out,
                                        Gate::PHASE phase) const {
  // Per bit b of the coefficients: the sum of the numbers whose coefficient has bit b, times 2^b.
  dyn_arr<lit_set*> partial, chosen;
  // Example: with coefficient 3 on x and 2 on y, bit 0 chooses x and bit 1 chooses x and y, which
  // gives x + 2(x + y).
  for (unsigned b = 0; b < 64; ++b) {
    chosen.clear();
    for (unsigned t = 0; t < coefficients.size(); ++t)
      if ((coefficients[t] >> b) & 1) chosen.append(numbers[t]);
    if (chosen.empty()) continue;
    lit_set sum;
    add_Sum(solver, chosen, g, sum, phase);
    lit_set* scaled = new lit_set;
    add_ConstMult(solver, uint64_t(1) << b, sum, g, *scaled);
    // An empty product adds nothing to the sum and is dropped.
    if (scaled->empty())
      delete scaled;
    else
      partial.append(scaled);
  }
  add_Sum(solver, partial, g, out, phase);
  for (lit_set* p : partial) delete p;
}
