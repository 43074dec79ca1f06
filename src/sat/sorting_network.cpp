#include "sat/sorting_network.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sat/number_gates.h"

void SortingNetworkBuilder::comparator(literal* lits, unsigned i, unsigned j) const {
  const literal a = lits[i], b = lits[j];
  literal both = emit_gate(solver, group, Gate::GATE_AND, {a, b}, phase);
  literal either = emit_gate(solver, group, Gate::GATE_OR, {a, b}, phase);
  lits[i] = either;
  lits[j] = both;
}

void SortingNetworkBuilder::sort_optimal(unsigned n, literal* lits) const {
  for (const uint8_t* p = network_data + 2 * network_offset[n]; p[1] != 0; p += 2) comparator(lits, p[0], p[1]);
}

void SortingNetworkBuilder::merge(literal* lits, unsigned a, unsigned n) const {
  if (scratch.capacity() < n) {
    scratch.clear();
    scratch.extend(n);
  }
  merge_runs(lits, a, n);
}

void SortingNetworkBuilder::merge_runs(literal* lits, unsigned a, unsigned n) const {
  if (a == 0 || a == n) return;
  if (a == 1 && n == 2) return comparator(lits, 0, 1);
  // Batcher's odd-even merge: the even-indexed entries of both runs and the odd-indexed ones are
  // merged on their own, then neighbours across the two are put in order.
  literal* s = scratch.data();
  const unsigned b = n - a;
  std::copy(lits, lits + n, s);
  unsigned w = 0;
  for (unsigned i = 0; i < a; i += 2) lits[w++] = s[i];
  for (unsigned i = 0; i < b; i += 2) lits[w++] = s[a + i];
  const unsigned evens = w, odds = n - w;
  for (unsigned i = 1; i < a; i += 2) lits[w++] = s[i];
  for (unsigned i = 1; i < b; i += 2) lits[w++] = s[a + i];
  merge_runs(lits, (a + 1) / 2, evens);
  merge_runs(lits + evens, a / 2, odds);
  std::copy(lits, lits + n, s);
  const literal* even = s;
  const literal* odd = s + evens;
  lits[0] = even[0];
  unsigned i = 1;
  for (; i < evens && i - 1 < odds; ++i) {
    lits[2 * i - 1] = odd[i - 1];
    lits[2 * i] = even[i];
    comparator(lits, 2 * i - 1, 2 * i);
  }
  if (i < evens)
    lits[2 * i - 1] = even[i];
  else if (i - 1 < odds)
    lits[2 * i - 1] = odd[i - 1];
}

void SortingNetworkBuilder::build(lit_set& set) {
  // Constants are counted; a literal meeting its complement cancels with it into one TRUE and one
  // FALSE, since exactly one of the two is true. Variables keep the order of their first
  // occurrence, each with its net count of occurrences.
  unsigned t = 0, f = 0;
  std::vector<std::pair<variable, int>> net;
  std::unordered_map<variable, unsigned> position;
  for (literal l : set) {
    if (l == literal::LITERAL_TRUE) {
      ++t;
      continue;
    }
    if (l == literal::LITERAL_FALSE) {
      ++f;
      continue;
    }
    auto [it, first] = position.emplace(l.var(), unsigned(net.size()));
    if (first) net.push_back({l.var(), 0});
    int& m = net[it->second].second;
    const int step = l.sign() ? -1 : 1;
    if (m != 0 && (m > 0) != (step > 0)) {
      ++t;
      ++f;
    }
    m += step;
  }
  set.clear();
  for (unsigned i = 0; i < t; ++i) set.append(literal::LITERAL_TRUE);
  for (const auto& [v, m] : net)
    for (int i = 0; i < std::abs(m); ++i) set.append(literal(v, m < 0));
  const unsigned length = set.size() - t;
  for (unsigned i = 0; i < f; ++i) set.append(literal::LITERAL_FALSE);

  literal* middle = set.data() + t;
  scratch.clear();
  scratch.extend(length);
  for (unsigned s = 0; s < length; s += MAX_OPTIMAL) sort_optimal(std::min(MAX_OPTIMAL, length - s), middle + s);
  for (unsigned r = MAX_OPTIMAL; r < length; r *= 2)
    for (unsigned s = 0; s + r < length; s += 2 * r) merge_runs(middle + s, r, std::min(2 * r, length - s));
  scratch = lit_set();
}
