// Both arithmetic factories against brute force: every operation over every input assignment of
// numbers up to four entries wide (some with constant entries), the values read from the
// encodings' definitions and the outputs from a projection of the recorded clauses.
#include "sat/arithmetic_factory.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>

#include "number_oracle.h"

namespace {

// One value per input number, in the order of the `ins` list that the checkers below receive.
typedef std::vector<uint64_t> values;
const Gate::PHASE BOTH = Gate::PHASE_BOTH, POS = Gate::PHASE_POSITIVE, NEG = Gate::PHASE_NEGATIVE;
const Gate::PHASE phases[] = {BOTH, POS, NEG};
const number_encoding encodings[] = {BINARY, UNARY};

// Any phase that is neither BOTH nor POS is named "negative"; the name only labels failure
// messages.
std::string phase_name(Gate::PHASE p) { return p == BOTH ? "both" : p == POS ? "positive" : "negative"; }

// Number patterns of the rig: free entries up to the width, then a few with constant entries (sorted
// codes for the unary encoding, whose free entries are the only ones that vary).
std::vector<std::string> patterns(number_encoding e, unsigned max_width, bool with_constants = true) {
  std::vector<std::string> s;
  // Widths start at zero, so the empty number is always among the patterns; a width of 4 gives "",
  // "x", "xx", "xxx" and "xxxx".
  for (unsigned w = 0; w <= max_width; ++w) s.push_back(std::string(w, 'x'));
  if (with_constants) {
    // "x0x1" mixes free and constant entries at both ends of a four-entry number.
    if (e == BINARY)
      s.insert(s.end(), {"1", "x1", "0x", "x0x1"});
    else
      s.insert(s.end(), {"1", "1x", "x0", "1x00"});
  }
  return s;
}

// `key` selects one assignment of the rig's input variables; `v` holds the value each input number
// takes under it.
struct valued_key {
  uint64_t key;
  values v;
};

// The input keys under which every input number is a code of its encoding, with their values.
std::vector<valued_key> valid_keys(const number_rig& rig, number_encoding e, const std::vector<const lit_set*>& ins) {
  std::vector<valued_key> out;
  // Every key below `rig.keys()` is tried, so the cost of each check grows with the number of
  // input keys.
  for (uint64_t key = 0; key < rig.keys(); ++key) {
    valued_key k{key, {}};
    bool ok = true;
    for (const lit_set* x : ins) {
      // A negative result marks an assignment that is no code of the encoding; the value pushed
      // for it is never read, because the key is then dropped.
      int64_t v = rig.number(e, *x, key);
      // One non-code input rejects the whole key, but the loop still runs over the remaining
      // inputs.
      ok &= v >= 0;
      k.v.push_back(uint64_t(v));
    }
    if (ok) out.push_back(k);
  }
  return out;
}

// out holds want(values) in every model (PHASE_BOTH), or bounds it from one side: with
// PHASE_NEGATIVE every entry below the value is true, with PHASE_POSITIVE every entry at or
// above it is false; the exact code is always among the models.
void expect_number(const number_rig& rig, number_encoding e, const lit_set& out, const std::vector<const lit_set*>& ins,
                   const std::function<uint64_t(const values&)>& want, Gate::PHASE bound, const std::string& where) {
  // The formula is taken once, so every `extends` query below runs against the same recorded
  // clauses.
  const cnf f = rig.formula();
  for (const valued_key& k : valid_keys(rig, e, ins)) {
    const uint64_t v = want(k.v);
    const int64_t c = code_of(e, v, out.size());
    // A negative code means the wanted value has no code in `out.size()` entries, which fails the
    // whole check at once.
    ASSERT_GE(c, 0) << where << ": " << v << " does not fit into " << out.size() << " entries";
    std::vector<std::pair<literal, bool>> exact;
    // Entry i takes bit i of the code; a code of 0b101 over three entries asks for out[0] true,
    // out[1] false and out[2] true.
    for (unsigned i = 0; i < out.size(); ++i) exact.push_back({out[i], ((c >> i) & 1) != 0});
    // The full exact code, together with the input key, must extend to a model.
    EXPECT_TRUE(rig.extends(f, k.key, exact)) << where << ": inputs " << k.key << " never give " << v;
    // Each entry that the phase pins may not take the other value.
    for (const auto& [l, bit] : exact) {
      // With BOTH every entry is pinned, with NEG only the entries whose bit is true, and with POS
      // only those whose bit is false; under POS a code of 0b011 in three entries pins only entry
      // 2.
      const bool pinned = bound == BOTH || (bound == NEG ? bit : !bit);
      if (pinned) {
        // Only the single flipped entry is fixed here, so any model at all that gives the pinned
        // entry the other value fails the check.
        EXPECT_FALSE(rig.extends(f, k.key, {{l, !bit}})) << where << ": inputs " << k.key << " value " << v;
      }
    }
  }
}

// A gate literal in a phase: exactly pred (PHASE_BOTH); otherwise it takes pred's value in some
// model and, where it differs from pred, only in the direction the phase leaves open (with
// PHASE_POSITIVE false where pred holds, with PHASE_NEGATIVE true where it fails).
void expect_gate(const number_rig& rig, number_encoding e, literal out, const std::vector<const lit_set*>& ins,
                 const std::function<bool(const values&)>& pred, Gate::PHASE phase, const std::string& where) {
  // `seen` is read per input key as the set of values the gate literal takes across the models
  // with those inputs.
  auto seen = rig.outcomes(std::vector<literal>{out});
  for (const valued_key& k : valid_keys(rig, e, ins)) {
    const bool p = pred(k.v);
    const std::set<uint64_t>& got = seen[k.key];
    // The predicate's own value must be reachable; `count(p)` looks up the bool as 0 or 1.
    EXPECT_TRUE(got.count(p)) << where << ": inputs " << k.key << ", function " << p;
    // `open` marks where the phase lets the literal also take the opposite value: under POS where
    // pred holds (it may be false), under NEG where pred fails (it may be true), and never under
    // BOTH.
    const bool open = phase == POS ? p : phase == NEG ? !p : false;
    // Where the literal is not open, the set must hold pred's value alone.
    EXPECT_TRUE(open || got.size() == 1) << where << ": inputs " << k.key << ", function " << p;
  }
}

// The clauses have a model exactly where pred holds.
void expect_constraint(const number_rig& rig, number_encoding e, const std::vector<const lit_set*>& ins,
                       const std::function<bool(const values&)>& pred, const std::string& where) {
  // The satisfiable keys are computed once; keys with a non-code input are skipped by `valid_keys`
  // and never compared.
  std::set<uint64_t> sat = rig.satisfiable_keys();
  for (const valued_key& k : valid_keys(rig, e, ins))
    EXPECT_EQ(sat.count(k.key) == 1, pred(k.v)) << where << ": inputs " << k.key;
}

// Constants around and far beyond the values of small numbers.
std::vector<uint64_t> constants(number_encoding e, unsigned width) {
  std::vector<uint64_t> k;
  // The binary top is two past the largest value of the width, and the unary top is two past the
  // width; width 3 gives the constants 0 to 9 in binary and 0 to 5 in unary.
  const uint64_t top = e == BINARY ? (uint64_t(1) << width) + 1 : width + 2;
  for (uint64_t v = 0; v <= top; ++v) k.push_back(v);
  // These constants lie far above anything a number of up to four entries can hold; the last one
  // is the largest `uint64_t`.
  k.insert(k.end(), {uint64_t(1) << 32, (uint64_t(1) << 40) | 3, ~uint64_t(0)});
  return k;
}

}  // namespace

