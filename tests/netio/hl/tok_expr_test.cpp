/*
 * Tests the evaluation of token expression trees against a binding array of tokens, where "no
 * value" (a null result) and an "error" token are distinct outcomes. check_rows evaluates each row
 * three ways: the tree itself, its deep copy, and that copy after propagate_constants. So one
 * table checks value, copy and constant folding together, and also checks that the binding array
 * is left unchanged. Later tests cover the set helpers used by the evaluator, how copy shares
 * place types, and which subtrees propagate_constants replaces, keeps or drops.
 */
#include "netio/hl/tok_expr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/pn_tokens.h"

namespace {

// tok_ptr owns each token returned by value(); expr_ptr owns a folded tree.
typedef Token_expr E;
typedef std::unique_ptr<PNToken> tok_ptr;
typedef std::unique_ptr<E> expr_ptr;

// ---- tokens ----
using namespace test_tokens;

// ---- expressions ----
E* N(int32_t n) { return E::constant(num(n)); }
// The constant node owns the token it is given, since only the tree is ever deleted.
E* TT() { return E::constant(simple(PNToken::TOK_TRUE)); }
E* FF() { return E::constant(simple(PNToken::TOK_FALSE)); }
E* DOT() { return E::constant(simple(PNToken::TOK_DOT)); }
E* ERR() { return E::constant(simple(PNToken::TOK_ERROR)); }
// B(k) reads entry k of the binding array, so k must stay below the eight fixture entries. A
// variable named by V has no value here, as the rows show.
E* B(unsigned k) { return E::bound(k); }
E* V(const char* name) { return E::variable(name); }
E* op(E::Token_expr_type k, E* l, E* r) { return E::binary(k, l, r); }
E* un(E::Token_expr_type k, E* x) { return E::unary(k, x); }
// The node takes over each appended element expression.
E* list_node(E::Token_expr_type k, std::initializer_list<E*> elems) {
  E* e = new E(k);
  for (E* x : elems) e->first.elems->append(x);
  return e;
}
E* tup(std::initializer_list<E*> elems) { return list_node(E::TE_TUPLE, elems); }
E* st(std::initializer_list<E*> elems) { return list_node(E::TE_SET, elems); }
E* pair(int32_t a, int32_t b) { return tup({N(a), N(b)}); }
E* proj(unsigned i, E* x) { return E::projection(i, x); }
E* ite(E* c, E* t, E* e) { return E::conditional(c, t, e); }

// Prints "none" for a null token, so a missing value never reads like the "error" token.
std::string show(const PNToken* t) { return t ? t->print() : "none"; }

// Binding entries: 0 dot, 1 the number 3, 2 missing, 3 (1,2), 4 {(1,2),(3,4)}, 5 "error",
// 6 the largest and 7 the smallest 32-bit number.
struct binding_fixture {
  // Owned by the fixture and deleted in its destructor; entry 2 stays null to stand for a binding
  // without a token.
  std::vector<PNToken*> tokens;
  binding_fixture() {
    tokens = {simple(PNToken::TOK_DOT),
              num(3),
              nullptr,
              tuple({num(1), num(2)}),
              set({tuple({num(1), num(2)}), tuple({num(3), num(4)})}),
              simple(PNToken::TOK_ERROR),
              num(2147483647),
              num(-2147483647 - 1)};
  }
  ~binding_fixture() {
    for (PNToken* t : tokens) delete t;
  }
  // Expressions index this array by bound number, so the fixture must outlive every evaluation
  // that uses it.
  Token_binding get() const { return tokens.data(); }
  // A snapshot of all entries, e.g. "dot;3;none;(1,2);..." for the first four. It is compared
  // after the rows to catch an evaluation that altered or freed a bound token.
  std::string text() const {
    std::string s;
    for (const PNToken* t : tokens) s += show(t) + ";";
    return s;
  }
};

// Each row's expression is consumed by check_rows, which deletes it after copying it.
struct expr_row {
  E* expr;
  const char* expected;  // printed value, "none" for no value
};

// Evaluates every row and checks that a copy and the folded copy give the same value, that the
// binding is left as it was, and (through ASan) that nothing leaks or is shared.
void check_rows(std::initializer_list<expr_row> rows) {
  // One fixture serves every row, so a row that changed a bound token would also disturb the rows
  // after it.
  binding_fixture b;
  const std::string before = b.text();
  for (const expr_row& r : rows) {
    // value returns a new token owned by the caller, or null when the expression has no value.
    tok_ptr v(r.expr->value(b.get()));
    EXPECT_EQ(show(v.get()), r.expected) << "row " << (&r - rows.begin());
    // The copy is taken before the original is deleted, so evaluating the copy afterwards shows it
    // holds no part of the original.
    E* c = r.expr->copy();
    delete r.expr;
    tok_ptr vc(c->value(b.get()));
    EXPECT_EQ(show(vc.get()), r.expected) << "copy of row " << (&r - rows.begin());
    // The copied tree is handed to propagate_constants and never deleted on its own. The result
    // may be the same node, another node, or null, and expr_ptr owns whichever comes back.
    expr_ptr folded(c->propagate_constants());
    // A null folded tree stands for no value and so matches a "none" row.
    tok_ptr vf(folded ? folded->value(b.get()) : nullptr);
    EXPECT_EQ(show(vf.get()), r.expected) << "folded row " << (&r - rows.begin());
  }
  // Any change to a bound token shows up as a difference in this text.
  EXPECT_EQ(b.text(), before);
}

}  // namespace

