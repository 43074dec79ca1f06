/*
 * Tests of the pi-calculus parser that run each parse in a child process and compare three results
 * with expected values: what it writes to the standard error stream, the process text it prints on
 * stdout, and its exit status. parse_in_child does the parse and the printing, and check compares
 * a parse_case against the result. The cases cover accepted specifications, name resolution by
 * scope, semantic errors and warnings, the removal of uncalled declarations, scanner and syntax
 * errors, parsing again after a failure, and stack exhaustion. Expected messages are built by err
 * and warn from the prefixes E and W.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "pi_test_util.h"
#include "support/proc.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// The leak sanitizer's recoverable check returns nonzero when it finds leaks; without the address
// sanitizer the macro is 0, so a status of 99 can only come from a sanitized build.
#define PI_TEST_LEAK_CHECK() __lsan_do_recoverable_leak_check()
#else
#define PI_TEST_LEAK_CHECK() 0
#endif

using namespace pi_calc;

namespace {

const char* const E = "\nError: pi-Calculus parsing error at ";
const char* const W = "\nWarning: pi-Calculus parsing warning at ";

struct parse_case {
  const char* text;
  std::string err;      // everything written to the standard error stream
  const char* process;  // the text of the process, or null when there is none
  // The cases show the scale: 0 for a clean parse, 1 when there are warnings only, 2 once any
  // error is reported.
  int status;           // the error level afterwards
};

// Parses in a child (the error level only rises) and reports the process text on stdout; a leak
// found after the process is released turns the status into 99.
proc_result parse_in_child(const std::string& text) {
  // The lambda's return value becomes the child's exit status, compared against parse_case::status
  // by check.
  return run_in_child([&] {
    std::unique_ptr<PiCalculusProcess> p = parse_text(text);
    fputs(p ? p->to_str().c_str() : "NONE", stdout);
    // The process is released before the leak check, so the check covers whatever its destruction
    // fails to free.
    p.reset();
    if (PI_TEST_LEAK_CHECK()) return 99;
    // The error level becomes the exit status; for example "[a=a].0" exits with 1 because it only
    // warns.
    return int(error_level(0));
  });
}

void check(const parse_case& c) {
  proc_result r = parse_in_child(c.text);
  EXPECT_EQ(r.err, c.err) << c.text;
  // "NONE" stands in for a null process, matching what the child prints when the parse returns
  // nothing.
  EXPECT_EQ(r.out, c.process ? c.process : "NONE") << c.text;
  EXPECT_EQ(r.status, c.status) << c.text;
}

// For example, err("1.5-8", "m") gives "\nError: pi-Calculus parsing error at 1.5-8: m\n";
// expected outputs of several errors are these strings concatenated.
std::string err(const char* loc, const std::string& msg) { return E + std::string(loc) + ": " + msg + "\n"; }
std::string warn(const char* loc, const std::string& msg) { return W + std::string(loc) + ": " + msg + "\n"; }

}  // namespace

TEST(PiParser, AcceptedSpecifications) {
  const parse_case cases[] = {
      {"a!b.0", "", "a<b>.0", 0},
      {"a!b.0;", "", "a<b>.0", 0},
      {"a(x).0 + b(y).0 | c!d.0", "", "a(x).0 + b(y).0 | c<d>.0", 0},
      {"a!a.0 | b!b.0 + c!c.0 | d!d.0", "", "d<d>.0 | a<a>.0 | b<b>.0 + c<c>.0", 0},
      {"new a.a!a.0 | b!b.0", "", "new a:a<a>.0 | b<b>.0", 0},
      {"(new a,b)a<b>.0 + new c:c?x,y.0", "", "new a,b:a<b>.0 + new c:c(x,y).0", 0},
      {"new a.new a.0", "", "new a:new a:0", 0},
      {"tau.STOP | a().0 | a<>.0", "", "a<>.0 | tau.0 | a().0", 0},
      {"P := Q; Q := 0; P", "", "P := Q;\n\nQ := 0;\n\nP", 0},
      {"P[x,y] := x(z).P[z,y]; P(a,b)", "", "P[x,y] := x(z).P[z,y];\n\nP[a,b]", 0},
      {"P() := 0; P[]", "", "P := 0;\n\nP", 0},
      {"P := P!P.0; P", "", "P := P<P>.0;\n\nP", 0},
      {"// a comment\n/* and\n another */ a!b.((0))", "", "a<b>.0", 0},
      {"a(x).[x=b].0", "", "a(x).[x=b].0", 0},
      {"a?x.([x!=b].0 + [x=b].0)", "", "a(x).([x!=b].0 + [x=b].0)", 0},
  };
  for (const parse_case& c : cases) check(c);
}

