// BinaryArithmeticFactory: numbers as binary digits, least significant first, built from the
// half and full adder cells and a few comparison chains. The process-wide instance is
// ArithmeticFactory::get_binary(); numbers it returns as pointers belong to the caller.
#pragma once

#include "core/priority_queue.h"
#include "sat/arithmetic_factory.h"

class BinaryArithmeticFactory : public ArithmeticFactory {
 public:
  constexpr BinaryArithmeticFactory() = default;

  uint64_t to_number(const SAT_solver& solver, const lit_set& x) const override;
  lit_set* to_lit_set(uint64_t k) const override;
  bool counters_are_monotonic() const override { return false; }
  // The adder cells are full encodings: the counter ignores the phase.
  void add_Counter(SAT_solver& solver, lit_set& set, clause_group g, Gate::PHASE phase) const override;
  void add_SortCounter(SAT_solver& solver, lit_set& set, clause_group g, Gate::PHASE phase) const override;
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
  // Ripple carry; the phase is not used.
  void add_Adder(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g, lit_set& out,
                 Gate::PHASE phase) const override;
  void add_ConstMult(SAT_solver& solver, uint64_t k, const lit_set& x, clause_group g, lit_set& out) const override;
  void add_Linear(SAT_solver& solver, const dyn_arr<uint64_t>& coefficients, const dyn_arr<lit_set*>& numbers,
                  clause_group g, lit_set& out, Gate::PHASE phase) const override;
  void add_Sum(SAT_solver& solver, const dyn_arr<lit_set*>& numbers, clause_group g, lit_set& out,
               Gate::PHASE phase) const override;
  // x must have at least as many entries as a has significant bits; only those are read.
  void add_2pwr(SAT_solver& solver, const lit_set& x, uint32_t a, clause_group g, lit_set& out) const override;

  // out = the sum of the queued literals, each worth 2 to the power of its priority. Every
  // weight is reduced by adder cells, lowest first, the most recently queued literals first;
  // the queue is left empty.
  void add_weighted_bits(SAT_solver& solver, num_priority_queue<literal>& queue, clause_group g, lit_set& out) const;
};
