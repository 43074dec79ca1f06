/*
 * Tests the high-level places, transitions and net: the default place type and transition fields,
 * the verdicts compute_guard returns for a binding, the warning for guards without a truth value,
 * how sort_nodes moves inscriptions and resolved expressions with their arcs, and that writing a
 * high-level net only reports errors. Tests that expect messages run their body through
 * run_in_child, so the body's return value (often error_level(0)) becomes the exit status and
 * stdout and stderr can be compared. The guarded fixture builds its net with the hl_net_builder
 * helpers and resolves the transition with parse_transition-style parse_tr_expr before any verdict
 * is asked.
 */
#include "netio/hl/hl_net.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "netio/hl/hl_net_builder.h"
#include "netio/hl/hl_render.h"
#include "netio/hl/hl_resolve.h"
#include "support/pn_tokens.h"
#include "support/proc.h"

namespace {

// Owns a token made by a test so it is deleted when the test ends; verdict wraps both tokens it is
// given in this.
typedef std::unique_ptr<PNToken> tok_ptr;

using test_tokens::num;

// A place given a null type gets one that, as checked here, admits the dot token and neither tt
// nor a number; without a guard, compute_guard answers 1 even with a null binding.
TEST(HlNodes, DefaultPlaceTypeHoldsOnlyDot) {
  HLplace p("p", 1, nullptr, 0);
  tok_ptr dot(new PNToken(PNToken::TOK_DOT)), tt(new PNToken(PNToken::TOK_TRUE)), three(num(3));
  EXPECT_EQ(p.type->is_in(dot.get()), 1);
  EXPECT_EQ(p.type->is_in(tt.get()), 0);
  EXPECT_EQ(p.type->is_in(three.get()), 0);
  EXPECT_EQ(p.entry_exit, 1u);
  EXPECT_TRUE(p.preset.empty() && p.postset.empty() && p.initial_marking.empty());

  HLtransition t("t", 1, 10);
  EXPECT_EQ(t.guard, nullptr);
  EXPECT_EQ(t.guard_line, ~0u);
  EXPECT_TRUE(t.guard_text.empty());
  EXPECT_EQ(t.var_types, nullptr);
  EXPECT_EQ(t.compute_guard(nullptr), 1);
}

// A transition from places a and b (any tokens) to q (type {1..5}) with the given inscriptions,
// resolved; without an output inscription the transition has no output arc. Resolution must
// report nothing.
struct guarded {
  HLNet net;
  HLtransition* t;
  guarded(const char* in_a, const char* in_b, const char* out_q, const std::string& guard) {
    HLplace* a = add_hl_place(net, "a");
    HLplace* b = add_hl_place(net, "b");
    HLplace* q = add_hl_place(net, "q", "{1..5}");
    t = out_q ? add_hl_transition(net, "t", {{a, in_a}, {b, in_b}}, {{q, out_q}}, guard)
              : add_hl_transition(net, "t", {{a, in_a}, {b, in_b}}, {}, guard);
    // Resolution also adds the type test of each output expression to the guard (see the rendering
    // in SortingAfterResolutionMovesTheBindingReferences), which is why an empty guard can still
    // give 0 below.
    parse_tr_expr(t, "f.hl");
  }
  int verdict(PNToken* x, PNToken* y) const {
    tok_ptr hold_x(x), hold_y(y);
    // The binding is indexed like the preset in the order the arcs were added: x binds the token
    // from a, y the one from b.
    const PNToken* binding[] = {x, y};
    return t->compute_guard(binding);
  }
};

// Worked cases: 4 / 0 gives the error value, so the guard is not tt and yields 0; in "x > 1 | ..."
// 4 > 1 is tt, so the division is never reached; with no guard, 4 + 1 = 5 lies in q's type {1..5}
// but 5 + 1 = 6 does not.
TEST(HlNodes, ComputeGuardVerdicts) {
  struct {
    const char* guard;
    int32_t x, y;
    int expected;
  } cases[] = {
      {"x = y", 2, 2, 1},
      {"x = y", 2, 3, 0},
      {"x / y > 1", 4, 0, 0},        // "error" through a division by zero
      {"x > 1 | x / y > 1", 4, 0, 1},  // or stops at the first "tt"
      {"", 4, 1, 1},                 // only the output's type test: 4 lies in {1..5}
      {"", 5, 1, 0},                 // 5 + 1 does not
  };
  for (auto& c : cases) {
    guarded g("x", "y", "x + 1", c.guard);
    EXPECT_EQ(g.verdict(num(c.x), num(c.y)), c.expected) << c.guard << " " << c.x << "," << c.y;
  }
  // A token still unknown leaves the verdict open.
  guarded g("x", "y", "x", "x < y");
  // Null entries are tokens not yet bound, so the verdict is -1 rather than 0 or 1, and
  // error_level staying below 1 shows nothing was reported for it.
  const PNToken* partial[] = {nullptr, nullptr};
  EXPECT_EQ(g.t->compute_guard(partial), -1);
  EXPECT_LT(error_level(0), 1u);
}

TEST(HlNodes, GuardWithoutTruthValueDoesNotEnableAndIsReportedOnce) {
  // Runs in a child because the warning raises the error level, which the body returns as exit
  // status 1.
  proc_result r = run_in_child([] {
    // x is bound to a number, so the guard "x" has a number as its value.
    guarded g("x", "y", nullptr, "x");
    // Both bindings make the guard a number, yet stderr holds one warning for t, so the report is
    // made once per transition, not per binding.
    std::vector<int> v = {g.verdict(num(3), num(0)), g.verdict(num(4), num(0))};
    // A guard with no value for a complete binding (a variable that nothing binds).
    HLtransition u("u", 2, 1);
    HLplace p("p", 1, nullptr, 1);
    // The preset holds the address of p, a local; it is emptied before the locals go out of scope
    // so u no longer refers to p.
    u.preset.append(&p);
    // The guard is set directly, without resolution, so z stays a variable that no input arc
    // binds.
    u.guard = Token_expr::variable("z");
    tok_ptr dot(new PNToken(PNToken::TOK_DOT));
    const PNToken* b[] = {dot.get()};
    v.push_back(u.compute_guard(b));
    v.push_back(u.compute_guard(b));
    u.preset.clear();
    printf("%d %d %d %d", v[0], v[1], v[2], v[3]);
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0 0 0 0");
  EXPECT_EQ(r.err,
            "\nWarning: the guard of transition t does not evaluate to tt or ff for some binding; such bindings do "
            "not enable it\n"
            "\nWarning: the guard of transition u does not evaluate to tt or ff for some binding; such bindings do "
            "not enable it\n");
}

TEST(HlNet, SortingKeepsInscriptionsWithTheirArcs) {
  HLNet net;
  HLplace* c = add_hl_place(net, "c");
  HLplace* a = add_hl_place(net, "a");
  HLplace* b = add_hl_place(net, "b");
  HLtransition* t = add_hl_transition(net, "t", {{c, "z"}, {a, "x"}, {b, "y"}}, {{b, "z - x"}, {a, "y"}});
  net.sort_nodes();
  ASSERT_EQ(t->preset.size(), 3u);
  std::vector<std::string> got;
  for (unsigned k = 0; k < 3; ++k)
    got.push_back(t->preset[k]->name + t->pt_texts[k] + std::to_string(t->pt_lines[k]));
  EXPECT_EQ(got, (std::vector<std::string>{"a\"x\"11", "b\"y\"12", "c\"z\"10"}));
  got.clear();
  for (unsigned i = 0; i < 2; ++i)
    got.push_back(t->postset[i]->name + t->tp_texts[i] + std::to_string(t->tp_lines[i]));
  EXPECT_EQ(got, (std::vector<std::string>{"a\"y\"14", "b\"z - x\"13"}));
}

// Resolved expressions refer to tokens by preset position: before sorting c is $0 and a is $1, so
// "z - x" is sub($0,$1); sorting puts a first, so every reference swaps and it becomes sub($1,$0),
// also inside the guard.
TEST(HlNet, SortingAfterResolutionMovesTheBindingReferences) {
  HLNet net;
  HLplace* c = add_hl_place(net, "c");
  HLplace* a = add_hl_place(net, "a");
  HLtransition* t = add_hl_transition(net, "t", {{c, "z"}, {a, "x"}}, {{a, "z - x"}}, "z > x");
  parse_tr_expr(t, "f.hl");
  EXPECT_EQ(render(t->tp_exprs[0]), "sub($0,$1)");
  net.sort_nodes();
  EXPECT_EQ(t->preset[0], a);
  EXPECT_EQ(render(t->pt_exprs[0]), "x");
  EXPECT_EQ(render(t->tp_exprs[0]), "sub($1,$0)");
  EXPECT_EQ(render(t->guard), "and(gt($1,$0),is(any,sub($1,$0)))");
}

// Each of the three writes reports an error and the body returns error level 2; the old file keeps
// its text, no new file appears and stdout stays empty.
TEST(HlNet, WritingReportsAndLeavesFilesAlone) {
  temp_dir dir;
  dir.write("old.hl", "keep me");
  proc_result r = run_in_child([&] {
    HLNet net;
    add_hl_place(net, "p");
    net.write_fname(dir.file("old.hl"), "hl_net");
    net.write_fname(dir.file("new.hl"), "hl_net");
    net.write_file(stdout, "hl_net");
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "\nError: high-level nets cannot be written; \"" + dir.file("old.hl") +
                       "\" was left untouched\n"
                       "\nError: high-level nets cannot be written; \"" +
                       dir.file("new.hl") +
                       "\" was left untouched\n"
                       "\nError: high-level nets cannot be written\n");
  EXPECT_EQ(dir.read("old.hl"), "keep me");
  EXPECT_FALSE(dir.exists("new.hl"));
}

}  // namespace