TEST(PiParser, NamesAreResolvedByScope) {
  auto names_of = [](const std::string& text) {
    proc_result r = run_in_child([&] {
      std::unique_ptr<PiCalculusProcess> p = parse_text(text);
      if (!p) return 3;
      // Prints each name object as text:kind in the order of p->names, so names spelled alike but
      // resolved to different objects appear more than once.
      for (const NameInfo* n : p->names) printf("%s:%d ", n->text.c_str(), n->kind);
      return 0;
    });
    EXPECT_EQ(r.status, 0) << text;
    return r.out;
  };
  // one free a for both prefixes
  EXPECT_EQ(names_of("a!b.0 | a(y).0"), "a:4 b:4 y:16 ");
  // the channel is resolved before the received name is bound
  EXPECT_EQ(names_of("a(a).a!a.0"), "a:4 a:16 ");
  // a bound name is not visible after its scope
  EXPECT_EQ(names_of("a(x).0 | x!x.0"), "a:4 x:16 x:4 ");
  // parameters, restricted names, identifiers and channels spelled alike stay apart
  EXPECT_EQ(names_of("P(x) := new x.x!x.P(x); P(x)"), "P:2 x:32 x:8 x:4 ");
  // an inner free name declared globally is found again outside
  EXPECT_EQ(names_of("new a.(a!f.0 | f!a.0) | f!f.0"), "a:8 f:4 ");

  // In "a(a).a!a.0" the outer channel must be free, while the inner channel and the inner sent
  // name must both be the very object bound by the outer input.
  proc_result r = run_in_child([] {
    std::unique_ptr<PiCalculusProcess> p = parse_text("a(a).a!a.0");
    const TPiExpr* e = p->main;
    const Action* inner = e->body->action;
    return e->action->channel->kind == NAME_FREE && inner->channel == e->action->names[0] &&
                   inner->names[0] == e->action->names[0]
               ? 0
               : 1;
  });
  EXPECT_EQ(r.status, 0);
}

TEST(PiParser, RuleActionErrorsAndWarnings) {
  // Error cases expect a null process and status 2. Duplicates within one input prefix yield one
  // message line holding both complaints, while warning cases still build the process and exit
  // with 1.
  const parse_case cases[] = {
      {"P", err("1.1", "the called process identifier P has not been declared"), nullptr, 2},
      {"a!b.0 |\n Pq", err("1.1-2.4", "the called process identifier Pq has not been declared"), nullptr, 2},
      {"P | Q(a) | P",
       err("1.1-13", "the called process identifier P has not been declared") +
           err("1.1-13", "the called process identifier Q has not been declared") +
           err("1.1-13", "the called process identifier P has not been declared"),
       nullptr, 2},
      {"P(x) := x!x.0; P", err("1.1-17", "the process identifier P is called with a wrong number of parameters"),
       nullptr, 2},
      {"P(x,x) := 0; P(a,b)",
       err("1.2-7", "name duplication in a declaration: x") +
           err("1.1-20", "the process identifier P is called with a wrong number of parameters"),
       nullptr, 2},
      {"new a,a.0", err("1.5-8", "name duplication in a declaration: a"), nullptr, 2},
      {"new a,\n a.0", err("1.5-2.3", "name duplication in a declaration: a"), nullptr, 2},
      {"b(x,y,x,y).0",
       err("1.1-11", "name duplication in a declaration: xname duplication in a declaration: y"), nullptr, 2},
      {"P := 0; P := 0; P", err("1.9", "multiple definition of process identifier P"), nullptr, 2},
      {"Pq := 0;\n  Pq(x) := x!x.0; Pq", err("2.3-5", "multiple definition of process identifier Pq"), nullptr, 2},
      // warnings only: the process is built
      {"[a=a].0", warn("1.1-6", "trivial guard"), "[a=a].0", 1},
      {"[a=b].0", warn("1.1-6", "trivial guard"), "0", 1},
      {"[a!=b].0 | c(x).[x != x].0", warn("1.1-7", "trivial guard") + warn("1.17-25", "trivial guard"),
       "[a!=b].0 | c(x).0", 1},
      {"P := 0; Q := 0; P", warn("1.1-18", "PID Q is declared but never called (removed)"), "P := 0;\n\nP", 1},
      {"Q := R; R := Q; P := 0;\nS := 0; P;",
       warn("1.1-2.11", "PID Q is declared but never called (removed)") +
           warn("1.1-2.11", "PID R is declared but never called (removed)") +
           warn("1.1-2.11", "PID S is declared but never called (removed)"),
       "P := 0;\n\nP", 1},
  };
  // Every case runs in its own child, so an error level raised by one case cannot leak into the
  // next.
  for (const parse_case& c : cases) check(c);
}

