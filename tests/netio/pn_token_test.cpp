#include "netio/pn_token.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/pn_tokens.h"

namespace {

typedef std::unique_ptr<PNToken> tok_ptr;

using namespace test_tokens;

uint32_t combine(uint32_t h, uint32_t x) { return h ^ (x + 0x9e3779b9u + (h << 6) + (h >> 2)); }

}  // namespace

TEST(PNToken, PrintsEveryKind) {
  struct row {
    PNToken* t;
    const char* text;
  } rows[] = {
      {simple(PNToken::TOK_ERROR), "error"},
      {simple(PNToken::TOK_DOT), "dot"},
      {simple(PNToken::TOK_FALSE), "ff"},
      {simple(PNToken::TOK_TRUE), "tt"},
      {num(-17), "-17"},
      {num(2147483647), "2147483647"},
      {tuple({}), "()"},
      {set({}), "{}"},
      {set({num(1), num(2)}), "{1,2}"},
      {tuple({num(1), set({simple(PNToken::TOK_DOT)}), tuple({})}), "(1,{dot},())"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(r.t->print(), r.text);
    delete r.t;
  }
}

TEST(PNToken, ComparisonTable) {
  tok_ptr self(num(5));
  struct row {
    PNToken *a, *b;
    int expected;
  } rows[] = {
      {simple(PNToken::TOK_DOT), nullptr, -2},
      {nullptr, simple(PNToken::TOK_DOT), -2},
      {simple(PNToken::TOK_DOT), num(0), -1},
      {num(0), simple(PNToken::TOK_DOT), 1},
      {simple(PNToken::TOK_ERROR), simple(PNToken::TOK_ERROR), 0},
      {simple(PNToken::TOK_TRUE), simple(PNToken::TOK_TRUE), 0},
      {simple(PNToken::TOK_FALSE), simple(PNToken::TOK_TRUE), -1},
      {num(-3), num(2), -1},
      {num(7), num(7), 0},
      {tuple({num(1), num(2)}), tuple({num(1), num(3)}), -1},
      {set({num(1), num(2)}), set({num(5)}), 1},
      {tuple({num(1)}), set({num(1)}), -1},
      {tuple({num(1), tuple({num(4)})}), tuple({num(1), tuple({num(4)})}), 0},
      // A null element ends the comparison with -2, wherever it is nested.
      {tuple({nullptr}), tuple({num(1)}), -2},
      {tuple({num(1), tuple({num(1), nullptr})}), tuple({num(1), tuple({num(1), num(2)})}), -2},
      // ... but an earlier difference decides first.
      {tuple({num(0), nullptr}), tuple({num(1), num(2)}), -1},
  };
  for (const row& r : rows) {
    EXPECT_EQ(PNToken::compare_pn_tokens(r.a, r.b), r.expected)
        << (r.a ? r.a->print() : "null") << " vs " << (r.b ? r.b->print() : "null");
    EXPECT_EQ(cmp_tok::less(r.a, r.b), r.expected < 0);
    EXPECT_EQ(cmp_tok_dodgy::less(r.a, r.b), r.expected < 0);
    delete r.a;
    delete r.b;
  }
  EXPECT_EQ(PNToken::compare_pn_tokens(self.get(), self.get()), 0);
  // Kinds compare as signed numbers; unknown kinds of equal code are equal whatever value holds.
  PNToken odd(PNToken::Token_type(-1)), odd2(PNToken::Token_type(9)), odd3(PNToken::Token_type(9));
  odd2.value.number = 1;
  EXPECT_EQ(PNToken::compare_pn_tokens(&odd, &PNToken::dot), -1);
  EXPECT_EQ(PNToken::compare_pn_tokens(&odd2, &odd3), 0);
}

TEST(PNToken, HashValues) {
  EXPECT_EQ(PNToken::dot.hash(), 1u);
  EXPECT_EQ(tok_ptr(simple(PNToken::TOK_ERROR))->hash(), 0u);
  EXPECT_EQ(tok_ptr(simple(PNToken::TOK_FALSE))->hash(), 2u);
  EXPECT_EQ(tok_ptr(simple(PNToken::TOK_TRUE))->hash(), 3u);
  EXPECT_EQ(tok_ptr(num(0))->hash(), (0x9e3779b9u + 257u) ^ 4u);
  EXPECT_EQ(tok_ptr(num(-1))->hash(), (0xffffffffu + 0x9e3779b9u + 257u) ^ 4u);
  EXPECT_EQ(std::hash<PNToken>()(PNToken::dot), 1u);

  EXPECT_EQ(tok_ptr(tuple({}))->hash(), combine(5, 12345));
  EXPECT_EQ(tok_ptr(set({}))->hash(), combine(6, 12345));
  // Elements are folded in from the last to the first.
  uint32_t h12 = combine(5, combine(combine(12345, tok_ptr(num(2))->hash()), tok_ptr(num(1))->hash()));
  tok_ptr t12(tuple({num(1), num(2)})), t21(tuple({num(2), num(1)}));
  EXPECT_EQ(t12->hash(), h12);
  EXPECT_NE(t12->hash(), t21->hash());
}

TEST(PNToken, CopyIsDeepAndRejectsUnknownKinds) {
  tok_ptr orig(set({num(3), tuple({simple(PNToken::TOK_TRUE), num(-4)})}));
  tok_ptr dup(orig->copy());
  ASSERT_TRUE(dup);
  EXPECT_EQ(dup->print(), "{3,(tt,-4)}");
  EXPECT_EQ(PNToken::compare_pn_tokens(orig.get(), dup.get()), 0);
  EXPECT_NE(dup->elements()[1], orig->elements()[1]);
  EXPECT_NE(dup->elements()[1]->elements()[0], orig->elements()[1]->elements()[0]);

  PNToken bad(PNToken::Token_type(7)), neg(PNToken::Token_type(-1));
  EXPECT_EQ(bad.copy(), nullptr);
  EXPECT_EQ(neg.copy(), nullptr);
  EXPECT_EQ(tok_ptr(PNToken::dot.copy())->kind, PNToken::TOK_DOT);
}

TEST(PNToken, CanonizeSetSortsAndDropsDuplicates) {
  PNToken::elements_t arr;
  PNToken *a = num(3), *b = num(1), *c = num(3), *d = num(2);
  for (PNToken* t : {a, b, c, d}) arr.append(t);
  ASSERT_TRUE(PNToken::canonize_set(arr));
  ASSERT_EQ(arr.size(), 3u);
  EXPECT_EQ(arr[0], b);
  EXPECT_EQ(arr[1], d);
  EXPECT_EQ(arr[2]->value.number, 3);  // one of a and c was deleted (the sanitizer checks which)
  delete arr[0];
  delete arr[1];
  delete arr[2];

  PNToken::elements_t empty;
  EXPECT_TRUE(PNToken::canonize_set(empty));
  EXPECT_EQ(empty.size(), 0u);
}

TEST(PNToken, CanonizeSetKeepsAnObjectListedTwice) {
  // x appears twice and an equal value y sorts first: x is dropped from the set but must be
  // deleted once only; y stays.
  PNToken* x = num(4);
  PNToken* y = num(4);
  PNToken* z = num(9);
  PNToken::elements_t arr;
  for (PNToken* t : {z, x, y, x}) arr.append(t);
  ASSERT_TRUE(PNToken::canonize_set(arr));
  ASSERT_EQ(arr.size(), 2u);
  EXPECT_EQ(arr[1], z);
  EXPECT_EQ(arr[0]->value.number, 4);
  delete arr[0];
  delete arr[1];

  // The same object twice and nothing else: it stays once and is not deleted.
  PNToken* w = num(1);
  PNToken::elements_t twice;
  twice.append(w);
  twice.append(w);
  ASSERT_TRUE(PNToken::canonize_set(twice));
  ASSERT_EQ(twice.size(), 1u);
  EXPECT_EQ(twice[0], w);
  delete w;
}

TEST(PNToken, CanonizeSetRefusesNullsWithoutDeleting) {
  PNToken::elements_t arr;
  arr.append(num(2));
  arr.append(nullptr);
  arr.append(num(1));
  arr.append(num(2));
  EXPECT_FALSE(PNToken::canonize_set(arr));
  // null is "smaller" on either side, so where it lands is the sort's business; every token is
  // still there and none was deleted (the sanitizer would see a double delete below).
  ASSERT_EQ(arr.size(), 4u);
  unsigned nulls = 0, twos = 0, ones = 0;
  for (PNToken* t : arr) {
    if (!t)
      ++nulls;
    else if (t->value.number == 2)
      ++twos;
    else if (t->value.number == 1)
      ++ones;
  }
  EXPECT_EQ(nulls, 1u);
  EXPECT_EQ(twos, 2u);
  EXPECT_EQ(ones, 1u);
  for (PNToken* t : arr) delete t;

  PNToken::elements_t only_null;
  only_null.append(nullptr);
  EXPECT_FALSE(PNToken::canonize_set(only_null));

  // A null nested in a tuple makes the set refuse as well.
  PNToken::elements_t nested;
  nested.append(tuple({nullptr}));
  nested.append(tuple({num(1)}));
  EXPECT_FALSE(PNToken::canonize_set(nested));
  EXPECT_EQ(nested.size(), 2u);
  for (PNToken* t : nested) delete t;
}

TEST(PNToken, CanonicalSetPrintsInKindOrder) {
  PNToken* s = set({tuple({num(1), simple(PNToken::TOK_TRUE)}), simple(PNToken::TOK_DOT)});
  ASSERT_TRUE(PNToken::canonize_set(s->elements()));
  EXPECT_EQ(s->print(), "{dot,(1,tt)}");
  delete s;
}

TEST(PNToken, SortedArraysMergeInTokenOrder) {
  PNToken::elements_t a, b, out;
  a.append(num(1));
  a.append(num(5));
  b.append(simple(PNToken::TOK_DOT));
  b.append(num(3));
  out.merge<cmp_tok>(a, b);
  std::string s;
  for (PNToken* t : out) s += t->print() + " ";
  EXPECT_EQ(s, "dot 1 3 5 ");
  for (PNToken* t : out) delete t;
}