// A tuple may hold a missing component and still count its elements, so arity 2 of (1, missing) is
// tt and component 0 is 1. A set with a missing element has no value at all; sets print sorted
// without duplicates.
TEST(TokenExpr, LeavesAndTuples) {
  check_rows({
      {B(0), "dot"},
      {B(2), "none"},
      {B(4), "{(1,2),(3,4)}"},
      {V("x"), "none"},
      {N(-5), "-5"},
      {tup({N(1), B(0), tup({})}), "(1,dot,())"},
      // A tuple keeps a missing component; a set with one has no value.
      {E::arity_test(2, tup({N(1), B(2)})), "tt"},
      {proj(0, tup({N(1), B(2)})), "1"},
      {proj(1, tup({N(1), B(2)})), "none"},
      {st({N(1), B(2)}), "none"},
      {st({N(3), N(1), N(3)}), "{1,3}"},
      {un(E::TE_CARD, st({N(3), N(1), N(3)})), "2"},
      {un(E::TE_CARD, N(5)), "error"},
      {st({}), "{}"},
      {st({tup({N(1), TT()}), DOT()}), "{dot,(1,tt)}"},
  });
}

// Results outside the 32-bit range give "error" instead of wrapping. For example, 65536*32768 is
// 2^31, one above the maximum, while -65536*32768 is exactly the minimum. 46341*46341 is
// 2147488281, which is too large. The minimum divided by -1 overflows, but its remainder is 0.
TEST(TokenExpr, ArithmeticFollowsExact32BitRules) {
  check_rows({
      {op(E::TE_SUB, N(3), N(5)), "-2"},
      {op(E::TE_ADD, N(2147483647), N(1)), "error"},
      {op(E::TE_ADD, B(6), N(-1)), "2147483646"},
      {op(E::TE_SUB, N(-2147483647), N(1)), "-2147483648"},
      {op(E::TE_SUB, B(7), N(1)), "error"},
      {op(E::TE_MUL, N(65536), N(32768)), "error"},
      {op(E::TE_MUL, N(-65536), N(32768)), "-2147483648"},
      {op(E::TE_MUL, N(46341), N(46341)), "error"},
      // Quotients truncate toward zero; a remainder has the sign of the left operand.
      {op(E::TE_DIV, N(-7), N(2)), "-3"},
      {op(E::TE_MOD, N(-7), N(2)), "-1"},
      {op(E::TE_DIV, N(7), N(-2)), "-3"},
      {op(E::TE_MOD, N(7), N(-2)), "1"},
      {op(E::TE_MOD, N(-7), N(-2)), "-1"},
      {op(E::TE_DIV, N(5), N(0)), "error"},
      {op(E::TE_MOD, N(5), N(0)), "error"},
      {op(E::TE_DIV, B(7), N(-1)), "error"},
      {op(E::TE_MOD, B(7), N(-1)), "0"},
      {un(E::TE_NEG, op(E::TE_SUB, N(-2147483647), N(1))), "error"},
      {un(E::TE_NEG, B(6)), "-2147483647"},
      {un(E::TE_NEG, TT()), "error"},
      {un(E::TE_NEG, B(2)), "none"},
      // Kind checks: a left non-number is "error" without looking at the right.
      {op(E::TE_LT, B(0), N(3)), "error"},
      {op(E::TE_LT, B(0), B(2)), "error"},
      {op(E::TE_LT, N(3), B(0)), "error"},
      {op(E::TE_LT, B(2), N(3)), "none"},
      {op(E::TE_LT, N(3), B(2)), "none"},
      {op(E::TE_ADD, B(5), N(1)), "error"},
      {op(E::TE_LE, N(3), B(1)), "tt"},
      {op(E::TE_GT, N(3), B(1)), "ff"},
      {op(E::TE_GE, B(7), B(6)), "ff"},
  });
}