TEST(ArithmeticFactory, CurrentStartsBinaryAndSwitches) {
  ASSERT_NE(ArithmeticFactory::get_unary(), ArithmeticFactory::get_binary());
  // Expects binary to be the current factory when this test starts; the test ends by switching
  // back to binary.
  EXPECT_EQ(ArithmeticFactory::current, ArithmeticFactory::get_binary());
  // Only the unary factory reports monotonic counters.
  EXPECT_FALSE(ArithmeticFactory::get_binary()->counters_are_monotonic());
  EXPECT_TRUE(ArithmeticFactory::get_unary()->counters_are_monotonic());
  ArithmeticFactory::switch_to_unary();
  EXPECT_EQ(ArithmeticFactory::current, ArithmeticFactory::get_unary());
  ArithmeticFactory::switch_to_binary();
  EXPECT_EQ(ArithmeticFactory::current, ArithmeticFactory::get_binary());
}

TEST(ArithmeticFactory, ConstantsAndValuesOfAssignments) {
  for (number_encoding e : encodings) {
    const ArithmeticFactory& f = factory_of(e);
    for (uint64_t k : {0, 1, 2, 5, 6, 13}) {
      // The constant number is owned by the caller and freed through the `unique_ptr`.
      std::unique_ptr<lit_set> c(f.to_lit_set(k));
      // Each entry of a constant must be a constant literal, never a fresh variable.
      for (literal l : *c) EXPECT_TRUE(l.is_const());
      number_rig rig;
      // Key 0 is arbitrary, because no entry of the constant depends on an input variable.
      EXPECT_EQ(rig.number(e, *c, 0), int64_t(k)) << encoding_name(e);
      EXPECT_EQ(f.to_number(rig.solver, *c), k) << encoding_name(e);
    }
    // Values read back from a solved sum, for several fixed inputs, on both back ends (the adder
    // cells give the clause-group back end extra clauses).
    for (unsigned kind : {0u, 1u})
      for (uint64_t a = 0; a < 4; ++a)
        for (uint64_t b = 0; b < 4; ++b) {
          // `kind` picks the back end, one rig for each of the two.
          number_rig rig(kind);
          // Three entries leave room for the fixed inputs, which stay below 4.
          lit_set x = rig.input(3), y = rig.input(3), out;
          f.add_Adder(rig.solver, x, y, rig.group, out, BOTH);
          std::unique_ptr<lit_set> ca(f.to_lit_set(a)), cb(f.to_lit_set(b));
          // `add_EQ` pins each free input to its constant, so the solver has a single input
          // assignment to choose from.
          ArithmeticFactory::add_EQ(rig.solver, x, *ca, rig.group);
          ArithmeticFactory::add_EQ(rig.solver, y, *cb, rig.group);
          // Both inputs fit in three entries, so the pinned formula must be satisfiable.
          ASSERT_TRUE(rig.solver.solve(true, true));
          EXPECT_EQ(f.to_number(rig.solver, x), a) << encoding_name(e);
          // The sum reaches at most 3 + 3 = 6 and must be read back exactly.
          EXPECT_EQ(f.to_number(rig.solver, out), a + b) << encoding_name(e);
        }
  }
}