TEST(PiParser, RemovedDeclarationsTakeTheirNamesAlong) {
  proc_result r = run_in_child([] {
    // Q is never called, so its declaration is removed, and with it the names x, c and d that only
    // it used.
    std::unique_ptr<PiCalculusProcess> p = parse_text("P := a!b.0; Q(x) := c!x.Q(d); P | e!a.0");
    if (!p) return 3;
    for (const NameInfo* n : p->names) printf("%s ", n->text.c_str());
    p.reset();
    // After the reset, the leak check confirms that the names removed with Q were freed as well.
    return PI_TEST_LEAK_CHECK() ? 99 : 0;
  });
  EXPECT_EQ(r.out, "P a b e ");
  EXPECT_EQ(r.status, 0);
}

TEST(PiParser, SyntaxErrors) {
  // With 10001 open parentheses the parser stack runs out, and the expected error is placed at
  // column 9998.
  std::string many_parens(10001, '(');
  const parse_case cases[] = {
      {"", err("1.1", "syntax error, unexpected $end"), nullptr, 2},
      {"  \n", err("2.1", "syntax error, unexpected $end"), nullptr, 2},
      {"P := 0", err("1.7", "syntax error, unexpected $end, expecting '|' or '+' or ';'"), nullptr, 2},
      {"a!b.0 c", err("1.7", "syntax error, unexpected TOK_ID, expecting $end"), nullptr, 2},
      {"a!b.0 )", err("1.7", "syntax error, unexpected ')', expecting $end"), nullptr, 2},
      {"a!b.0 := 0", err("1.7-9", "syntax error, unexpected :=, expecting $end"), nullptr, 2},
      {"a!new.0", err("1.3-6", "syntax error, unexpected new, expecting '.'"), nullptr, 2},
      {"a!b.tau", err("1.8", "syntax error, unexpected $end, expecting '.'"), nullptr, 2},
      {"[a!=b]", err("1.7", "syntax error, unexpected $end, expecting '.'"), nullptr, 2},
      {"[a=tau].0", err("1.4-7", "syntax error, unexpected tau, expecting TOK_ID"), nullptr, 2},
      // values left on the stack with open scopes are released
      {"P(x) := new y.a(z).[x=y", err("1.24", "syntax error, unexpected $end, expecting ']'"), nullptr, 2},
      // the scanner ends the input; the parse is refused even when it completes
      {"a!b.0 # c", "\nError: incorrect character: #\n", nullptr, 2},
      {"a!b.# c", "\nError: incorrect character: #\n" + err("1.5", "syntax error, unexpected $end"), nullptr, 2},
      {"a!b.0 /* open", "\nError: run-away comment: \n", nullptr, 2},
      {many_parens.c_str(), err("1.9998", "memory exhausted"), nullptr, 2},
  };
  for (const parse_case& c : cases) check(c);
}

TEST(PiParser, ParsesAgainAfterAFailedParse) {
  proc_result r = run_in_child([] {
    // The first text must fail to parse. The second parse then has to succeed and print its
    // declaration normally.
    if (parse_text("a!b.(0 | ")) return 3;
    std::unique_ptr<PiCalculusProcess> p = parse_text("P(x) := x!x.0; P(a)");
    if (!p) return 4;
    fputs(p->to_str().c_str(), stdout);
    return 0;
  });
  EXPECT_EQ(r.out, "P[x] := x<x>.0;\n\nP[a]");
  EXPECT_EQ(r.status, 0);
}

TEST(PiParser, ExhaustedStackReleasesEveryOpenScope) {
  // each restriction, input prefix and parameterised head left on the stack holds a scope
  std::string text = "P(x) := ";
  // Each of the 4000 repetitions leaves a restriction and an input prefix open on the stack, each
  // with its own scope, until memory is exhausted.
  for (int i = 0; i < 4000; ++i) text += "new a.c(y).";
  text += "0";
  proc_result r = parse_in_child(text);
  // Only the start of the error text and the memory-exhausted message are checked, not the
  // location reported.
  EXPECT_EQ(r.err.rfind(E, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(": memory exhausted\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "NONE");
  // A leak in releasing the open scopes would turn the status into 99 in a sanitized build, so 2
  // also confirms they were freed.
  EXPECT_EQ(r.status, 2);
}
