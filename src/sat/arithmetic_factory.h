// ArithmeticFactory: the interface through which SAT encodings build arithmetic on numbers held
// in literal sets. The encoding is the factory's: binary digits (least significant first) or
// sorted unary numbers; both offer every operation with the same contract. The two factories live
// for the whole process; numbers handed out as pointers belong to the caller.
#pragma once

#include <cstdint>

#include "core/dyn_arr.h"
#include "sat/gate.h"
#include "sat/sat_types.h"

class SAT_solver;

class ArithmeticFactory {
 public:
  // The encoding in use; the binary one until switched.
  static ArithmeticFactory* current;

  static ArithmeticFactory* get_unary();
  static ArithmeticFactory* get_binary();
  static void switch_to_unary();
  static void switch_to_binary();

  constexpr ArithmeticFactory() = default;
  ArithmeticFactory(const ArithmeticFactory&) = delete;
  ArithmeticFactory& operator=(const ArithmeticFactory&) = delete;
  virtual ~ArithmeticFactory() {}

  // Conventions of every operation: clauses are folded as SAT_solver::add_clause folds them (an
  // impossible constraint is the empty clause of the group, nothing is reported); gates are
  // emitted as circuit builders emit them, in the phase given where there is one; results that
  // fold to constants are TRUE or FALSE without clauses. x and y are numbers of this encoding,
  // k a constant; an output number is emptied and filled.

  // The value of x under the solver's last assignment.
  virtual uint64_t to_number(const SAT_solver& solver, const lit_set& x) const = 0;
  // k as a constant number; the caller deletes it.
  virtual lit_set* to_lit_set(uint64_t k) const = 0;
  // Whether a counter encoded in one phase still bounds the count from that side.
  virtual bool counters_are_monotonic() const = 0;
  // Replaces the set in place by the number of its true literals (repeats count each time).
  virtual void add_Counter(SAT_solver& solver, lit_set& set, clause_group g, Gate::PHASE phase) const = 0;
  // The set is a descending sorted unary count; replaces it in place by this encoding's number.
  virtual void add_SortCounter(SAT_solver& solver, lit_set& set, clause_group g, Gate::PHASE phase) const = 0;
  // x = k, x != k, x > k, x <= k.
  virtual void add_EQn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const = 0;
  virtual void add_NEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const = 0;
  virtual void add_GTn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const = 0;
  virtual void add_LEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g) const = 0;
  // Literals equivalent, in the phase, to x = k and to x <= k.
  virtual literal add_gate_EQn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g,
                               Gate::PHASE phase) const = 0;
  virtual literal add_gate_LEn(SAT_solver& solver, const lit_set& x, uint64_t k, clause_group g,
                               Gate::PHASE phase) const = 0;
  // x <= y, x < y.
  virtual void add_LE(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const = 0;
  virtual void add_LT(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const = 0;
  // A literal equivalent, in the phase, to x < y.
  virtual literal add_gate_LT(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g,
                              Gate::PHASE phase) const = 0;
  // out = x + y.
  virtual void add_Adder(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g, lit_set& out,
                         Gate::PHASE phase) const = 0;
  // out = k * x.
  virtual void add_ConstMult(SAT_solver& solver, uint64_t k, const lit_set& x, clause_group g, lit_set& out) const = 0;
  // out = sum of coefficients[i] * numbers[i] (arrays of one length; the numbers stay the caller's).
  virtual void add_Linear(SAT_solver& solver, const dyn_arr<uint64_t>& coefficients, const dyn_arr<lit_set*>& numbers,
                          clause_group g, lit_set& out, Gate::PHASE phase) const = 0;
  // out = sum of the numbers (none: 0).
  virtual void add_Sum(SAT_solver& solver, const dyn_arr<lit_set*>& numbers, clause_group g, lit_set& out,
                       Gate::PHASE phase) const = 0;
  // out = 2^x for x <= a.
  virtual void add_2pwr(SAT_solver& solver, const lit_set& x, uint32_t a, clause_group g, lit_set& out) const = 0;

  // At most k literals of the set are true. The set is taken over: it may be reordered,
  // complemented or turned into a counter.
  void add_Counter_LEn(SAT_solver& solver, lit_set& set, unsigned k, clause_group g) const;
  // A new number equal to max(x, y); the caller deletes it.
  lit_set* add_max2(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g) const;
  // A new number, the maximum of numbers[0..count), count at least 1, by a balanced tree of
  // comparisons; the caller deletes it.
  lit_set* add_max_aux(SAT_solver& solver, unsigned count, lit_set* const* numbers, clause_group g) const;
  // x = y position by position, missing entries FALSE.
  static void add_EQ(SAT_solver& solver, const lit_set& x, const lit_set& y, clause_group g);
};
