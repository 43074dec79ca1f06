#include "sat/binary_arithmetic.h"

#include "sat/arith_cells.h"
#include "sat/number_gates.h"

namespace {

typedef Gate G;
const literal F = literal::LITERAL_FALSE, T = literal::LITERAL_TRUE;

// k is 2^n - 1 for its n significant bits: all its bits are set.
bool all_ones(uint64_t k) { return (k & (k + 1)) == 0; }

// The comparison x <= k read from the lowest clear bit j of k up to bit top - 1 (k has its top bit
// set and some clear bit below it): below j every bit of k is 1, so x's low part is never larger
// there; each higher bit either allows x's bit to be 0 (a 1 in k: OR) or requires it (a 0: AND).
literal le_below_top(SAT_solver& solver, const lit_set& x, uint64_t k, unsigned top, clause_group g, G::PHASE phase) {
  unsigned j = 0;
  while ((k >> j) & 1) ++j;
  literal le = ~x[j];
  for (unsigned i = j + 1; i < top; ++i)
    le = emit_gate(solver, g, (k >> i) & 1 ? G::GATE_OR : G::GATE_AND, {le, ~x[i]}, phase);
  return le;
}

}  // namespace

uint64_t BinaryArithmeticFactory::to_number(const SAT_solver& solver, const lit_set& x) const {
  uint64_t v = 0;
  for (unsigned i = 0; i < x.size() && i < 64; ++i)
    if (solver.get_lit_assignment(x[i]) == 1) v |= uint64_t(1) << i;
  return v;
}

lit_set* BinaryArithmeticFactory::to_lit_set(uint64_t k) const {
  lit_set* s = new lit_set(significant_bits(k));
  for (; k; k >>= 1) s->append(k & 1 ? T : F);
  return s;
}

void BinaryArithmeticFactory::add_weighted_bits(SAT_solver& solver, num_priority_queue<literal>& queue, clause_group g,
                                                lit_set& out) const {
  out.clear();
  while (!queue.empty()) {
    unsigned w = queue.least;
    while (!queue.buckets[w]) ++w;
    queue.least = w;
    num_priority_queue<literal>::bucket& b = *queue.buckets[w];
    const unsigned n = b.size();
    if (n == 1) {
      while (out.size() < w) out.append(F);
      out.append(queue.extract_min());
      continue;
    }
    // The newest literals of the weight are added first, so that the sums of one weight chain
    // through consecutive cells.
    literal sum, carry;
    if (n == 2) {
      add_HalfAdderCell(solver, b[1], b[0], sum, carry, g);
      b.truncate(1);
      queue.total -= 1;
    } else {
      add_AdderCell(solver, b[n - 1], b[n - 2], b[n - 3], sum, carry, g);
      b.truncate(n - 2);
      queue.total -= 2;
    }
    b.last() = sum;
    queue.insert(w + 1, carry);
  }
}

void BinaryArithmeticFactory::add_Counter(SAT_solver& solver, lit_set& set, clause_group g, Gate::PHASE) const {
  num_priority_queue<literal> queue;
  queue.insert(0, set);
  add_weighted_bits(solver, queue, g, set);
}

void BinaryArithmeticFactory::add_SortCounter(SAT_solver& solver, lit_set& u, clause_group g, Gate::PHASE phase) const {
  const unsigned n = u.size();
  if (n <= 1) return;
  // Bit b of the count (d = 2^b) is set when the count lies in [d, 2d), [3d, 4d), ...: the count
  // exceeds e = d - 1, 3d - 1, ... but not e + d.
  lit_set bits(significant_bits(n)), terms;
  for (unsigned d = 1; d <= n && d != 0; d <<= 1) {
    terms.clear();
    for (uint64_t e = d - 1; e < n; e += 2 * uint64_t(d)) {
      const literal above = u[unsigned(e)];
      terms.append(e + d >= n ? above : emit_gate(solver, g, G::GATE_AND, {above, ~u[unsigned(e + d)]}, phase));
    }
    bits.append(emit_gate(solver, g, G::GATE_OR, terms.data(), terms.size(), phase));
  }
  u = std::move(bits);
}

void BinaryArithmeticFactory::add_EQn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const {
  if (x.size() < significant_bits(k)) return add_empty_clause(solver, g);
  for (unsigned i = 0; i < x.size(); ++i) {
    literal bit = i < 64 && ((k >> i) & 1) ? x[i] : ~x[i];
    assert_literal(solver, bit, g);
  }
}

void BinaryArithmeticFactory::add_NEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const {
  if (x.size() < significant_bits(k)) return;  // always different
  lit_set differs(x.size());
  for (unsigned i = 0; i < x.size(); ++i) differs.append(i < 64 && ((k >> i) & 1) ? ~x[i] : x[i]);
  solver.add_clause(differs, g);
}

literal BinaryArithmeticFactory::add_gate_EQn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g,
                                              Gate::PHASE phase) const {
  if (x.size() < significant_bits(k)) return F;
  lit_set same(x.size());
  for (unsigned i = 0; i < x.size(); ++i) same.append(i < 64 && ((k >> i) & 1) ? x[i] : ~x[i]);
  return emit_gate(solver, g, G::GATE_AND, same.data(), same.size(), phase);
}

void BinaryArithmeticFactory::add_LEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const {
  if (k == 0) return solver.add_unit_clauses(x.size(), x.data(), g, true);
  const unsigned n = significant_bits(k), top = n - 1;
  if (x.size() < n) return;
  for (unsigned i = x.size(); i-- > n;) assert_literal(solver, ~x[i], g);
  if (all_ones(k)) return;
  literal le = le_below_top(solver, x, k, top, g, G::PHASE_POSITIVE);
  solver.add_clause(le, ~x[top], g);
}