TEST(ArithmeticFactory, ComparisonsWithConstants) {
  for (number_encoding e : encodings) {
    const ArithmeticFactory& f = factory_of(e);
    for (const std::string& pattern : patterns(e, 4)) {
      // The constants depend on the pattern's width, so every pattern is tested around its own
      // largest value.
      std::vector<uint64_t> ks = constants(e, unsigned(pattern.size()));
      for (uint64_t k : ks) {
        const std::string where = std::string(encoding_name(e)) + " " + pattern + " k " + std::to_string(k);
        // A single member-pointer type covers all four constant constraints, so one loop drives
        // them.
        typedef void (ArithmeticFactory::*constraint)(SAT_solver&, const lit_set&, uint64_t, clause_group) const;
        struct row {
          const char* name;
          constraint op;
          std::function<bool(uint64_t)> pred;
        };
        const row rows[] = {{"EQn", &ArithmeticFactory::add_EQn, [k](uint64_t x) { return x == k; }},
                            {"NEn", &ArithmeticFactory::add_NEn, [k](uint64_t x) { return x != k; }},
                            {"GTn", &ArithmeticFactory::add_GTn, [k](uint64_t x) { return x > k; }},
                            {"LEn", &ArithmeticFactory::add_LEn, [k](uint64_t x) { return x <= k; }}};
        for (const row& r : rows) {
          // Each constraint gets a fresh rig, so its clauses are judged alone.
          number_rig rig;
          lit_set x = rig.input(pattern);
          (f.*r.op)(rig.solver, x, k, rig.group);
          expect_constraint(
              rig, e, {&x}, [&](const values& v) { return r.pred(v[0]); }, where + " " + r.name);
        }
        for (Gate::PHASE p : phases) {
          // Both gates are built in one rig, so each is checked while the other's clauses are
          // present.
          number_rig rig;
          lit_set x = rig.input(pattern);
          literal eq = f.add_gate_EQn(rig.solver, x, k, rig.group, p);
          literal le = f.add_gate_LEn(rig.solver, x, k, rig.group, p);
          expect_gate(
              rig, e, eq, {&x}, [k](const values& v) { return v[0] == k; }, p, where + " gate_EQn " + phase_name(p));
          expect_gate(
              rig, e, le, {&x}, [k](const values& v) { return v[0] <= k; }, p, where + " gate_LEn " + phase_name(p));
        }
      }
    }
  }
}

