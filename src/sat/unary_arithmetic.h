// UnaryArithmeticFactory: numbers as sorted unary codes (entry i true exactly when the value
// exceeds i), built by sorting networks. Comparisons with constants are single literals, and
// counters encoded in one phase still bound the count from that side. Constants, constant
// multiples and coefficients use the low 32 bits. The process-wide instance is
// ArithmeticFactory::get_unary(); numbers it returns as pointers belong to the caller.
#pragma once

#include "sat/arithmetic_factory.h"

class UnaryArithmeticFactory : public ArithmeticFactory {
 public:
  constexpr UnaryArithmeticFactory() = default;

  uint64_t to_number(const SAT_solver& solver, const lit_set& x) const override;
  lit_set* to_lit_set(uint64_t k) const override;
  bool counters_are_monotonic() const override { return true; }
  void add_Counter(SAT_solver& solver, lit_set& set, clause_group g, Gate::PHASE phase) const override;
  // A sorted set already is the unary number.
  void add_SortCounter(SAT_solver&, lit_set&, clause_group, Gate::PHASE) const override {}
  void add_EQn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const override;
  void add_NEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const override;
  void add_GTn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const override;
  void add_LEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const override;
  literal add_gate_EQn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g,
                       Gate::PHASE phase) const override;
  literal add_gate_LEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g,
                       Gate::PHASE phase) const override;
  void add_LE(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const override;
  void add_LT(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const override;
  literal add_gate_LT(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g,
                      Gate::PHASE phase) const override;
  // x followed by y, merged.
  void add_Adder(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g, lit_set& out,
                 Gate::PHASE phase) const override;
  // No clauses: every entry of x repeated k times.
  void add_ConstMult(SAT_solver& solver, uint64_t k, const lit_set& x, clause_group g, lit_set& out) const override;
  void add_Linear(SAT_solver& solver, const dyn_arr<uint64_t>& coefficients, const dyn_arr<lit_set*>& numbers,
                  clause_group g, lit_set& out, Gate::PHASE phase) const override;
  // The two shortest numbers are added first.
  void add_Sum(SAT_solver& solver, const dyn_arr<lit_set*>& numbers, clause_group g, lit_set& out,
               Gate::PHASE phase) const override;
  // No clauses: 2^min(x, a) as copies of x's entries.
  void add_2pwr(SAT_solver& solver, const lit_set& x, uint32_t a, clause_group g, lit_set& out) const override;
};