// A tt left side decides or, and ff decides and, so an erroneous or missing right side does not
// show. A left side that is not a truth value is "error". A missing left side gives "none" even
// before a right side that would decide.
TEST(TokenExpr, LogicAndEquality) {
  check_rows({
      {op(E::TE_OR, TT(), op(E::TE_DIV, N(1), N(0))), "tt"},
      {op(E::TE_OR, TT(), B(2)), "tt"},
      {op(E::TE_AND, FF(), B(2)), "ff"},
      {op(E::TE_AND, FF(), N(4)), "ff"},
      {op(E::TE_OR, N(1), TT()), "error"},
      {op(E::TE_OR, FF(), N(1)), "error"},
      {op(E::TE_OR, FF(), B(2)), "none"},
      {op(E::TE_OR, B(2), TT()), "none"},
      {op(E::TE_AND, TT(), FF()), "ff"},
      {un(E::TE_NOT, TT()), "ff"},
      {un(E::TE_NOT, N(3)), "error"},
      {un(E::TE_NOT, B(5)), "error"},
      {un(E::TE_NOT, B(2)), "none"},
      {op(E::TE_EQ, B(0), N(3)), "ff"},
      {op(E::TE_NEQ, B(0), N(3)), "tt"},
      {op(E::TE_EQ, B(1), N(3)), "tt"},
      {op(E::TE_EQ, B(5), ERR()), "tt"},
      {op(E::TE_EQ, B(3), pair(1, 2)), "tt"},
      {op(E::TE_EQ, B(2), B(2)), "none"},
      // A missing component decides only when no earlier component differs.
      {op(E::TE_EQ, tup({N(1), B(2)}), tup({N(1), N(5)})), "none"},
      {op(E::TE_NEQ, tup({N(1), N(5)}), tup({N(1), B(2)})), "none"},
      {op(E::TE_NEQ, tup({N(1), B(2)}), tup({N(2), B(2)})), "tt"},
      {ite(TT(), N(1), N(2)), "1"},
      {ite(FF(), N(1), N(2)), "2"},
      {ite(N(5), N(1), N(2)), "error"},
      {ite(B(2), N(1), N(2)), "none"},
      {ite(TT(), N(1), B(2)), "1"},
  });
}

// Components are numbered from 0. An index past the end, or a non-tuple operand, gives "error"; a
// missing operand gives "none". An arity test on a set or on "error" is simply ff.
TEST(TokenExpr, ProjectionsAndShapes) {
  check_rows({
      {proj(0, B(3)), "1"},
      {proj(1, B(3)), "2"},
      {proj(2, B(3)), "error"},
      {proj(0, N(5)), "error"},
      {proj(0, st({N(1)})), "error"},
      {proj(0, B(2)), "none"},
      {proj(1, proj(1, tup({N(0), tup({N(7), N(8)})}))), "8"},
      {E::arity_test(2, B(3)), "tt"},
      {E::arity_test(3, B(3)), "ff"},
      {E::arity_test(2, B(5)), "ff"},
      {E::arity_test(1, st({N(1)})), "ff"},
      {E::arity_test(0, B(2)), "none"},
  });
}

