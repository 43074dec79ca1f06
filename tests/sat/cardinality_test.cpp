// Cardinality constraints: the clauses of card1 for its folding cases and its two encodings, and
// card1 and add_Counter_LEn in both factories against brute force on random multisets of
// literals with constants, repeats and complements.
#include "sat/cardinality.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "number_oracle.h"
#include "sat/arithmetic_factory.h"
#include "sat/boolean_circuit.h"
#include "support/sat_names.h"

namespace {

typedef std::multiset<std::vector<literal>> clauses;

// A set from letters: a, b, ... the rig's input literals, A, B, ... their complements, T and F.
lit_set letters(const lit_set& vars, const std::string& s) {
  lit_set set;
  for (char c : s) {
    if (c == 'T' || c == 'F')
      set.append(c == 'T' ? T : F);
    else
      set.append(islower(c) ? vars[c - 'a'] : ~vars[c - 'A']);
  }
  return set;
}

clauses clauses_of(const lit_set& vars, std::initializer_list<const char*> cs) {
  clauses out;
  for (const char* c : cs) {
    lit_set l = letters(vars, c);
    std::vector<literal> v(l.begin(), l.end());
    std::sort(v.begin(), v.end());
    out.insert(v);
  }
  return out;
}

// How many literals of the set are true under the key (repeats count each time).
unsigned count_true(const number_rig& rig, const lit_set& set, uint64_t key) {
  unsigned n = 0;
  for (literal l : set) n += rig.value(l, key);
  return n;
}

}  // namespace

TEST(Card1, FoldingCasesAndThePairwiseEncoding) {
  struct row {
    const char* set;
    std::initializer_list<const char*> clauses;
  };
  const row rows[] = {
      {"", {}},
      {"a", {}},
      {"ab", {"AB"}},
      {"ba", {"AB"}},
      {"Tab", {"A", "B"}},
      {"TTa", {""}},
      {"Fab", {"AB"}},
      {"Taa", {"A"}},
      {"aab", {"A"}},
      {"aAb", {"B"}},
      {"aaAb", {"A", "B"}},
      {"aAAb", {"a", "B"}},
      {"aaAA", {""}},
      {"aABb", {""}},
      {"ABc", {"ab", "aC", "bC"}},
      {"TF", {}},
      {"abcd", {"AB", "AC", "AD", "BC", "BD", "CD"}},
  };
  for (const row& r : rows) {
    number_rig rig;
    lit_set vars = rig.input(4), set = letters(vars, r.set);
    card1(rig.solver, set, rig.group);
    EXPECT_EQ(rig.clause_set(), clauses_of(vars, r.clauses)) << r.set;
    EXPECT_TRUE(rig.rec.created.empty()) << r.set;
  }
}

TEST(Card1, PairwiseUpToSixLadderFromSeven) {
  for (unsigned n = 2; n <= 9; ++n) {
    number_rig rig;
    lit_set set = rig.input(n);
    card1(rig.solver, set, rig.group);
    EXPECT_EQ(rig.rec.clauses.size(), n <= 6 ? n * (n - 1) / 2 : 3 * n - 4) << n;
    EXPECT_EQ(rig.rec.created.size(), n <= 6 ? 0 : n - 1) << n;
    for (variable v : rig.rec.created) EXPECT_TRUE(rig.rec.no_branch.at(v)) << "ladder variables are not branched on";
  }
}

TEST(Card1, CircuitPrimaryOutputsGetEveryClauseVariable) {
  number_rig rig;
  rig.solver.circuit = std::make_unique<BooleanCircuit>();
  lit_set set = rig.input(7), copy = set;
  card1(rig.solver, set, rig.group);
  const BooleanCircuit& c = *circuit_of(rig.solver);
  for (literal l : copy) EXPECT_TRUE(c.is_primary_output(l.var()));
  ASSERT_EQ(rig.rec.created.size(), 6u);
  for (variable v : rig.rec.created) EXPECT_TRUE(c.is_primary_output(v));
}

TEST(CounterLEn, FoldingCases) {
  struct row {
    const char* set;
    unsigned k;
    std::initializer_list<const char*> clauses;
  };
  const row rows[] = {
      {"abc", 2, {"ABC"}},   {"aAb", 2, {}},     {"abc", 3, {}},    {"abc", 7, {}}, {"abc", 0, {"A", "B", "C"}},
      {"aTF", 0, {"A", ""}}, {"Tab", 2, {"AB"}}, {"ab", 1, {"AB"}}, {"", 0, {}},
  };
  for (number_encoding e : {BINARY, UNARY})
    for (const row& r : rows) {
      number_rig rig;
      lit_set vars = rig.input(3), set = letters(vars, r.set);
      factory_of(e).add_Counter_LEn(rig.solver, set, r.k, rig.group);
      EXPECT_EQ(rig.clause_set(), clauses_of(vars, r.clauses)) << encoding_name(e) << " " << r.set << " k " << r.k;
    }
}

TEST(CounterLEn, RandomMultisetsAgainstBruteForce) {
  std::mt19937 rng(11);
  for (unsigned round = 0; round < 240; ++round) {
    // Mostly few variables, so that repeats and complements are frequent; every fourth round
    // seven or eight distinct literals (and maybe a FALSE), so that card1 builds its ladder.
    // At most one over two variables meets every folding case of card1 often.
    const bool ladder = round % 4 == 1, dense = round % 4 == 3;
    const unsigned vars = ladder ? 8 : dense ? 2 : 2 + rng() % 3;
    const unsigned n = ladder ? 7 + rng() % 2 : dense ? 2 + rng() % 4 : rng() % 9;
    number_rig rig;
    lit_set v = rig.input(vars), set;
    for (unsigned i = 0; i < n; ++i) {
      if (ladder) {
        set.append(rng() % 2 ? ~v[i] : v[i]);
        continue;
      }
      const unsigned r = rng() % (2 * vars + 2);
      set.append(r == 2 * vars ? T : r == 2 * vars + 1 ? F : (r & 1 ? ~v[r / 2] : v[r / 2]));
    }
    if (ladder && rng() % 2) set.append(F);
    const lit_set original = set;
    const unsigned k = round % 2 ? 1 : rng() % (n + 2);
    const number_encoding e = (round / 2) % 2 ? UNARY : BINARY;
    std::string where = std::string(encoding_name(e)) + " k " + std::to_string(k) + " of " + original.to_str();
    if (round % 8 == 1 || round % 8 == 3) {  // k is 1 there
      card1(rig.solver, set, rig.group);
      where = "card1 of " + original.to_str();
    } else {
      factory_of(e).add_Counter_LEn(rig.solver, set, k, rig.group);
    }
    const std::set<uint64_t> sat = rig.satisfiable_keys();
    for (uint64_t key = 0; key < rig.keys(); ++key)
      EXPECT_EQ(sat.count(key) == 1, count_true(rig, original, key) <= k) << where << ": inputs " << key;
  }
}
