#include "netio/hl/place_type.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/pn_tokens.h"

namespace {

typedef TPlace_type_expr PT;

using namespace test_tokens;

PNToken* dot() { return simple(PNToken::TOK_DOT); }
PNToken* tt() { return simple(PNToken::TOK_TRUE); }
PNToken* ff() { return simple(PNToken::TOK_FALSE); }

PT* list_type(PT::Type_kind k, std::initializer_list<PT*> parts) {
  PT* t = new PT(k);
  for (PT* p : parts) t->first.list->append(p);
  return t;
}
PT* one_of(std::initializer_list<PT*> alts) { return list_type(PT::PT_ENUM, alts); }
PT* product(std::initializer_list<PT*> comps) { return list_type(PT::PT_PRODUCT, comps); }
PT* nrange(int32_t lo, int32_t hi) { return PT::range(num(lo), num(hi)); }

struct row {
  PNToken* token;  // owned by the row; may be null
  int expected;
};

// Tests every row against the type, then releases type and tokens (ASan checks the ownership).
void check(PT* type, std::initializer_list<row> rows, const char* what) {
  for (const row& r : rows) {
    EXPECT_EQ(type->is_in(r.token), r.expected) << what << " with " << (r.token ? r.token->print() : "null");
    delete r.token;
  }
  delete type;
}

}  // namespace

TEST(PlaceType, SingleValueAndDefaultType) {
  // The default place type: exactly the plain token.
  check(PT::single(dot()), {{dot(), 1}, {tt(), 0}, {num(1), 0}, {tuple({num(1)}), 0}, {nullptr, -1}}, "{dot}");
  check(PT::single(num(4)), {{num(4), 1}, {num(5), 0}, {simple(PNToken::TOK_ERROR), 0}}, "{4}");
  check(PT::single(tuple({num(1), set({})})),
        {{tuple({num(1), set({})}), 1},
         {tuple({num(1), set({num(2)})}), 0},
         {tuple({num(1)}), 0},
         {tuple({nullptr, set({})}), -1}},
        "{(1,{})}");
  check(PT::single(nullptr), {{num(1), -1}}, "single without value");

  // The very same object is a member even where the order would fail on a missing element.
  std::unique_ptr<PNToken> odd(tuple({nullptr}));
  PT* t = PT::single(odd.get());
  EXPECT_EQ(t->is_in(odd.get()), 1);
  t->first.token = nullptr;
  delete t;
}

TEST(PlaceType, RangeIsInclusiveInTokenOrder) {
  check(nrange(1, 5),
        {{num(1), 1}, {num(3), 1}, {num(5), 1}, {num(0), 0}, {num(6), 0},
         {tt(), 0},                       // kind 3 ranks below numbers
         {tuple({num(3), num(4)}), 0},    // kind 5 ranks above
         {nullptr, -1}},
        "1..5");
  check(PT::range(ff(), tt()), {{ff(), 1}, {tt(), 1}, {dot(), 0}, {num(0), 0}}, "ff..tt");
  check(PT::range(tuple({num(1), num(1)}), tuple({num(1), num(5)})),
        {{tuple({num(1), num(3)}), 1},
         {tuple({num(2), num(0)}), 0},
         {tuple({num(1), num(1), num(1)}), 0},  // more elements: above
         {tuple({num(1)}), 0},                  // fewer elements: below
         {tuple({num(1), nullptr}), -1},
         {tuple({num(0), nullptr}), 0}},        // below low before the missing element matters
        "(1,1)..(1,5)");
  // A missing bound leaves the answer open unless the token already lies below the low bound.
  check(PT::range(num(3), nullptr), {{num(2), 0}, {num(4), -1}}, "3..missing");
  check(PT::range(nullptr, num(3)), {{num(2), -1}}, "missing..3");
}

TEST(PlaceType, EnumerationProductAndSetOf) {
  check(one_of({PT::single(num(1)), nrange(3, 4)}), {{num(1), 1}, {num(4), 1}, {num(2), 0}}, "{1,3..4}");
  check(one_of({}), {{num(1), 0}, {nullptr, 0}}, "{}");
  // The only alternative answers -1; a later 1 still wins over an earlier -1.
  check(one_of({PT::single(tuple({num(1), num(2)}))}), {{tuple({nullptr, num(2)}), -1}}, "{(1,2)}");
  check(one_of({PT::single(tuple({num(1), num(2)})), new PT(PT::PT_ANY)}), {{tuple({nullptr, num(2)}), 1}},
        "{(1,2)} or any");

  check(product({nrange(1, 2), PT::single(tt())}),
        {{tuple({num(1), tt()}), 1},
         {tuple({num(3), tt()}), 0},
         {tuple({num(1), tt(), num(3)}), 0},
         {num(5), 0},
         {set({num(1), tt()}), 0},
         {tuple({nullptr, tt()}), -1},
         {tuple({nullptr, ff()}), 0},  // a definite 0 outweighs an open component
         {nullptr, -1}},
        "1..2 X {tt}");
  check(product({}), {{tuple({}), 1}, {tuple({num(1)}), 0}}, "empty product");

  check(PT::set_of(nrange(1, 3)),
        {{set({}), 1}, {set({num(1), num(2)}), 1}, {set({num(1), num(4)}), 0}, {set({nullptr}), -1},
         {num(5), 0}, {tuple({num(1)}), 0}, {nullptr, -1}},
        "{1..3}-sets");
}

TEST(PlaceType, UnionKeepsUndeterminedAnswersOpen) {
  check(PT::union_of(PT::single(num(1)), PT::single(num(2))), {{num(1), 1}, {num(2), 1}, {num(3), 0}}, "1+2");
  // One side open, the other 0: the membership is still open, never counted as membership.
  check(PT::union_of(PT::single(tuple({num(1), num(2)})), PT::single(num(5))),
        {{tuple({nullptr, num(2)}), -1}, {nullptr, -1}}, "(1,2)+5");
  check(PT::union_of(PT::single(num(5)), PT::single(tuple({num(1), num(2)}))), {{tuple({nullptr, num(2)}), -1}},
        "5+(1,2)");
  // One side open, the other 1: a member.
  check(PT::union_of(PT::single(tuple({num(1), num(2)})), new PT(PT::PT_ANY)), {{tuple({nullptr, num(2)}), 1}},
        "(1,2)+any");
}

TEST(PlaceType, AnyAndUnknownKinds) {
  check(new PT(PT::PT_ANY), {{nullptr, 1}, {tuple({nullptr}), 1}, {num(1), 1}}, "any");
  check(new PT(PT::Type_kind(7)), {{num(1), 0}}, "kind 7");
}

TEST(PlaceType, DestructorReleasesNestedTypesAndTokens) {
  // Only ASan can tell: every part below is owned by the outer type.
  PT* t = PT::union_of(product({PT::set_of(one_of({nrange(1, 2), PT::single(tuple({num(1), set({dot()})}))})),
                                PT::range(ff(), tt())}),
                       new PT(PT::PT_ANY));
  PNToken* member = tuple({set({num(2)}), ff()});
  EXPECT_EQ(t->is_in(member), 1);
  delete member;
  delete t;
}