TEST(ArithmeticFactory, ComparisonsOfTwoNumbers) {
  for (number_encoding e : encodings) {
    const ArithmeticFactory& f = factory_of(e);
    // `s` holds only free patterns of widths 0 to 4; `small` holds widths 0 to 2 plus the constant
    // patterns.
    std::vector<std::string> s = patterns(e, 4, false), small = patterns(e, 2);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& a : s)
      for (const std::string& b : s) pairs.push_back({a, b});
    // Pairs of `small` made of two free patterns already appear among the pairs of `s`, so only
    // pairs with at least one constant entry are added.
    for (const std::string& a : small)
      for (const std::string& b : small)
        if (a.find_first_not_of('x') != std::string::npos || b.find_first_not_of('x') != std::string::npos)
          pairs.push_back({a, b});
    for (const auto& [sx, sy] : pairs) {
      const std::string where = std::string(encoding_name(e)) + " (" + sx + ", " + sy + ")";
      {
        number_rig rig;
        lit_set x = rig.input(sx), y = rig.input(sy);
        f.add_LE(rig.solver, x, y, rig.group);
        expect_constraint(
            rig, e, {&x, &y}, [](const values& v) { return v[0] <= v[1]; }, where + " LE");
      }
      {
        number_rig rig;
        lit_set x = rig.input(sx), y = rig.input(sy);
        f.add_LT(rig.solver, x, y, rig.group);
        expect_constraint(
            rig, e, {&x, &y}, [](const values& v) { return v[0] < v[1]; }, where + " LT");
      }
      for (Gate::PHASE p : phases) {
        number_rig rig;
        lit_set x = rig.input(sx), y = rig.input(sy);
        literal lt = f.add_gate_LT(rig.solver, x, y, rig.group, p);
        expect_gate(
            rig, e, lt, {&x, &y}, [](const values& v) { return v[0] < v[1]; }, p, where + " gate_LT " + phase_name(p));
      }
      {
        number_rig rig;
        lit_set x = rig.input(sx), y = rig.input(sy);
        ArithmeticFactory::add_EQ(rig.solver, x, y, rig.group);
        expect_constraint(
            rig, e, {&x, &y}, [](const values& v) { return v[0] == v[1]; }, where + " EQ");
      }
      {
        number_rig rig;
        lit_set x = rig.input(sx), y = rig.input(sy);
        std::unique_ptr<lit_set> m(f.add_max2(rig.solver, x, y, rig.group));
        // The maximum is as wide as the wider input.
        EXPECT_EQ(m->size(), std::max(sx.size(), sy.size())) << where;
        expect_number(
            rig, e, *m, {&x, &y}, [](const values& v) { return std::max(v[0], v[1]); }, BOTH, where + " max2");
      }
    }
  }
}

TEST(ArithmeticFactory, SumsOfTwoNumbers) {
  for (number_encoding e : encodings) {
    const ArithmeticFactory& f = factory_of(e);
    std::vector<std::string> s = patterns(e, 4);
    for (const std::string& sx : s)
      for (const std::string& sy : s) {
        if (sx.size() + sy.size() > 8) continue;
        for (Gate::PHASE p : phases) {
          const std::string where = std::string(encoding_name(e)) + " (" + sx + ", " + sy + ") " + phase_name(p);
          number_rig rig;
          lit_set x = rig.input(sx), y = rig.input(sy), out;
          // `out` is passed in empty and receives the sum's entries.
          f.add_Adder(rig.solver, x, y, rig.group, out, p);
          // The binary adder is fully encoded whatever the phase.
          expect_number(
              rig, e, out, {&x, &y}, [](const values& v) { return v[0] + v[1]; }, e == BINARY ? BOTH : p, where);
        }
      }
  }
}