// Membership in an empty set is ff even for a missing element. Strict inclusion needs a
// difference, so {} in {} is ff, while {} in-or-equal {} is tt.
TEST(TokenExpr, MembershipAndInclusion) {
  check_rows({
      {op(E::TE_MEMBER, N(1), st({})), "ff"},
      {op(E::TE_MEMBER, B(2), st({})), "ff"},  // the element is not evaluated
      {op(E::TE_MEMBER, N(1), N(5)), "error"},
      {op(E::TE_MEMBER, B(2), N(5)), "error"},
      {op(E::TE_MEMBER, N(2), st({N(1), N(2)})), "tt"},
      {op(E::TE_NMEMBER, N(2), st({N(1), N(2)})), "ff"},
      {op(E::TE_NMEMBER, N(4), st({N(1), N(2)})), "tt"},
      {op(E::TE_NMEMBER, N(4), N(5)), "error"},
      {op(E::TE_MEMBER, N(1), B(2)), "none"},
      {op(E::TE_MEMBER, B(2), st({N(1)})), "none"},
      {op(E::TE_NMEMBER, B(2), st({N(1)})), "none"},
      {op(E::TE_MEMBER, tup({B(2), N(1)}), st({pair(1, 1)})), "none"},
      {op(E::TE_MEMBER, tup({B(2), N(1)}), st({pair(1, 1), tup({N(0), N(1), N(2)})})), "none"},
      {op(E::TE_MEMBER, pair(3, 4), B(4)), "tt"},

      {op(E::TE_SUBSET, st({}), st({})), "ff"},
      {op(E::TE_SUBSETEQ, st({}), st({})), "tt"},
      {op(E::TE_SUBSET, st({N(1)}), st({N(1), N(2)})), "tt"},
      {op(E::TE_SUBSET, st({N(1), N(2)}), st({N(1), N(2)})), "ff"},
      {op(E::TE_NSUBSET, st({N(1), N(2)}), st({N(1), N(2)})), "tt"},
      {op(E::TE_SUBSETEQ, st({N(1), N(2)}), st({N(1), N(2)})), "tt"},
      {op(E::TE_NSUBSETEQ, st({N(1), N(3)}), st({N(1), N(2), N(4)})), "tt"},
      {op(E::TE_SUBSETEQ, st({N(1), N(2)}), st({N(1)})), "ff"},
      {op(E::TE_SUPSET, st({N(1)}), st({})), "tt"},
      {op(E::TE_NSUPSET, st({N(1)}), st({})), "ff"},
      {op(E::TE_SUPSETEQ, st({N(1)}), st({N(1), N(2)})), "ff"},
      {op(E::TE_NSUPSETEQ, st({N(1)}), st({N(1), N(2)})), "tt"},
      {op(E::TE_SUPSETEQ, B(4), st({pair(3, 4)})), "tt"},
      // The left operand is looked at first; an empty left needs no right when not strict.
      {op(E::TE_SUBSETEQ, st({}), N(5)), "tt"},
      {op(E::TE_SUBSETEQ, st({}), B(2)), "tt"},
      {op(E::TE_SUBSET, st({}), N(5)), "error"},
      {op(E::TE_SUBSET, N(5), st({N(1)})), "error"},
      {op(E::TE_SUBSET, B(2), N(5)), "none"},
      {op(E::TE_NSUBSET, N(5), st({N(1)})), "error"},
      {op(E::TE_SUPSETEQ, st({}), N(5)), "error"},  // 35 tests the right operand in the left
      {op(E::TE_SUBSETEQ, st({tup({B(2), N(1)})}), st({pair(1, 1)})), "none"},
      // A definite miss outweighs an open one.
      {op(E::TE_SUBSETEQ, st({tup({B(2), N(1)}), N(9)}), st({pair(1, 1), N(5)})), "ff"},
  });
}

// Union, intersection and difference act on sorted element lists, so their results are already
// sorted and free of duplicates. A non-set operand gives "error" unless a missing value is met
// first.
TEST(TokenExpr, SetOperations) {
  check_rows({
      {op(E::TE_UNION, st({N(1), N(3)}), st({N(2), N(3)})), "{1,2,3}"},
      {op(E::TE_INTERSECTION, st({N(1), N(3)}), st({N(2), N(3)})), "{3}"},
      {op(E::TE_SETMINUS, st({N(1), N(3)}), st({N(2), N(3)})), "{1}"},
      {op(E::TE_UNION, st({}), st({})), "{}"},
      {op(E::TE_UNION, st({N(5), DOT(), pair(0, 0)}), B(4)), "{dot,5,(0,0),(1,2),(3,4)}"},
      {op(E::TE_UNION, B(4), st({N(9), pair(2, 2)})), "{9,(1,2),(2,2),(3,4)}"},
      {op(E::TE_INTERSECTION, B(4), st({N(9), pair(3, 4), pair(1, 2)})), "{(1,2),(3,4)}"},
      {op(E::TE_SETMINUS, B(4), st({pair(3, 4)})), "{(1,2)}"},
      {op(E::TE_SETMINUS, st({}), B(4)), "{}"},
      {op(E::TE_UNION, N(5), B(2)), "error"},
      {op(E::TE_UNION, st({}), N(5)), "error"},
      {op(E::TE_UNION, B(2), N(5)), "none"},
      {op(E::TE_INTERSECTION, st({N(1)}), B(2)), "none"},
      {op(E::TE_UNION, st({tup({B(2), N(1)})}), st({pair(1, 1)})), "none"},
      // The result of a set operation is itself canonical: it compares equal to a built set.
      {op(E::TE_EQ, op(E::TE_UNION, st({N(4), N(2)}), st({N(3), N(1)})), st({N(1), N(2), N(3), N(4)})), "tt"},
  });
}

