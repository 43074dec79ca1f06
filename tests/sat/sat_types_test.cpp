/*
 * Checks the literal encoding, with the variable shifted left by one plus a sign bit and the
 * constants at the top of the unsigned range. It also checks how lit_set normalises and prints
 * clauses, that its constructors copy, and that it refuses uninitialised literals. Last come the
 * time accumulator's carry and borrow and its adds from many threads. The refusal test runs in a
 * child process and checks that process's exit status and stderr.
 */
#include "sat/sat_types.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/error.h"
#include "sat/time_accumulator.h"
#include "support/proc.h"
#include "support/sat_names.h"

namespace {

// Copies a lit_set's literals out as raw unsigned values, so EXPECT_EQ can compare them with plain
// vectors.
std::vector<uint32_t> contents(const lit_set& s) { return std::vector<uint32_t>(s.begin(), s.end()); }

}  // namespace

TEST(Literal, EncodingAndConstants) {
  EXPECT_EQ(uint32_t(variable::VARIABLE_UNINITIALIZED), 0x7FFFFFFFu);
  EXPECT_EQ(uint32_t(variable::VARIABLE_CONST), 0x7FFFFFFEu);
  EXPECT_EQ(uint32_t(U), uint32_t(-2));
  EXPECT_EQ(uint32_t(T), uint32_t(-3));
  EXPECT_EQ(uint32_t(F), uint32_t(-4));
  EXPECT_EQ(int32_t(clause_group::CLAUSE_GROUP_UNINITIALIZED), -1);
  EXPECT_EQ(int32_t(clause_group::CLAUSE_GROUP_PERSISTENT), -2);

  EXPECT_EQ(~T, F);
  EXPECT_EQ(~F, T);
  EXPECT_EQ(T.var(), variable::VARIABLE_CONST);
  EXPECT_EQ(F.var(), variable::VARIABLE_CONST);
  EXPECT_TRUE(T.is_const() && F.is_const());
  EXPECT_FALSE(U.is_const() || literal(0).is_const() || (~U).is_const());

  literal p = positive_literal(5), n = negative_literal(5);
  // positive_literal(5) encodes as 5 * 2 = 10 and the negative literal as 11, so ~ flips bit 0 and
  // var() drops it.
  EXPECT_EQ(uint32_t(p), 10u);
  EXPECT_EQ(uint32_t(n), 11u);
  EXPECT_EQ(~p, n);
  EXPECT_EQ(n.var(), variable(5));
  EXPECT_TRUE(n.sign());
  EXPECT_FALSE(p.sign());
  // Literals order by raw unsigned value: F (-4) < T (-3) < U (-2), and 0xFFFFFFFB (-5) sorts just
  // below F.
  EXPECT_TRUE(F < T && T < U && literal(0xFFFFFFFBu) < F);
}

TEST(LitSet, NormalizeClause) {
  const uint32_t x = 4, y = 6;  // variables 2 and 3, positive
  // FALSE and repeats are dropped, and the rest comes out sorted by raw value, so {9, 3, 7, 3, F}
  // gives {3, 7, 9}; TRUE, or a literal beside its complement, reports a tautology and empties the
  // set.
  struct row {
    std::vector<uint32_t> in;
    bool tautology;
    std::vector<uint32_t> out;
  } rows[] = {
      {{}, false, {}},
      {{F}, false, {}},
      {{T}, true, {}},
      {{x, x ^ 1, y}, true, {}},
      {{y, x, x, F}, false, {x, y}},
      {{x}, false, {x}},
      {{F, F, x}, false, {x}},
      {{y, T, x}, true, {}},
      {{y ^ 1, x, y ^ 1, 1, 0}, true, {}},
      {{9, 3, 7, 3, F}, false, {3, 7, 9}},
      {{x, x, x}, false, {x}},
  };
  for (const row& r : rows) {
    lit_set s;
    for (uint32_t l : r.in) s.append(literal(l));
    // The input is printed before normalize_clause changes s, so a failing row shows what was
    // given.
    std::string in = s.to_str();
    EXPECT_EQ(s.normalize_clause(), r.tautology) << in;
    EXPECT_EQ(contents(s), r.out) << in;
  }
}