literal BinaryArithmeticFactory::add_gate_LEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g,
                                              Gate::PHASE phase) const {
  if (k == 0) return ~emit_gate(solver, g, G::GATE_OR, x.data(), x.size(), -phase);
  const unsigned n = significant_bits(k), top = n - 1;
  if (x.size() < n) return T;
  lit_set terms(x.size() - n + 1);
  for (unsigned i = x.size(); i-- > n;) terms.append(~x[i]);
  if (!all_ones(k)) {
    literal le = le_below_top(solver, x, k, top, g, phase);
    terms.append(emit_gate(solver, g, G::GATE_OR, {le, ~x[top]}, phase));
  }
  return emit_gate(solver, g, G::GATE_AND, terms.data(), terms.size(), phase);
}

void BinaryArithmeticFactory::add_GTn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const {
  const unsigned n = significant_bits(k);
  if (x.size() < n || (x.size() == n && all_ones(k))) return add_empty_clause(solver, g);
  // gt: x's low part exceeds k's; a 1 in k needs x's bit and a larger rest, a 0 either.
  literal gt = F;
  for (unsigned i = 0; i < n; ++i)
    gt = emit_gate(solver, g, (k >> i) & 1 ? G::GATE_AND : G::GATE_OR, {x[i], gt}, G::PHASE_POSITIVE);
  lit_set clause(x.size() - n + 1);
  clause.append(gt);
  for (unsigned i = n; i < x.size(); ++i) clause.append(x[i]);
  solver.add_clause(clause, g);
}

literal BinaryArithmeticFactory::add_gate_LT(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g,
                                             Gate::PHASE phase) const {
  const unsigned m = x.size() > y.size() ? x.size() : y.size();
  // From the least significant bit up: y's bit above x's decides for, below against, equal bits
  // keep what the lower bits said.
  literal lt = F;
  for (unsigned i = 0; i < m; ++i)
    lt = Gate(Gate::type_word(G::GATE_MAJ_NEG, 3), lt, entry(x, i), entry(y, i)).emit(solver, g, phase);
  return lt;
}

void BinaryArithmeticFactory::add_LT(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const {
  assert_literal(solver, add_gate_LT(solver, x, y, g, G::PHASE_POSITIVE), g);
}

void BinaryArithmeticFactory::add_LE(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const {
  assert_literal(solver, ~add_gate_LT(solver, y, x, g, G::PHASE_NEGATIVE), g);
}

void BinaryArithmeticFactory::add_Adder(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g,
                                        lit_set& out, Gate::PHASE) const {
  if (x.empty() || y.empty()) {
    out = x.empty() ? y : x;
    return;
  }
  // A half adder on bit 0 and a full adder on every further bit of the wider number; the carry
  // out of the top bit is the last entry.
  const unsigned m = x.size() > y.size() ? x.size() : y.size();
  lit_set sum(m + 1);
  literal s, carry;
  add_HalfAdderCell(solver, x[0], y[0], s, carry, g);
  sum.append(s);
  for (unsigned i = 1; i < m; ++i) {
    add_AdderCell(solver, entry(x, i), entry(y, i), carry, s, carry, g);
    sum.append(s);
  }
  sum.append(carry);
  while (!sum.empty() && sum.last() == F) sum.pop();
  out = std::move(sum);
}

void BinaryArithmeticFactory::add_ConstMult(SAT_solver& solver, uint64_t k, const lit_set& x, clause_group g,
                                            lit_set& out) const {
  num_priority_queue<literal> queue;
  for (unsigned b = 0; b < 64; ++b)
    if ((k >> b) & 1)
      for (unsigned i = 0; i < x.size(); ++i) queue.insert(b + i, x[i]);
  add_weighted_bits(solver, queue, g, out);
}

void BinaryArithmeticFactory::add_Linear(SAT_solver& solver, const dyn_arr<uint64_t>& coefficients,
                                         const dyn_arr<lit_set*>& numbers, clause_group g, lit_set& out,
                                         Gate::PHASE) const {
  num_priority_queue<literal> queue;
  for (unsigned t = 0; t < coefficients.size(); ++t)
    for (unsigned b = 0; b < 64; ++b)
      if ((coefficients[t] >> b) & 1)
        for (unsigned i = 0; i < numbers[t]->size(); ++i) queue.insert(b + i, (*numbers[t])[i]);
  add_weighted_bits(solver, queue, g, out);
}

void BinaryArithmeticFactory::add_Sum(SAT_solver& solver, const dyn_arr<lit_set*>& numbers, clause_group g,
                                      lit_set& out, Gate::PHASE) const {
  num_priority_queue<literal> queue;
  for (const lit_set* x : numbers)
    for (unsigned i = 0; i < x->size(); ++i) queue.insert(i, (*x)[i]);
  add_weighted_bits(solver, queue, g, out);
}

void BinaryArithmeticFactory::add_2pwr(SAT_solver& solver, const lit_set& x, uint32_t a, clause_group g,
                                       lit_set& out) const {
  // out_i is true exactly when x = i: the decoder of x's low m bits for the values 0 .. a.
  const unsigned m = significant_bits(a);
  lit_set result(a + 1), term(m);
  for (uint64_t i = 0; i <= a; ++i) {
    term.clear();
    for (unsigned j = 0; j < m; ++j) term.append((i >> j) & 1 ? x[j] : ~x[j]);
    result.append(emit_gate(solver, g, G::GATE_AND, term.data(), m, G::PHASE_BOTH));
  }
  out = std::move(result);
}
