#include "sat/arith_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "projection.h"
#include "gate_oracle.h"
#include "recording_backend.h"
#include "sat/sat_solver.h"

namespace {

struct fixture {
  SAT_solver solver{1, false, false};
  recording_backend& rec = record(solver);
  clause_group group = solver.groups[1];
  std::vector<variable> inputs;

  // n fresh literals, inputs of expect_function unless told otherwise; recording starts after
  // them.
  lit_set fresh(unsigned n, bool input = true) {
    lit_set x(n);
    for (unsigned i = 0; i < n; ++i) {
      x.append(solver.new_literal(false));
      if (input) inputs.push_back(x.last().var());
    }
    rec.forget();
    return x;
  }

  // The value of a literal over the inputs under a key of expect_function.
  bool value_of(literal l, uint64_t key) const {
    if (l.is_const()) return l == T;
    for (unsigned i = 0; i < inputs.size(); ++i)
      if (inputs[i] == l.var()) return ((key >> i) & 1) != l.sign();
    ADD_FAILURE() << "not an input";
    return false;
  }

  // Under every assignment of the inputs (bit i of the key the value of inputs[i]) the clauses
  // have a model, and in each model the outputs (bit j the value of outputs[j]) read want(key).
  void expect_function(const std::vector<literal>& outputs, const std::function<uint64_t(uint64_t)>& want) {
    std::vector<variable> on = inputs;
    on.insert(on.end(), rec.created.begin(), rec.created.end());
    for (literal l : outputs)
      if (!l.is_const() && std::find(on.begin(), on.end(), l.var()) == on.end()) on.push_back(l.var());
    std::map<uint32_t, unsigned> position;
    for (unsigned i = 0; i < on.size(); ++i) position[uint32_t(on[i])] = i;
    std::set<uint64_t> seen;
    for (uint64_t model : projected_models(rec.formula(), on)) {
      uint64_t in = model & ((uint64_t(1) << inputs.size()) - 1), out = 0;
      for (unsigned j = 0; j < outputs.size(); ++j) {
        literal l = outputs[j];
        bool v = l == T || (l != F && (((model >> position.at(uint32_t(l.var()))) & 1) != l.sign()));
        if (v) out |= uint64_t(1) << j;
      }
      EXPECT_EQ(out, want(in)) << "inputs " << in;
      seen.insert(in);
    }
    EXPECT_EQ(seen.size(), size_t(1) << inputs.size()) << "some inputs have no model";
  }
};

uint64_t bits(uint64_t key, unsigned from, unsigned n) { return (key >> from) & ((uint64_t(1) << n) - 1); }

}  // namespace

TEST(Incrementer, ResetOrSuccessorForEveryWidth) {
  for (unsigned n = 0; n <= 4; ++n) {
    fixture fx;
    lit_set r = fx.fresh(1), A = fx.fresh(n), B = fx.fresh(n + 1);  // B's top bit stays free
    fx.rec.forget();
    add_incr(fx.solver, r[0], A, B, fx.group);
    EXPECT_EQ(fx.rec.clauses.size(), n ? 3 + 7 * (n - 1) : 0u);
    EXPECT_TRUE(fx.rec.created.empty());
    // Projected on reset, A and the first n bits of B: B = 0 on reset, else A + 1 mod 2^n.
    std::vector<variable> on = fx.inputs;
    on.pop_back();
    std::set<uint64_t> want;
    for (uint64_t key = 0; key < (uint64_t(1) << (2 * n + 1)); ++key) {
      uint64_t a = bits(key, 1, n), b = bits(key, 1 + n, n);
      if (b == ((key & 1) ? 0 : (a + 1) % (uint64_t(1) << n))) want.insert(key);
    }
    EXPECT_EQ(projected_models(fx.rec.formula(), on), want) << "width " << n;
  }
}