// A set of pairs acts as a function from first to second components. A duplicate first component,
// an absent argument, an empty set, or any element that is not a pair gives "error". dom and ran
// collect the components into sorted sets.
TEST(TokenExpr, FunctionsDomainsAndRanges) {
  check_rows({
      {op(E::TE_APPLY, st({pair(1, 2), pair(3, 4)}), N(3)), "4"},
      {op(E::TE_APPLY, B(4), N(1)), "2"},
      {op(E::TE_APPLY, st({pair(1, 2), pair(1, 3)}), N(1)), "error"},  // not a function
      {op(E::TE_APPLY, st({pair(1, 2), pair(1, 3)}), B(2)), "error"},
      {op(E::TE_APPLY, st({pair(1, 2)}), N(5)), "error"},
      {op(E::TE_APPLY, st({}), N(1)), "error"},
      {op(E::TE_APPLY, st({N(1)}), N(1)), "error"},
      {op(E::TE_APPLY, st({pair(1, 2), tup({N(2), N(3), N(4)})}), N(1)), "error"},
      {op(E::TE_APPLY, N(5), N(1)), "error"},
      {op(E::TE_APPLY, st({pair(1, 2)}), B(2)), "none"},
      {op(E::TE_APPLY, B(2), N(1)), "none"},
      {op(E::TE_APPLY, st({tup({pair(3, 0), N(1)})}), tup({N(3), B(2)})), "none"},
      {op(E::TE_APPLY, st({tup({pair(3, 0), N(1)})}), tup({N(4), B(2)})), "error"},
      {op(E::TE_APPLY, st({tup({pair(0, 0), N(7)})}), pair(0, 0)), "7"},
      {op(E::TE_APPLY, st({tup({N(1), tup({B(0), N(2)})})}), N(1)), "(dot,2)"},

      {un(E::TE_DOM, st({pair(1, 2), pair(3, 2)})), "{1,3}"},
      {un(E::TE_RAN, st({pair(1, 2), pair(3, 2)})), "{2}"},
      {un(E::TE_RAN, B(4)), "{2,4}"},
      {un(E::TE_DOM, st({N(1)})), "error"},
      {un(E::TE_DOM, st({pair(1, 2), tup({N(1)})})), "error"},
      {un(E::TE_DOM, N(5)), "error"},
      {un(E::TE_DOM, st({})), "{}"},
      {un(E::TE_DOM, B(2)), "none"},
  });
}

TEST(TokenExpr, TypeTestsAskThePlaceType) {
  // The place types are only borrowed by the test nodes and are released when these holders go out
  // of scope, after every row has been deleted.
  std::unique_ptr<TPlace_type_expr> small(TPlace_type_expr::range(num(1), num(5)));
  std::unique_ptr<TPlace_type_expr> any(new TPlace_type_expr(TPlace_type_expr::PT_ANY));
  std::unique_ptr<TPlace_type_expr> open_union(
      TPlace_type_expr::union_of(TPlace_type_expr::single(tuple({num(1), num(2)})), TPlace_type_expr::single(num(5))));
  check_rows({
      {E::type_test(small.get(), B(1)), "tt"},
      {E::type_test(small.get(), N(7)), "ff"},
      {E::type_test(small.get(), B(0)), "ff"},
      {E::type_test(small.get(), B(2)), "none"},
      {E::type_test(any.get(), B(2)), "tt"},  // every token, known or not, is of type any
      {E::type_test(any.get(), B(5)), "tt"},
      {E::type_test(open_union.get(), tup({B(2), N(2)})), "none"},
      {E::type_test(open_union.get(), N(5)), "tt"},
  });
  // The borrowed types outlive every test node: ASan would flag a node that deleted them.
  EXPECT_EQ(small->kind, TPlace_type_expr::PT_RANGE);
}

