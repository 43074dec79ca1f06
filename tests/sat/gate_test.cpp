/*
 * Checks Gate::normalise against the oracle in gate_oracle.h. check_normalise fills a gate,
 * normalises it, and demands four things: a canonical shape, the same function up to the returned
 * flag, a second normalise that changes nothing, and agreement with the matching builder. The
 * first two tests feed it every kind and arity over a small literal pool and then random long
 * lists. check_forms instead compares each normalised gate with an exact type word, inputs and
 * flag from a table. Type words outside the handled set must come back untouched, and a last test
 * covers list ownership under moves and under a builder.
 */
#include "sat/gate.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gate_oracle.h"

using namespace gate_oracle;
typedef Gate G;

namespace {

// Positive literals of variables 0 to 4, and on the next line their complements.
const literal a = pos(0), b = pos(1), c = pos(2), d = pos(3), e = pos(4);
const literal na = neg(0), nb = neg(1), nc = neg(2), nd = neg(3), ne = neg(4);

// code is the arity code written into the type word and count is the number of inputs generated;
// the two differ only for list words.
struct shape {
  G::TGateType kind;
  unsigned code;   // arity code
  unsigned count;  // inputs
};

// Every kind with every arity it takes; lists of every short length.
std::vector<shape> all_shapes(unsigned longest_list) {
  // Fixed-shape kinds appear only at their own arity. The four variadic kinds get every inline
  // code from 0 to 4, the degenerate 0 and 1 included, and lists of 0 up to longest_list inputs.
  // With longest_list 5 that makes 8 + 4 × (5 + 6) = 52 shapes.
  std::vector<shape> s = {{G::GATE_CONST, 0, 0}, {G::GATE_BUFFER, 1, 1}, {G::GATE_MAJ, 3, 3},
                          {G::GATE_OR_XOR, 3, 3}, {G::GATE_ITE, 3, 3},   {G::GATE_MAJ_NEG, 3, 3},
                          {G::GATE_AND_EQ, 3, 3}, {G::GATE_IMP_XOR, 4, 4}};
  for (G::TGateType k : {G::GATE_XOR, G::GATE_AND, G::GATE_OR, G::GATE_SAME}) {
    for (unsigned n = 0; n <= 4; ++n) s.push_back({k, n, n});
    for (unsigned n = 0; n <= longest_list; ++n) s.push_back({k, G::ARITY_LIST, n});
  }
  return s;
}

// Holds the list pointer as well as the type and inputs, so equality also demands that a second
// normalise keeps the same storage.
struct snapshot {
  unsigned type;
  std::vector<literal> in;
  const literal* list;
  bool operator==(const snapshot&) const = default;
};
snapshot snap(const Gate& g) { return {g.type, inputs_of(g), g.list}; }

// The builder that stands for a type word with inline inputs, when there is one.
bool build(Gate& g, unsigned type, const std::vector<literal>& x, bool& built) {
  // built tells the caller whether a builder exists for the word, and the return value is that
  // builder's flag. Only inline words are mapped. x must hold as many inputs as the word's arity,
  // which check_normalise guarantees because its inputs come from the shape's count.
  built = true;
  switch (type) {
    case 34: return g.or2(x[0], x[1]);
    case 35: return g.or3(x[0], x[1], x[2]);
    case 36: return g.or4(x[0], x[1], x[2], x[3]);
    case 18: return g.xor2(x[0], x[1]);
    case 19: return g.xor3(x[0], x[1], x[2]);
    case 20: return g.xor4(x[0], x[1], x[2], x[3]);
    case 43: return g.same3(x[0], x[1], x[2]);
    case 44: return g.same4(x[0], x[1], x[2], x[3]);
    case 59: return g.or_xor(x[0], x[1], x[2]);
  }
  built = false;
  return false;
}

// Normalises a gate of the type word over the inputs and checks it against the oracle: the
// canonical shape, the same function (through the flag) over all assignments of nvars variables,
// a second normalisation that changes nothing, a long list that keeps its block, and the builder
// of the same function giving the same result.
void check_normalise(unsigned type, const std::vector<literal>& in, unsigned nvars) {
  // The trace names the original gate, so any failure below shows which inputs produced it.
  SCOPED_TRACE(describe(type, in));
  Gate g;
  fill(g, type, in);
  // Taken before normalise so that a gate which stays a list can be checked for folding in place.
  const literal* block = g.list;
  bool flag = g.normalise();
  ASSERT_TRUE(canonical(g));
  // The flag says the normalised gate is the complement of the original, so for every assignment
  // of the nvars variables the new value XOR the flag must equal the old one. For example, an AND
  // of a and b becomes the OR of na and nb with flag true.
  for (unsigned long s = 0; s < (1ul << nvars); ++s)
    ASSERT_EQ(eval(g, s) != flag, eval(type, in, s)) << "assignment " << s << " gives " << describe(g);
  if (g.arity_code() == G::ARITY_LIST) {
    EXPECT_EQ(g.list, block);
  }
  snapshot once = snap(g);
  // A canonical gate must normalise to itself with flag false, list pointer included.
  EXPECT_FALSE(g.normalise());
  EXPECT_TRUE(once == snap(g)) << describe(g);

  Gate h;
  bool built;
  bool hflag = build(h, type, in, built);
  // When a builder exists for the word, building from the same inputs must reach the same
  // canonical gate and flag as filling and then normalising.
  if (built) {
    EXPECT_EQ(hflag, flag);
    EXPECT_EQ(h.type, g.type);
    EXPECT_EQ(inputs_of(h), inputs_of(g));
  }
}

// A gate of a type word over inputs and the canonical form normalise makes of it.
struct form_row {
  unsigned type;
  std::vector<literal> in;
  unsigned result_type;
  std::vector<literal> result;
  // True when normalise reports that the result is the complement of the input gate.
  bool flag;
};

// Also checks that a list which stays a list keeps its block and that any other result has
// none.
template <size_t N>
void check_forms(const form_row (&rows)[N]) {
  for (const form_row& r : rows) {
    Gate g;
    fill(g, r.type, r.in);
    SCOPED_TRACE(describe(r.type, r.in));
    const literal* block = g.list;
    EXPECT_EQ(g.normalise(), r.flag);
    EXPECT_EQ(g.type, r.result_type);
    EXPECT_EQ(inputs_of(g), r.result);
    if (g.arity_code() == G::ARITY_LIST) {
      EXPECT_EQ(g.list, block);
    } else {
      // Any result that is no longer a list must hold no list pointer, so a list that folded to an
      // inline form has cleared it.
      EXPECT_EQ(g.list, nullptr);
    }
  }
}

}  // namespace