TEST(LitSet, ToStr) {
  // A literal prints as its variable number, with ' for the negative sign (11 is "5'"), and
  // constants print by name with the same mark.
  struct row {
    std::vector<uint32_t> lits;
    const char* text;
  } rows[] = {
      {{6, 11}, "3 5'"},
      {{F}, "FALSE"},
      {{}, ""},
      {{T}, "TRUE'"},
      {{U}, "UNINIT"},
      {{0xFFFFFFFFu}, "UNINIT'"},
      {{0, 1, F, T}, "0 0' FALSE TRUE'"},
  };
  for (const row& r : rows) {
    lit_set s;
    for (uint32_t l : r.lits) s.append(literal(l));
    EXPECT_EQ(s.to_str(), r.text);
  }
}

TEST(LitSet, ConstructorsCopyTheirSource) {
  literal src[] = {7, 2, 9};
  lit_set a(src, 3);
  // Changing src after construction does not reach a, and changing a after the copy does not reach
  // b.
  src[0] = 0;
  lit_set b(a);
  a[1] = 100;
  EXPECT_EQ(contents(b), (std::vector<uint32_t>{7, 2, 9}));
  lit_set none(0u);
  EXPECT_EQ(none.capacity(), 0u);
  lit_set room(16);
  EXPECT_GE(room.capacity(), 16u);
  EXPECT_TRUE(room.empty());
}

// An uninitialised literal would hide TRUE/FALSE and reach a back end as variable 0x7FFFFFFF.
TEST(LitSet, UninitializedLiteralIsRefusedWithAnError) {
  // Every input holds U or 0xFFFFFFFF, the uninitialised variable in either sign; the child exits
  // 99 unless the clause is reported dropped and left empty.
  for (std::vector<uint32_t> in : {std::vector<uint32_t>{4, U}, {U, T}, {F, U}, {0xFFFFFFFFu, 2}}) {
    proc_result r = run_in_child([&] {
      lit_set s;
      for (uint32_t l : in) s.append(literal(l));
      bool dropped = s.normalize_clause();
      return dropped && s.empty() ? int(error_level(0)) : 99;
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("\nError: uninitialized literal in the clause "), std::string::npos) << r.err;
  }
}

TEST(TimeAccumulator, AddsWithCarryAndBorrow) {
  time_accumulator t;
  t.add(timeval{10, 999999}, timeval{11, 1});  // borrows: 2 microseconds
  t.add(timeval{0, 0}, timeval{2, 999999});
  // 2 us from the first add plus 2.999999 s from the second carries into 3 s and 1 us.
  EXPECT_EQ(t.seconds(), 3u);
  EXPECT_EQ(t.microseconds(), 1u);
  EXPECT_DOUBLE_EQ(t.total_seconds(), 3.000001);
}

TEST(TimeAccumulator, LosesNothingUnderConcurrentAdds) {
  time_accumulator t;
  const int threads = 8, adds = 20000;
  std::vector<std::thread> pool;
  for (int k = 0; k < threads; ++k)
    pool.emplace_back([&] {
      for (int i = 0; i < adds; ++i) t.add(timeval{5, 999990}, timeval{6, 7});  // 17 us each
    });
  for (std::thread& th : pool) th.join();
  // 8 * 20000 * 17 = 2,720,000 us, that is 2 s and 720000 us; a lost update would show as a
  // smaller total.
  uint64_t expect = uint64_t(threads) * adds * 17;
  EXPECT_EQ(t.seconds(), expect / 1000000);
  EXPECT_EQ(t.microseconds(), expect % 1000000);
}