TEST(ArithmeticFactory, SumsOfManyNumbers) {
  // The lists include the empty list, an empty number among others, and a unary pattern with
  // constant entries.
  const std::vector<std::vector<std::string>> lists = {
      {}, {"xx"}, {"x", "x", "x"}, {"xx", "x", "xxx"}, {"xxx", "", "xx"}, {"x", "xx", "x", "xx"}, {"1x", "x0", "x"}};
  for (number_encoding e : encodings) {
    const ArithmeticFactory& f = factory_of(e);
    for (const auto& list : lists)
      for (Gate::PHASE p : phases) {
        std::string where = std::string(encoding_name(e)) + " " + phase_name(p) + " sum of";
        number_rig rig;
        std::vector<lit_set> numbers;
        // Pointers into `numbers` are taken only in the second loop below, after every element is
        // in place, so no later growth moves them.
        numbers.reserve(list.size());
        dyn_arr<lit_set*> ptrs;
        std::vector<const lit_set*> ins;
        for (const std::string& pattern : list) {
          numbers.push_back(rig.input(pattern));
          where += " " + pattern;
        }
        for (lit_set& x : numbers) {
          ptrs.append(&x);
          ins.push_back(&x);
        }
        lit_set out;
        out.append(literal::LITERAL_TRUE);  // emptied by the sum
        f.add_Sum(rig.solver, ptrs, rig.group, out, p);
        expect_number(
            rig, e, out, ins,
            [](const values& v) {
              uint64_t s = 0;
              for (uint64_t x : v) s += x;
              return s;
            },
            e == BINARY ? BOTH : p, where);
      }
  }
}

TEST(ArithmeticFactory, ConstantMultiplesAndLinearForms) {
  for (number_encoding e : encodings) {
    const ArithmeticFactory& f = factory_of(e);
    for (const std::string& pattern : patterns(e, 4))
      for (uint64_t k : {0, 1, 2, 3, 5, 6}) {
        number_rig rig;
        lit_set x = rig.input(pattern), out;
        // The constants include 0 and 1, so the cases of a vanishing product and an unchanged
        // number are checked.
        f.add_ConstMult(rig.solver, k, x, rig.group, out);
        expect_number(
            rig, e, out, {&x}, [k](const values& v) { return k * v[0]; }, BOTH,
            std::string(encoding_name(e)) + " " + std::to_string(k) + " * " + pattern);
      }
    struct form {
      std::vector<uint64_t> coefficients;
      std::vector<std::string> numbers;
    };
    // The forms cover a zero coefficient, a single term, a constant pattern and the empty form,
    // whose value is 0.
    const form forms[] = {{{2, 3}, {"xxx", "xx"}},       {{0, 1}, {"xx", "xx"}}, {{5}, {"xx"}},
                          {{1, 1, 1}, {"x", "xx", "x"}}, {{3, 6}, {"x1", "xx"}}, {{}, {}}};
    for (const form& fm : forms)
      for (Gate::PHASE p : phases) {
        number_rig rig;
        std::vector<lit_set> numbers;
        numbers.reserve(fm.numbers.size());
        dyn_arr<lit_set*> ptrs;
        dyn_arr<uint64_t> coefficients;
        std::vector<const lit_set*> ins;
        std::string where = std::string(encoding_name(e)) + " " + phase_name(p) + " linear";
        // Coefficients and numbers are indexed together, so each form needs a coefficient for
        // every number.
        for (unsigned i = 0; i < fm.numbers.size(); ++i) {
          numbers.push_back(rig.input(fm.numbers[i]));
          coefficients.append(fm.coefficients[i]);
          where += " " + std::to_string(fm.coefficients[i]) + "*" + fm.numbers[i];
        }
        for (lit_set& x : numbers) {
          ptrs.append(&x);
          ins.push_back(&x);
        }
        lit_set out;
        f.add_Linear(rig.solver, coefficients, ptrs, rig.group, out, p);
        expect_number(
            rig, e, out, ins,
            [&](const values& v) {
              uint64_t s = 0;
              // `v` follows the order of `ins`, which matches the form's order of terms.
              for (unsigned i = 0; i < v.size(); ++i) s += fm.coefficients[i] * v[i];
              return s;
            },
            e == BINARY ? BOTH : p, where);
      }
  }
}