TEST(GateNormalise, EveryKindAndArityOverTwoVariablesAndConstants) {
  // Variables 0 to 2 in both signs plus the two constants; the 3 passed as nvars below then covers
  // every assignment of those variables.
  const std::vector<literal> pool = {a, na, b, nb, c, T, F};
  for (const shape& sh : all_shapes(5)) {
    // digit is an odometer over pool indices in base 7, least significant first, so every sequence
    // of count pool entries is visited once, for example 7^5 = 16807 for five-input lists. With
    // count 0 the empty input list runs once and the loop stops.
    std::vector<unsigned> digit(sh.count, 0);
    for (;;) {
      std::vector<literal> in;
      for (unsigned i : digit) in.push_back(pool[i]);
      check_normalise(G::type_word(sh.kind, sh.code), in, 3);
      // An ASSERT failing inside check_normalise only leaves that helper, so the test stops here
      // instead of running on.
      if (HasFatalFailure()) return;
      unsigned i = 0;
      while (i < sh.count && ++digit[i] == pool.size()) digit[i++] = 0;
      if (i == sh.count) break;
    }
  }
}

TEST(GateNormalise, LongListsOverSixVariables) {
  // A fixed seed makes the random lists the same on every run.
  std::mt19937 rng(16);
  std::vector<literal> pool = {T, F};
  for (unsigned v = 0; v < 6; ++v) {
    pool.push_back(pos(v));
    pool.push_back(neg(v));
  }
  for (G::TGateType k : {G::GATE_XOR, G::GATE_AND, G::GATE_OR, G::GATE_SAME})
    for (unsigned round = 0; round < 1500; ++round) {
      // Five to ten inputs, the sizes at which a list stays canonical when nothing folds.
      unsigned n = 5 + rng() % 6;
      std::vector<literal> in;
      for (unsigned i = 0; i < n; ++i) {
        // Constants and repeats rarely, so that many lists stay long.
        unsigned r = rng() % 40;
        // An r below 2, one draw in twenty, picks T or F; otherwise one of the twelve literals of
        // variables 0 to 5 is taken.
        in.push_back(r < 2 ? pool[r] : pool[2 + rng() % 12]);
      }
      // Six variables give 64 assignments per gate.
      check_normalise(G::type_word(k, G::ARITY_LIST), in, 6);
      if (HasFatalFailure()) return;
    }
}

