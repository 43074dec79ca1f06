// The two factories of the process and the operations common to both encodings: the maximum of
// numbers and the equality of two numbers.
#include "sat/arithmetic_factory.h"

#include <memory>

#include "sat/arith_cells.h"
#include "sat/binary_arithmetic.h"
#include "sat/number_gates.h"
#include "sat/unary_arithmetic.h"

namespace {

// Constant-initialised: usable from any static initialiser.
constinit UnaryArithmeticFactory unary;
constinit BinaryArithmeticFactory binary;

}  // namespace

ArithmeticFactory* ArithmeticFactory::current = &binary;

ArithmeticFactory* ArithmeticFactory::get_unary() { return &unary; }
ArithmeticFactory* ArithmeticFactory::get_binary() { return &binary; }
void ArithmeticFactory::switch_to_unary() { current = &unary; }
void ArithmeticFactory::switch_to_binary() { current = &binary; }

lit_set* ArithmeticFactory::add_max2(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const {
  const literal x_below_y = add_gate_LT(solver, x, y, g, Gate::PHASE_BOTH);
  // Both sides as wide as the wider one; either encoding reads missing entries as FALSE.
  const unsigned m = x.size() > y.size() ? x.size() : y.size();
  lit_set wx(x), wy(y);
  while (wx.size() < m) wx.append(literal::LITERAL_FALSE);
  while (wy.size() < m) wy.append(literal::LITERAL_FALSE);
  return new lit_set(add_multiplexor(solver, x_below_y, wx, wy, g));
}

lit_set* ArithmeticFactory::add_max_aux(SAT_solver& solver, unsigned count, lit_set* const* numbers,
                                        clause_group g) const {
  if (count == 1) return new lit_set(*numbers[0]);
  const unsigned half = count / 2;
  std::unique_ptr<lit_set> low(add_max_aux(solver, half, numbers, g));
  std::unique_ptr<lit_set> high(add_max_aux(solver, count - half, numbers + half, g));
  return add_max2(solver, *low, *high, g);
}

void ArithmeticFactory::add_EQ(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) {
  const unsigned m = x.size() > y.size() ? x.size() : y.size();
  for (unsigned i = 0; i < m; ++i) {
    const literal a = entry(x, i), b = entry(y, i);
    if (a == b) continue;
    if (a == ~b) {
      add_empty_clause(solver, g);
    } else if (a.is_const()) {
      assert_literal(solver, a == literal::LITERAL_TRUE ? b : ~b, g);
    } else if (b.is_const()) {
      assert_literal(solver, b == literal::LITERAL_TRUE ? a : ~a, g);
    } else {
      solver.add_clause(~a, b, g);
      solver.add_clause(a, ~b, g);
    }
  }
}