TEST(ArithmeticFactory, PowersOfTwo) {
  for (number_encoding e : encodings) {
    const ArithmeticFactory& f = factory_of(e);
    for (uint32_t a = 0; a <= 5; ++a)
      for (unsigned w = 0; w <= 4; ++w) {
        // The binary decoder reads the significant bits of a and expects x <= a.
        unsigned m = 0;
        while ((a >> m) != 0) ++m;
        // `m` is the number of significant bits of a (5 = 101 gives 3; 0 gives 0); binary widths
        // below it are skipped, so a = 5 runs only widths 3 and 4.
        if (e == BINARY && w < m) continue;
        number_rig rig;
        lit_set x = rig.input(w), out;
        f.add_2pwr(rig.solver, x, a, rig.group, out);
        const std::string where =
            std::string(encoding_name(e)) + " 2^x, a " + std::to_string(a) + ", width " + std::to_string(w);
        if (e == BINARY) {
          // One entry for each bit position up to 2^a, so every power up to 2^a fits into the
          // output.
          EXPECT_EQ(out.size(), a + 1) << where;
          auto seen = rig.outcomes(out);
          for (uint64_t key = 0; key < rig.keys(); ++key) {
            const uint64_t v = uint64_t(rig.number(e, x, key));
            // A key at or above 2^m sets a bit that the decoder does not read; with a = 5, keys 8
            // to 15 of a four-bit input are skipped, while 6 and 7 are still checked and must give
            // 0.
            if (key >> m) {  // bits beyond the significant ones are not read
              continue;
            }
            // The single outcome is 2^v while v is at most a, and otherwise 0.
            EXPECT_EQ(seen[key], std::set<uint64_t>{v <= a ? uint64_t(1) << v : 0}) << where << ": x " << v;
          }
        } else {
          // The unary output saturates at 2^a; with a = 2 and v = 4 it must be 4.
          expect_number(
              rig, e, out, {&x}, [a](const values& v) { return uint64_t(1) << std::min<uint64_t>(v[0], a); }, BOTH,
              where);
        }
      }
  }
}

TEST(ArithmeticFactory, CountersExactInBothPhasesAndBoundsInOne) {
  // Multisets of literals over up to six variables: repeats, complements and constants.
  const std::vector<std::string> sets = {"",     "a",      "ab",     "abc",    "aab",     "aA",      "aAb",
                                         "abcT", "FabT",   "aaaB",   "AbcAb",  "abcab",   "TTaF",    "aAbBc",
                                         "ccc",  "abcABC", "abcdef", "abcdeF", "aBcdefA", "TabcdefF"};
  for (number_encoding e : encodings) {
    const ArithmeticFactory& f = factory_of(e);
    for (const std::string& s : sets)
      for (Gate::PHASE p : phases) {
        number_rig rig;
        // Six input variables are created whatever the multiset; letters 'a' to 'f' pick them, an
        // upper-case letter picks the complement, and 'T' and 'F' pick the constants.
        lit_set vars = rig.input(6), set;
        for (char c : s) {
          if (c == 'T' || c == 'F')
            set.append(c == 'T' ? literal::LITERAL_TRUE : literal::LITERAL_FALSE);
          else
            set.append(std::islower(c) ? vars[c - 'a'] : ~vars[c - 'A']);
        }
        // Each literal counts as a number of one entry; the count is their sum.
        std::vector<lit_set> singles;
        singles.reserve(set.size());
        std::vector<const lit_set*> ins;
        for (literal l : set) singles.push_back(lit_set(&l, 1));
        // Pointers to the singles are taken only once `singles` is full, so growth cannot move
        // them.
        for (const lit_set& one : singles) ins.push_back(&one);
        // `add_Counter` rewrites `set` in place to hold the count's code, which `expect_number`
        // then reads as the output.
        f.add_Counter(rig.solver, set, rig.group, p);
        // A repeated literal counts once per occurrence, and a literal with its complement adds
        // exactly 1, so "aA" must always count 1.
        expect_number(
            rig, e, set, ins,
            [](const values& v) {
              uint64_t n = 0;
              for (uint64_t x : v) n += x;
              return n;
            },
            e == BINARY ? BOTH : p, std::string(encoding_name(e)) + " " + phase_name(p) + " count " + s);
      }
  }
}