TEST(GateNormalise, UnlistedTypeWordsAreLeftAlone) {
  // Type words that normalise handles; every other word below 128 must come back with flag false
  // and unchanged.
  const std::vector<unsigned> listed = {0,  9,  16, 17, 18, 19, 20, 23, 24, 25, 26, 27, 28, 31, 32, 33,
                                        34, 35, 36, 39, 40, 41, 42, 43, 44, 47, 51, 59, 67, 75, 83, 92};
  for (unsigned type = 0; type < 128; ++type) {
    // List words are skipped because inputs_of would treat in1 as a count and read the list
    // pointer rather than the four inline inputs given here.
    if (std::find(listed.begin(), listed.end(), type) != listed.end() || (type & 7) == 7) continue;
    Gate g(type, nb, a, T, c);
    EXPECT_FALSE(g.normalise()) << type;
    EXPECT_EQ(g.type, type);
    // A fresh gate of the same word serves as the reference, so the inputs must match whatever the
    // constructor stores.
    EXPECT_EQ(inputs_of(g), inputs_of(Gate(type, nb, a, T, c)));
  }
}

// The folding identities of the fixed-shape kinds, each with the canonical result it gives.
TEST(GateNormalise, FoldingIdentities) {
  // Each row gives the input gate, then the expected type word, inputs and flag after normalise.
  // For example, MAJ(a, F, c) is a & c, the complement of na | nc, so it becomes an OR of na and
  // nc with flag true. ITE over {a, b, nb} is a ? nb : b, which is a XOR b.
  const form_row rows[] = {
      // majority
      {51, {T, b, c}, 34, {b, c}, false},
      {51, {a, F, c}, 34, {na, nc}, true},
      {51, {F, b, c}, 34, {nb, nc}, true},
      {51, {a, b, a}, 9, {a}, false},
      {51, {a, na, c}, 9, {c}, false},
      {51, {na, nb, c}, 51, {a, b, nc}, true},
      {51, {c, nb, a}, 51, {a, nb, c}, false},
      // (a | b) ^ c
      {59, {T, b, c}, 9, {c}, true},
      {59, {a, na, nc}, 9, {c}, false},
      {59, {F, b, c}, 18, {b, c}, false},
      {59, {a, a, c}, 18, {a, c}, false},
      {59, {a, F, nc}, 18, {a, c}, true},
      {59, {a, b, T}, 34, {a, b}, true},
      {59, {a, b, F}, 34, {a, b}, false},
      {59, {a, b, a}, 34, {a, nb}, true},
      {59, {a, b, na}, 34, {a, nb}, false},
      {59, {a, b, b}, 34, {na, b}, true},
      {59, {a, b, nb}, 34, {na, b}, false},
      {59, {b, a, nc}, 59, {a, b, c}, true},
      // s ? t : e
      {67, {F, b, c}, 9, {b}, false},
      {67, {T, b, nc}, 9, {c}, true},
      {67, {a, F, c}, 34, {na, nc}, true},
      {67, {a, a, c}, 34, {na, nc}, true},
      {67, {a, T, c}, 34, {na, c}, false},
      {67, {a, na, c}, 34, {na, c}, false},
      {67, {a, b, F}, 34, {a, nb}, true},
      {67, {a, b, na}, 34, {a, nb}, true},
      {67, {a, b, T}, 34, {a, b}, false},
      {67, {a, b, a}, 34, {a, b}, false},
      {67, {a, nb, nb}, 9, {b}, true},
      {67, {a, b, nb}, 18, {a, b}, false},
      {67, {na, nb, nc}, 67, {a, c, b}, true},
      // majority of a, ~s, c
      {75, {a, F, c}, 34, {a, c}, false},
      {75, {a, T, c}, 34, {na, nc}, true},
      {75, {a, b, F}, 34, {na, b}, true},
      {75, {a, b, T}, 34, {a, nb}, false},
      {75, {F, b, c}, 34, {b, nc}, true},
      {75, {T, b, c}, 34, {nb, c}, false},
      {75, {a, a, c}, 9, {c}, false},
      {75, {a, na, c}, 9, {a}, false},
      {75, {a, b, a}, 9, {a}, false},
      {75, {a, b, na}, 9, {b}, true},
      {75, {a, b, b}, 9, {a}, false},
      {75, {a, b, nb}, 9, {b}, true},
      {75, {a, c, b}, 75, {a, nb, nc}, false},
      {75, {c, a, b}, 75, {c, a, b}, false},
      // a & (b == c)
      {83, {F, b, c}, 0, {}, false},
      {83, {a, b, nb}, 0, {}, false},
      {83, {T, b, c}, 18, {b, c}, true},
      {83, {a, b, b}, 9, {a}, false},
      {83, {a, T, c}, 34, {na, nc}, true},
      {83, {a, F, c}, 34, {na, c}, true},
      {83, {a, b, T}, 34, {na, nb}, true},
      {83, {a, b, F}, 34, {na, b}, true},
      {83, {a, a, c}, 34, {na, nc}, true},
      {83, {a, b, a}, 34, {na, nb}, true},
      {83, {a, na, c}, 34, {na, c}, true},
      {83, {a, b, na}, 34, {na, b}, true},
      {83, {na, nb, nc}, 83, {na, b, c}, false},
      {83, {a, c, b}, 83, {a, b, c}, false},
      // (~a | b) ^ c ^ d
      {92, {T, b, c, d}, 19, {b, c, d}, false},
      {92, {F, b, c, d}, 18, {c, d}, true},
      {92, {a, T, c, d}, 18, {c, d}, true},
      {92, {a, a, c, d}, 18, {c, d}, true},
      {92, {a, F, c, d}, 19, {a, c, d}, true},
      {92, {a, na, c, d}, 19, {a, c, d}, true},
      {92, {a, b, T, d}, 59, {na, b, d}, true},
      {92, {a, b, F, d}, 59, {na, b, d}, false},
      {92, {a, b, c, T}, 59, {na, b, c}, true},
      {92, {a, b, c, F}, 59, {na, b, c}, false},
      {92, {a, b, a, d}, 59, {na, nb, d}, false},
      {92, {a, b, na, d}, 59, {na, nb, d}, true},
      {92, {a, b, c, a}, 59, {na, nb, c}, false},
      {92, {a, b, c, na}, 59, {na, nb, c}, true},
      {92, {a, b, b, d}, 59, {a, b, d}, true},
      {92, {a, b, nb, d}, 59, {a, b, d}, false},
      {92, {a, b, c, b}, 59, {a, b, c}, true},
      {92, {a, b, c, nb}, 59, {a, b, c}, false},
      {92, {a, b, c, c}, 34, {na, b}, false},
      {92, {a, b, c, nc}, 34, {na, b}, true},
      {92, {b, a, nd, c}, 92, {b, a, c, d}, true},
  };
  check_forms(rows);
}

