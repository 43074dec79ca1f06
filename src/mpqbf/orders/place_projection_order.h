// Order 4 of the 2QBF cut-off check, the place-projection order: fewer events first; on equal size
// the token histories place by place (net order, the first place most significant): how far each
// configuration gets on the place, then mp-condition after mp-condition by depth which transition
// produced and which consumed the token. The encoding is one-sided: gates over C1's literals get
// the negative phase, those over C2's the positive one, so a model always implies the relation.
#pragma once

#include <memory>

#include "mpqbf/orders/adequate_orders.h"
#include "mpqbf/orders/order_gates.h"
#include "sat/arithmetic_factory.h"

namespace place_projection_detail {

// The position of node x in arr, a list sorted by number: a binary search (lower bound) on the
// number, confirmed by identity. When the number does not lead to x (a list out of order, or a
// number that no longer describes the node) the list is searched by identity, so that a wrong
// number never selects another node. -1 when x is not in the list.
template <class X>
int position_of(const dyn_arr<X*>& arr, const X* x) {
  unsigned lo = 0, hi = arr.size();
  while (lo < hi) {
    const unsigned mid = lo + (hi - lo) / 2;
    if (arr[mid]->number < x->number)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < arr.size() && arr[lo] == x) return int(lo);
  for (unsigned i = 0; i < arr.size(); ++i)
    if (arr[i] == x) return int(i);
  return -1;
}

// One literal list per transition position and side.
struct side_lists {
  dyn_arr<lit_set*> c1, c2;
  explicit side_lists(unsigned n) : c1(n), c2(n) {
    for (unsigned j = 0; j < n; ++j) {
      c1.append(new lit_set);
      c2.append(new lit_set);
    }
  }
  ~side_lists() {
    order_gates::release(c1);
    order_gates::release(c2);
  }
  side_lists(const side_lists&) = delete;
  side_lists& operator=(const side_lists&) = delete;
  void add(unsigned j, literal l1, literal l2) {
    c1[j]->append(l1);
    c2[j]->append(l2);
  }
};

// The vectors of one mp-condition: per position the OR of C1's list (negative) and of C2's
// (positive), emitted in turn; then the pair (not larger, smaller) by the binary factory, and the
// flags, the ORs of the vectors, appended to the occupancy vectors.
inline void compare_vectors(SAT_solver& s, const side_lists& lists, clause_group cg, literal& le, literal& lt,
                            lit_set& o1, lit_set& o2) {
  using namespace order_gates;
  lit_set u(lists.c1.size()), v(lists.c2.size());
  for (unsigned j = 0; j < lists.c1.size(); ++j) {
    u.append(or_of(s, *lists.c1[j], cg, Gate::PHASE_NEGATIVE));
    v.append(or_of(s, *lists.c2[j], cg, Gate::PHASE_POSITIVE));
  }
  const ArithmeticFactory& binary = *ArithmeticFactory::get_binary();
  le = ~binary.add_gate_LT(s, v, u, cg, Gate::PHASE_NEGATIVE);
  lt = binary.add_gate_LT(s, u, v, cg, Gate::PHASE_POSITIVE);
  o1.append(or_of(s, u, cg, Gate::PHASE_NEGATIVE));
  o2.append(or_of(s, v, cg, Gate::PHASE_POSITIVE));
}

}  // namespace place_projection_detail