// Tests is_member, which answers 1 for a member, 0 for a definite miss, and -1 when a missing
// token leaves the answer open.
TEST(TokenExpr, SetToolsOnTokenLists) {
  tok_ptr s(set({num(1), tuple({num(2), nullptr})}));
  tok_ptr one(num(1)), two(num(2)), open(tuple({nullptr, num(0)}));
  PNToken::elements_t empty;
  // An empty list gives 0 even for a missing token, since no comparison is made.
  EXPECT_EQ(E::is_member(one.get(), empty), 0);
  EXPECT_EQ(E::is_member(nullptr, empty), 0);
  EXPECT_EQ(E::is_member(one.get(), s->elements()), 1);
  EXPECT_EQ(E::is_member(two.get(), s->elements()), 0);
  EXPECT_EQ(E::is_member(nullptr, s->elements()), -1);
  EXPECT_EQ(E::is_member(open.get(), s->elements()), -1);

  // The ordered merge behind the set union: on equal tokens the second list's comes first, and a
  // missing token at the point of comparison lets the first list's go first.
  tok_ptr a1(num(1)), a3(num(3)), b1(num(1)), b2(num(2));
  // The null first entry shows where a missing token lands in the merge.
  PNToken* first_list[] = {nullptr, a1.get(), a3.get()};
  PNToken* second_list[] = {b1.get(), b2.get()};
  PNToken::elements_t fa(first_list, 3), fb(second_list, 2), merged;
  // The merge keeps all five entries and drops no equal ones. Traced: null goes before b1, then
  // the equal pair 1/1 puts b1 before a1, then 2 goes before 3.
  merged.merge<cmp_tok>(fa, fb);
  ASSERT_EQ(merged.size(), 5u);
  PNToken* expected[] = {nullptr, b1.get(), a1.get(), b2.get(), a3.get()};
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(merged[i], expected[i]) << i;

  // An operation code outside 0..2 has no value.
  expr_ptr a(st({N(1)})), b(st({N(2)}));
  // Codes 0 to 2 select an operation, and 0 is the union shown next. The null binding is enough
  // because both operands are constants.
  EXPECT_EQ(E::compute_set_operation(3, a.get(), b.get(), nullptr), nullptr);
  tok_ptr u(E::compute_set_operation(0, a.get(), b.get(), nullptr));
  EXPECT_EQ(show(u.get()), "{1,2}");
  // A bound variable without a binding array has no value.
  expr_ptr v(B(0));
  EXPECT_EQ(v->value(nullptr), nullptr);
}

TEST(TokenExpr, CopyIsDeepButSharesTheType) {
  std::unique_ptr<TPlace_type_expr> any(new TPlace_type_expr(TPlace_type_expr::PT_ANY));
  E* e = ite(op(E::TE_EQ, V("x"), B(1)), st({tup({N(1), DOT()}), E::type_test(any.get(), B(0))}),
             E::arity_test(2, proj(1, B(3))));
  E* c = e->copy();
  ASSERT_NE(c, e);
  EXPECT_EQ(c->kind, E::TE_IF);
  E* var = c->first.expr->first.expr;
  EXPECT_EQ(var->kind, E::TE_VAR);
  EXPECT_STREQ(var->first.name, "x");
  // The names differ as pointers, so the copy holds its own string.
  EXPECT_NE(var->first.name, e->first.expr->first.expr->first.name);
  E* test = (*c->second->first.elems)[1];
  EXPECT_EQ(test->kind, E::TE_TYPE_TEST);
  // The place type pointer is shared, not copied, so the type must outlive both trees.
  EXPECT_EQ(test->first.type, any.get());
  // The arity test keeps its count 2, and its operand, the projection, keeps index 1.
  EXPECT_EQ(c->third->first.index, 2u);
  EXPECT_EQ(c->third->second->first.index, 1u);
  delete e;  // the copy must not depend on the original
  binding_fixture b;
  tok_ptr v(c->value(b.get()));
  // The condition compares the variable x, which has no value, so the whole conditional has none.
  EXPECT_EQ(show(v.get()), "none");  // the variable x has no value
  delete c;

  // Kind 41 lies past TE_APPLY. copy keeps the kind, but the node has no value.
  E* odd = new E(E::Token_expr_type(41));
  E* odd_copy = odd->copy();
  EXPECT_EQ(odd_copy->kind, 41);
  EXPECT_EQ(odd_copy->value(nullptr), nullptr);
  delete odd;
  delete odd_copy;
}