TEST(GateNormalise, ListsFoldInTheirOwnStorage) {
  // A list that folds below five inputs leaves the list form, so check_forms then expects no list
  // pointer. An AND of five inputs becomes an OR of their complements with flag true and keeps its
  // block, and the empty OR list is constant false.
  const form_row rows[] = {
      {23, {na, b, b}, 9, {a}, true},
      {23, {na, b, c, T}, 19, {a, b, c}, false},
      {23, {a, b, c, d, ne}, 23, {a, b, c, d, e}, true},
      {23, {b, F, b}, 0, {}, false},
      {39, {}, 0, {}, false},
      {39, {d, c, b, a, e, F}, 39, {a, b, c, d, e}, false},
      {39, {a, b, na, c, d}, 0, {}, true},
      {39, {F, nc, F}, 9, {c}, true},
      {31, {a, b, c, d, e}, 39, {na, nb, nc, nd, ne}, true},
      {31, {a, F, c, d, e}, 0, {}, false},
      {47, {a, b, T, c, d}, 36, {na, nb, nc, nd}, true},
      {47, {a, b, F, c, d}, 36, {a, b, c, d}, true},
      {47, {a, F}, 9, {a}, true},
      {47, {T, T}, 0, {}, true},
      {47, {T, F, a}, 0, {}, false},
      {47, {e, nd, c, b, a, a}, 47, {a, b, c, nd, e}, false},
      {47, {ne, d, nc, nb, na}, 47, {a, b, c, nd, e}, false},
      {47, {a, b, c, na, d}, 0, {}, false},
      {47, {b, a, b}, 18, {a, b}, true},
  };
  check_forms(rows);
}

