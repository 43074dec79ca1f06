#include "netio/hl/hl_resolve.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/error.h"
#include "netio/hl/hl_net_builder.h"
#include "netio/hl/hl_render.h"
#include "support/proc.h"

namespace {

// Preset places p1, p2 (any tokens) and postset place q of the given type; the inscriptions of
// the arcs that are given (null: no such arc) and the guard text. After resolution, text() shows
// the patterns, the output expressions and the guard.
struct resolved {
  HLNet net;
  HLtransition* t;
  resolved(const char* on_p1, const char* on_p2, const char* on_q, const std::string& guard,
           const std::string& q_type = "") {
    HLplace* p1 = add_hl_place(net, "p1");
    HLplace* p2 = add_hl_place(net, "p2");
    HLplace* q = add_hl_place(net, "q", q_type);
    t = new HLtransition("t", 1, 4);
    net.add_transition(t);
    if (on_p1) pt_arc(p1, t), t->add_pt_text(quoted(on_p1), 10);
    if (on_p2) pt_arc(p2, t), t->add_pt_text(quoted(on_p2), 11);
    if (on_q) tp_arc(t, q), t->add_tp_text(quoted(on_q), 12);
    if (!guard.empty()) t->guard_text = quoted(guard);
    t->guard_line = 4;
    parse_tr_expr(t, "f.hl");
  }
  std::string text() const {
    std::string s;
    for (const Token_expr* e : t->pt_exprs) s += render(e) + " ";
    s += "->";
    for (const Token_expr* e : t->tp_exprs) s += " " + render(e);
    return s + " | " + render(t->guard);
  }
};

TEST(HlResolve, PatternsGuardsAndOutputsTable) {
  struct {
    const char *p1, *p2, *q, *guard, *expected;
  } cases[] = {
      // A repeated variable compares the two tokens.
      {"x", "x", nullptr, "", "x x -> | eq($1,$0)"},
      // Shapes first, then the components.
      {"(x,(y,3))", nullptr, "(x, y)", "",
       "tuple(x,tuple(y,3)) -> tuple(pi0($0),pi0(pi1($0))) | "
       "and(and(and(arity2($0),arity2(pi1($0))),eq(pi1(pi1($0)),3)),is(any,tuple(pi0($0),pi0(pi1($0)))))"},
      {"5", nullptr, nullptr, "", "5 -> | eq($0,5)"},
      {"{2,1}", nullptr, nullptr, "", "{1,2} -> | eq($0,{1,2})"},
      // An equation under the top-level conjunction binds; the rest stays a condition.
      {"x", nullptr, "z", "z = x + 1 & z < 10", "x -> add($0,1) | and(lt(add($0,1),10),is(any,add($0,1)))"},
      {"x", nullptr, "z", "x + 1 = z", "x -> add($0,1) | is(any,add($0,1))"},
      // An equation between two bound values is a condition; one inside an or never binds.
      {"x", "y", nullptr, "x = y", "x y -> | eq($0,$1)"},
      {"x", nullptr, nullptr, "x = 1 | x = 2", "x -> | or(eq($0,1),eq($0,2))"},
      // A bound declared variable is tested against its type after the guard.
      {"x", nullptr, nullptr, "x {1..3} : tt", "x -> | and(tt,is(enum[1..3],$0))"},
      {"x", "y", nullptr, "x {1} & y {2} : x < y", "x y -> | and(and(lt($0,$1),is(enum[1],$0)),is(enum[2],$1))"},
      // Fresh variables and an output place admitting every token: one always-true type test.
      {"x", nullptr, "x", "", "x -> $0 | is(any,$0)"},
      {nullptr, nullptr, nullptr, "", "-> | null"},
  };
  for (auto& c : cases) {
    resolved r(c.p1, c.p2, c.q, c.guard);
    EXPECT_EQ(r.text(), c.expected) << c.guard;
  }
  EXPECT_LT(error_level(0), 1u);
}

TEST(HlResolve, GuardEvaluationFollowsTheConditions) {
  // The produced token must fit its place: x + 1 in {1..5}.
  resolved r("(x, y)", nullptr, "x + 1", "y = tt", "{1..5}");
  auto verdict = [&](PNToken* token) {
    std::unique_ptr<PNToken> hold(token);
    const PNToken* b[] = {token};
    return r.t->compute_guard(b);
  };
  auto pair = [](int32_t n, PNToken::Token_type k) {
    PNToken* t = new PNToken(PNToken::TOK_TUPLE);
    t->elements().append(PNToken::new_number(n));
    t->elements().append(new PNToken(k));
    return t;
  };
  EXPECT_EQ(verdict(pair(3, PNToken::TOK_TRUE)), 1);
  EXPECT_EQ(verdict(pair(3, PNToken::TOK_FALSE)), 0);
  EXPECT_EQ(verdict(pair(6, PNToken::TOK_TRUE)), 0);   // 7 does not fit {1..5}
  EXPECT_EQ(verdict(PNToken::new_number(3)), 0);       // not a pair: the shape test fails first
  EXPECT_EQ(r.t->var_types, nullptr);
  EXPECT_LT(error_level(0), 1u);
}

// Runs a resolution in a child process; its stdout is the resolved text, its stderr the reports.
proc_result resolve_in_child(const char* p1, const char* q, const std::string& guard) {
  return run_in_child([=] {
    resolved r(p1, nullptr, q, guard);
    printf("%s", r.text().c_str());
    return int(error_level(0));
  });
}

TEST(HlResolve, UnboundAndUndeclaredVariablesAreReported) {
  // z is used before the equation binds it; the equation still binds it for the output.
  proc_result r = resolve_in_child("x", "z", "z < 10 & z = x + 1");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "x -> add($0,1) | and(lt(z,10),is(any,add($0,1)))");
  EXPECT_EQ(r.err,
            "\nError: variable z is used without having been assigned a value in \"z < 10 & z = x + 1\" (file f.hl, "
            "line 4)\n");

  // An output expression with an unbound variable.
  r = resolve_in_child("x", "w + x", "");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "x -> add(w,$0) | is(any,add(w,$0))");
  EXPECT_EQ(r.err,
            "\nError: variable w is used without having been assigned a value in \"w + x\" (file f.hl, line 12)\n");

  // A declared variable that nothing binds: a warning, and the declaration is dropped.
  r = resolve_in_child("y", nullptr, "x {1..3} : tt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "y -> | tt");
  EXPECT_EQ(r.err,
            "\nWarning: variable x is declared but not assigned a value in \"x {1..3} : tt\" (file f.hl, line 4)\n");
}

TEST(HlResolve, SyntaxErrorsStopTheTransition) {
  struct {
    const char *p1, *q, *guard, *out, *marked;
  } cases[] = {
      // A bad pattern: nothing after it is parsed.
      {"x +", "x", "", "-> | null", "\"x +<<<ERROR>>>\""},
      // A bad guard: the patterns stay, no guard.
      {"x", "x", "x >", "x -> | null", "\"x >\"<<<ERROR>>>"},
      // A bad output expression: the patterns stay, no guard.
      {"x", "x +", "x > 1", "x -> | null", "\"x +\"<<<ERROR>>>"},
  };
  for (auto& c : cases) {
    proc_result r = resolve_in_child(c.p1, c.q, c.guard);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, c.out) << c.marked;
    EXPECT_NE(r.err.find(std::string(" when parsing ") + c.marked + " (file f.hl, line "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("\nError: syntax error, unexpected ", 0), 0u) << r.err;
  }
}

}  // namespace