TEST(TokenExpr, PropagateConstantsFoldsOnlyConstants) {
  // A sum of a variable and 1 stays as it is.
  E* sum = op(E::TE_ADD, V("x"), N(1));
  // Nothing folds here, so the very node comes back and stays owned by the caller.
  E* r = sum->propagate_constants();
  EXPECT_EQ(r, sum);
  EXPECT_EQ(r->kind, E::TE_ADD);
  EXPECT_EQ(r->first.expr->kind, E::TE_VAR);
  delete r;

  struct fold_row {
    E* expr;
    const char* constant;  // the constant the whole expression folds to
  } rows[] = {
      {pair(1, 2), "(1,2)"},
      {st({N(2), N(1)}), "{1,2}"},
      {st({}), "{}"},
      {op(E::TE_DIV, N(7), N(0)), "error"},
      {op(E::TE_MUL, op(E::TE_ADD, N(1), N(2)), N(4)), "12"},
      {ite(V("c"), N(5), N(5)), "5"},                   // equal parts, whatever the condition
      {ite(N(5), V("x"), N(1)), "error"},               // a condition that is no truth value
      {ite(op(E::TE_LT, N(1), N(2)), pair(1, 1), V("y")), "(1,1)"},
      {un(E::TE_CARD, st({N(3), N(1), N(3)})), "2"},
      {proj(2, pair(1, 2)), "error"},
      {op(E::TE_APPLY, st({pair(1, 2), pair(3, 4)}), N(3)), "4"},
      {op(E::TE_OR, TT(), FF()), "tt"},
  };
  for (const fold_row& f : rows) {
    // Each row's tree is handed to the call; only the returned constant node is deleted
    // afterwards.
    E* folded = f.expr->propagate_constants();
    ASSERT_NE(folded, nullptr);
    EXPECT_EQ(folded->kind, E::TE_CONST) << f.constant;
    EXPECT_EQ(show(folded->first.token), f.constant);
    delete folded;
  }

  // A conditional with condition "tt" is replaced by its then part, which is folded too.
  E* then_part = op(E::TE_ADD, V("x"), op(E::TE_SUB, N(3), N(1)));
  E* cond = ite(TT(), then_part, V("y"));
  // The call returns the folded then part itself; the conditional node and its else part are not
  // deleted here, only the chosen part is.
  E* chosen = cond->propagate_constants();
  EXPECT_EQ(chosen, then_part);
  EXPECT_EQ(chosen->second->kind, E::TE_CONST);
  EXPECT_EQ(show(chosen->second->first.token), "2");
  delete chosen;
  E* else_cond = ite(FF(), V("x"), V("y"));
  // Kept before the call, so the returned node can be compared with the original else part.
  E* else_part = else_cond->third;
  EXPECT_EQ(else_cond->propagate_constants(), else_part);
  delete else_part;

  // Only the constant parts of a mixed expression fold.
  E* mixed = tup({B(0), op(E::TE_SUB, N(3), N(5)), st({N(2), N(1), N(2)})});
  // The tuple node is kept, and its constant elements are replaced in place by folded constant
  // nodes.
  EXPECT_EQ(mixed->propagate_constants(), mixed);
  EXPECT_EQ(mixed->kind, E::TE_TUPLE);
  EXPECT_EQ(show((*mixed->first.elems)[1]->first.token), "-2");
  EXPECT_EQ(show((*mixed->first.elems)[2]->first.token), "{1,2}");
  binding_fixture b;
  tok_ptr v(mixed->value(b.get()));
  EXPECT_EQ(show(v.get()), "(dot,-2,{1,2})");
  delete mixed;

  // A type test over a constant is decided at once.
  std::unique_ptr<TPlace_type_expr> small(TPlace_type_expr::range(num(1), num(5)));
  // The range test is decided at folding time: 7 lies outside 1..5.
  E* test = E::type_test(small.get(), N(7))->propagate_constants();
  EXPECT_EQ(show(test->first.token), "ff");
  delete test;

  // An unknown kind cannot be folded and is dropped.
  EXPECT_EQ((new E(E::Token_expr_type(41)))->propagate_constants(), nullptr);
}