TEST(GateNormalise, InlineEdgeCases) {
  // Inline words with degenerate arities. SAME over zero or one inputs is always true, so it
  // becomes the constant with flag true, and a two-input SAME of a and nb is a XOR b with flag
  // false.
  const form_row rows[] = {
      {26, {a, b}, 34, {na, nb}, true},
      {42, {a, nb}, 18, {a, b}, false},
      {43, {na, b, c}, 43, {a, nb, nc}, false},
      {43, {a, a, a}, 0, {}, true},
      {44, {c, T, a, T}, 34, {na, nc}, true},
      {44, {c, F, a, nb}, 35, {a, nb, c}, true},
      {9, {nc}, 9, {c}, true},
      {25, {T}, 0, {}, true},
      {40, {}, 0, {}, true},
      {41, {nc}, 0, {}, true},
      {20, {a, nb, a, T}, 9, {b}, false},
      {35, {c, T, a}, 0, {}, true},
      {36, {c, nb, c, F}, 34, {nb, c}, false},
  };
  check_forms(rows);
}

TEST(Gate, MovingHandsOverTheList) {
  // With six inputs the gate holds a list block, which the moves must hand over without copying
  // it.
  const literal x[6] = {a, b, c, d, e, na};
  Gate g;
  g.set_inputs(G::GATE_OR, x, 6);
  const literal* block = g.list;
  Gate h(std::move(g));
  // The moved-from gate is left as an empty constant with no list, so it no longer refers to the
  // block.
  EXPECT_EQ(g.type, 0u);
  EXPECT_EQ(g.list, nullptr);
  EXPECT_EQ(h.list, block);
  EXPECT_EQ(h.input_count(), 6u);
  EXPECT_EQ(h.input(5), na);
  // k gets a list of its own, so the move assignment below replaces a gate that already owns
  // storage.
  Gate k;
  k.set_inputs(G::GATE_XOR, x, 5);
  k = std::move(h);  // k's own list is freed
  EXPECT_EQ(k.list, block);
  // A builder over a list gate frees the list.
  k.or2(a, b);
  EXPECT_EQ(k.list, nullptr);
}