template <order_builder B>
void generate_adq_order_constraints_sat(B& b, const dyn_arr<typename B::E*>& slice, ev_cond_group& corr,
                                        const lit_set& corr_ext, ev_cond_group& cand, const lit_set& cand_ext,
                                        clause_group cg) {
  typedef typename B::E E;
  typedef typename B::C C;
  typedef typename B::T T;
  using namespace order_gates;
  using place_projection_detail::position_of;
  using place_projection_detail::side_lists;
  SAT_solver& s = *b.solver;
  const auto& places = b.prefix->get_original_net()->places;
  const dyn_arr<C*> none;
  auto corr_lit = [&](const E* e) { return corr.get_lit(ev_cond_group::EV_LITS, e->number - 1); };
  auto cand_lit = [&](const E* e) { return cand.get_lit(ev_cond_group::EV_LITS, e->number - 1); };

  // The place comparison, from the last place to the first.
  literal lt_places = literal::LITERAL_FALSE;
  for (unsigned pi = places.size(); pi-- > 0;) {
    const auto* p = places[pi];
    const dyn_arr<T*>& outputs = p->postset;
    // Producing transitions: the inputs that do not consume from p as well (a transition that
    // does shows as the consumption of the shallower mp-condition).
    dyn_arr<T*> producing(p->preset.size());
    for (T* t : p->preset)
      if (position_of(outputs, t) < 0) producing.append(t);

    const dyn_arr<C*>& conditions = pi < b.place_conditions.size() ? *b.place_conditions[pi] : none;
    literal le_p = literal::LITERAL_TRUE, lt_p = literal::LITERAL_FALSE;
    lit_set o1, o2;  // occupancy vectors, deepest mp-condition first until reversed
    for (unsigned ci = conditions.size(); ci-- > 0;) {
      C* c = conditions[ci];
      // Consumption: which output transition took the token.
      literal le_c, lt_c;
      {
        side_lists consumed(outputs.size());
        for (E* e : c->postset) {
          const int j = position_of(outputs, e->label);
          if (j >= 0) consumed.add(j, corr_lit(e), cand_lit(e));
        }
        for (unsigned i = 0; i < slice.size(); ++i) {
          if (position_of(slice[i]->preset, c) < 0) continue;
          const int j = position_of(outputs, slice[i]->label);
          if (j >= 0) consumed.add(j, corr_ext[i], cand_ext[i]);
        }
        place_projection_detail::compare_vectors(s, consumed, cg, le_c, lt_c, o1, o2);
      }
      // Production: which producing transition put the token there; none for an initial token.
      literal le_q = literal::LITERAL_TRUE, lt_q = literal::LITERAL_FALSE;
      if (!c->is_initially_marked()) {
        side_lists produced(producing.size());
        for (E* e : c->preset) {
          const int j = position_of(producing, e->label);
          if (j >= 0) produced.add(j, corr_lit(e), cand_lit(e));
        }
        for (unsigned i = 0; i < slice.size(); ++i) {
          // A new mp-condition has no number yet: it is found by identity.
          if (slice[i]->postset.linear_search(c) < 0) continue;
          const int j = position_of(producing, slice[i]->label);
          if (j >= 0) produced.add(j, corr_ext[i], cand_ext[i]);
        }
        place_projection_detail::compare_vectors(s, produced, cg, le_q, lt_q, o1, o2);
      }
      // Production decides before consumption; the shallower mp-condition before the deeper.
      lex_step(s, le_c, lt_c, le_q, lt_q, cg);
      lex_step(s, le_p, lt_p, le_c, lt_c, cg);
    }
    // Occupancy from depth 1 upwards (produced flag, then consumed flag): the side that gets
    // further on p is the larger number. It decides before the token history.
    o1.reverse();
    o2.reverse();
    const ArithmeticFactory& arith = *ArithmeticFactory::current;
    const literal le_o = ~arith.add_gate_LT(s, o2, o1, cg, Gate::PHASE_NEGATIVE);
    const literal lt_o = arith.add_gate_LT(s, o1, o2, cg, Gate::PHASE_POSITIVE);
    lex_step(s, le_p, lt_p, le_o, lt_o, cg);
    lt_places = or2(s, lt_p, and2(s, le_p, lt_places, cg, Gate::PHASE_POSITIVE), cg, Gate::PHASE_POSITIVE);
  }

  // Sizes: |C1| <= k, |C1| <= |C2|, and s for |C1| < |C2|; any number of selected candidates
  // adds one event to its side.
  const ArithmeticFactory& arith = *ArithmeticFactory::current;
  const bool monotonic = arith.counters_are_monotonic();
  std::unique_ptr<lit_set> n1(b.generate_count_formula_inputs(corr, cg, Gate::PHASE_NEGATIVE));
  if (!n1) n1 = std::make_unique<lit_set>();
  n1->append(or_of(s, corr_ext, cg, monotonic ? Gate::PHASE_NEGATIVE : Gate::PHASE_BOTH));
  arith.add_Counter(s, *n1, cg, Gate::PHASE_NEGATIVE);
  arith.add_LEn(s, *n1, b.conf_size, cg);
  std::unique_ptr<lit_set> n2(b.generate_count_formula_inputs(cand, cg, Gate::PHASE_POSITIVE));
  if (!n2) n2 = std::make_unique<lit_set>();
  n2->append(or_of(s, cand_ext, cg, monotonic ? Gate::PHASE_POSITIVE : Gate::PHASE_BOTH));
  arith.add_Counter(s, *n2, cg, Gate::PHASE_POSITIVE);
  arith.add_LE(s, *n1, *n2, cg);
  const literal smaller = arith.add_gate_LT(s, *n1, *n2, cg, Gate::PHASE_POSITIVE);

  s.add_clause(smaller, lt_places, cg);
}