TEST(Incrementer, ConstantsFoldAway) {
  struct row {
    literal reset;
    unsigned clauses;
  };
  for (row r : {row{T, 10}, row{F, 14}}) {
    fixture fx;
    lit_set A = fx.fresh(3), B = fx.fresh(3, false);
    add_incr(fx.solver, r.reset, A, B, fx.group);
    EXPECT_EQ(fx.rec.clauses.size(), r.clauses);
    for (const auto& c : fx.rec.clauses)
      for (literal l : c.lits) EXPECT_FALSE(l.is_const());
    fx.expect_function(as_vector(B), [&](uint64_t a) { return r.reset == T ? 0 : (a + 1) % 8; });
  }
  // A constant A: B is forced to A + 1.
  for (uint64_t k = 0; k < 8; ++k) {
    fixture fx;
    lit_set A(3);
    for (unsigned i = 0; i < 3; ++i) A.append((k >> i) & 1 ? T : F);
    lit_set B = fx.fresh(3);
    add_incr(fx.solver, F, A, B, fx.group);
    std::set<uint64_t> want = {(k + 1) % 8};
    EXPECT_EQ(projected_models(fx.rec.formula(), fx.inputs), want) << k;
  }
  // b0 must be ~a0: both FALSE is the empty clause.
  fixture fx;
  lit_set A = fx.fresh(2), B = fx.fresh(2);
  A[0] = F;
  B[0] = F;
  add_incr(fx.solver, F, A, B, fx.group);
  bool empty_clause = false;
  for (const auto& c : fx.rec.clauses) empty_clause |= c.lits.empty();
  EXPECT_TRUE(empty_clause);
}

TEST(IncrementCheck, TrueExactlyForTheSuccessor) {
  for (unsigned n = 0; n <= 4; ++n) {
    fixture fx;
    lit_set A = fx.fresh(n), B = fx.fresh(n);
    literal ok = add_incr_check(fx.solver, A, B, fx.group);
    if (n == 0) {
      EXPECT_EQ(ok, T);
    }
    fx.expect_function({ok}, [n](uint64_t key) {
      return uint64_t(bits(key, n, n) == (bits(key, 0, n) + 1) % (uint64_t(1) << n));
    });
  }
}

TEST(Monomials, OneIndicatorPerValue) {
  for (unsigned n = 1; n <= 4; ++n)
    for (unsigned a = 0; a < (1u << n); ++a) {
      fixture fx;
      lit_set x = fx.fresh(n);
      lit_set m = add_monoms(fx.solver, x.data(), n, a, fx.group);
      const unsigned entries = n == 1 && a > 0 ? 2 : a + 1;
      ASSERT_EQ(m.size(), entries) << n << " " << a;
      fx.expect_function(as_vector(m), [entries](uint64_t value) {
        return value < entries ? uint64_t(1) << value : 0;
      });
    }
}

TEST(Multiplexor, PicksBWhenSelected) {
  for (unsigned n = 1; n <= 4; ++n) {
    fixture fx;
    lit_set s = fx.fresh(1), A = fx.fresh(n), B = fx.fresh(n + 1);
    lit_set r = add_multiplexor(fx.solver, s[0], A, B, fx.group);
    ASSERT_EQ(r.size(), n);
    fx.expect_function(as_vector(r), [n](uint64_t key) { return key & 1 ? bits(key, n + 1, n) : bits(key, 1, n); });
  }
}

TEST(TwosComplement, NegationAndAbsoluteValue) {
  struct row {
    lit_set (*circuit)(SAT_solver&, const lit_set&, clause_group);
    int64_t (*value)(int64_t);  // of the signed value of the input
  };
  const row rows[] = {{negate, [](int64_t v) { return -v; }}, {abs, [](int64_t v) { return v < 0 ? -v : v; }}};
  for (const row& r : rows)
    for (unsigned n = 1; n <= 4; ++n) {
      fixture fx;
      lit_set x = fx.fresh(n);
      lit_set out = r.circuit(fx.solver, x, fx.group);
      ASSERT_EQ(out.size(), n);
      fx.expect_function(as_vector(out), [&](uint64_t v) {
        int64_t value = int64_t(v) - ((v >> (n - 1)) & 1 ? int64_t(1) << n : 0);  // sign bit last
        return uint64_t(r.value(value)) & ((uint64_t(1) << n) - 1);
      });
    }
  // The four bits 1, 1, 1, 1 (-1) give 1: the bits 1, 0, 0, 0.
  fixture fx;
  lit_set ones(4);
  for (unsigned i = 0; i < 4; ++i) ones.append(T);
  lit_set r = abs(fx.solver, ones, fx.group);
  EXPECT_EQ(as_vector(r), (std::vector<literal>{T, F, F, F}));
}

// Every pair (triple) of inputs drawn from two (three) variables, their complements and the
// constants: sum and carry are the bits of the count of true inputs; folded cases cost no
// variable and no clause; the general case costs its gates' clauses plus the extra ones, which
// are left out for the zChaff back end.
TEST(AdderCells, HalfAdderOverEveryInputPair) {
  for (bool zchaff : {false, true}) {
    fixture fx;
    fx.solver.uses_zchaff = zchaff;
    lit_set v = fx.fresh(2);
    const std::vector<literal> pool = {v[0], ~v[0], v[1], ~v[1], T, F};
    for (literal a : pool)
      for (literal b : pool) {
        fx.rec.forget();
        literal sum, carry;
        add_HalfAdderCell(fx.solver, a, b, sum, carry, fx.group);
        const bool general = !a.is_const() && !b.is_const() && a.var() != b.var();
        EXPECT_EQ(fx.rec.created.size(), general ? 2u : 0u);
        EXPECT_EQ(fx.rec.clauses.size(), general ? (zchaff ? 7u : 8u) : 0u);
        fx.expect_function({sum, carry}, [&](uint64_t key) {
          unsigned count = fx.value_of(a, key) + fx.value_of(b, key);
          return uint64_t(count);
        });
      }
  }
}

TEST(AdderCells, FullAdderOverEveryInputTriple) {
  for (bool zchaff : {false, true}) {
    fixture fx;
    fx.solver.uses_zchaff = zchaff;
    lit_set v = fx.fresh(3);
    const std::vector<literal> pool = {v[0], ~v[0], v[1], ~v[1], v[2], T, F};
    for (literal x : pool)
      for (literal y : pool)
        for (literal z : pool) {
          fx.rec.forget();
          literal sum, carry;
          add_AdderCell(fx.solver, x, y, z, sum, carry, fx.group);
          // What is left after the constants needs gates only over distinct variables.
          std::vector<literal> left;
          bool shared = false;
          for (literal l : {x, y, z}) {
            if (l.is_const()) continue;
            for (literal k : left) shared |= k.var() == l.var();
            left.push_back(l);
          }
          const bool gates = !shared && left.size() >= 2;
          EXPECT_EQ(fx.rec.created.size(), gates ? 2u : 0u);
          const unsigned clauses = !gates ? 0 : left.size() == 3 ? (zchaff ? 14 : 20) : (zchaff ? 7 : 8);
          EXPECT_EQ(fx.rec.clauses.size(), clauses);
          fx.expect_function({sum, carry}, [&](uint64_t key) {
            unsigned count = fx.value_of(x, key) + fx.value_of(y, key) + fx.value_of(z, key);
            return uint64_t(count);
          });
        }
  }
}

TEST(AdderCells, ComplementaryInputsFoldWithoutVariables) {
  fixture fx;
  lit_set v = fx.fresh(2);
  literal sum, carry;
  add_HalfAdderCell(fx.solver, v[0], ~v[0], sum, carry, fx.group);
  EXPECT_EQ(sum, T);
  EXPECT_EQ(carry, F);
  add_AdderCell(fx.solver, v[0], ~v[0], v[1], sum, carry, fx.group);
  EXPECT_EQ(sum, ~v[1]);
  EXPECT_EQ(carry, v[1]);
  EXPECT_TRUE(fx.rec.created.empty());
  EXPECT_TRUE(fx.rec.clauses.empty());
}
