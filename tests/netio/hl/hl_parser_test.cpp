/*
 * Tests the inscription parser in each of its modes through parser_info, parse_place_type and
 * parse_marking, reading results in the prefix form render produces: grammar, operator precedence
 * and associativity, constant folding, canonical markings, syntax error messages that mark where
 * reading stopped, stack exhaustion on deep nesting and clamping of large numbers. Inscriptions
 * are quoted text, so the tables write them bare and q adds the quotes. Checks whose input must
 * fail run in a child process, where the returned status tells whether a result was produced and
 * stderr holds the message.
 */
#include "netio/hl/hl_parser.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/error.h"
#include "netio/hl/hl_render.h"
#include "support/proc.h"

namespace {

std::string q(const std::string& s) { return "\"" + s + "\""; }

// The parse of a quoted text in a mode, rendered; "FAIL" when it does not parse.
std::string parsed(int mode, const std::string& text) {
  parser_info info(text, "f.hl", 7, mode);
  if (!info.parse()) return "FAIL";
  std::string s;
  // A place type parse leaves its result in result.type, other modes in result.expr; the caller
  // owns and deletes either.
  if (mode == parser_info::PLACE_TYPE) {
    s = render(info.result.type);
    delete info.result.type;
    return s;
  }
  // Only guard texts with declarations fill this; each declaration renders as is(type,variable),
  // e.g. "x {1..5} : x > 2" gives "decl[is(enum[1..5],x)] : gt(x,2)".
  if (info.declarations) {
    s = "decl[";
    for (unsigned i = 0; i < info.declarations->size(); ++i) {
      s += (i ? "," : "") + render((*info.declarations)[i]);
      delete_declaration((*info.declarations)[i]);
    }
    s += "] : ";
    delete info.declarations;
  }
  s += render(info.result.expr);
  delete info.result.expr;
  return s;
}

struct case_t {
  const char* text;  // without its quotes
  const char* expected;
};

void check_table(int mode, const std::vector<case_t>& cases) {
  for (const case_t& c : cases) EXPECT_EQ(parsed(mode, q(c.text)), c.expected) << "text: " << c.text;
  // A level below 2 lets warnings pass but fails the table on any error reported while parsing it.
  EXPECT_LT(error_level(0), 2u);
}

// The cases show that left-nested products flatten into one prod while right-nested ones stay
// nested, that X binds tighter than +, and that + groups to the left.
TEST(HlParser, PlaceTypes) {
  check_table(parser_info::PLACE_TYPE,
              {
                  {"{1..3}", "enum[1..3]"},
                  {"{dot}", "enum[dot]"},
                  {"{tt,ff} X {1..2}", "prod[enum[tt,ff],enum[1..2]]"},
                  {"{{1,2}}", "setof(enum[1,2])"},
                  {"{1} X {2} X {3}", "prod[enum[1],enum[2],enum[3]]"},
                  {"({1} X {2}) X {3}", "prod[enum[1],enum[2],enum[3]]"},
                  {"{1} X ({2} X {3})", "prod[enum[1],prod[enum[2],enum[3]]]"},
                  {"{1} + {2} X {3}", "union(enum[1],prod[enum[2],enum[3]])"},
                  {"{1} X {2} + {3}", "union(prod[enum[1],enum[2]],enum[3])"},
                  {"{1} + {2} + {3}", "union(union(enum[1],enum[2]),enum[3])"},
                  {"{-3..-1, ff..tt, dot, 7}", "enum[-3..-1,ff..tt,dot,7]"},
                  {"{{dot} X {1}}", "setof(prod[enum[dot],enum[1]])"},
              });
  // White space around the quotes is skipped.
  EXPECT_EQ(parsed(parser_info::PLACE_TYPE, "  \t\"{1}\"\n "), "enum[1]");
}

// As the cases show, a marking is sorted, with ff and tt before numbers and numbers before tuples,
// and "(5)" is just the number 5.
TEST(HlParser, MarkingsAreSortedMultisetsOfCanonicalConstants) {
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{dot,dot}", "dot dot"},
      {"{}", ""},
      {"{(1,2),3}", "3 (1,2)"},
      {"{(5)}", "5"},
      {"{3,1,2,1}", "1 1 2 3"},
      {"{-5, tt, ff}", "ff tt -5"},
      // Set constants are canonical: written order and repeats do not matter.
      {"{{2,1,2},{1,2}}", "{1,2} {1,2}"},
      {"{({3,1},(dot,{}))}", "({1,3},(dot,{}))"},
  };
  for (auto& c : cases) {
    // The marking is a heap array of heap tokens owned by the caller, so each token and then the
    // array are deleted.
    PNToken::elements_t* m = parse_marking(q(c.text), "f.hl", 3);
    std::string s;
    for (PNToken* t : *m) {
      s += (s.empty() ? "" : " ") + t->print();
      delete t;
    }
    delete m;
    EXPECT_EQ(s, c.expected) << c.text;
  }
  // Two set constants written differently are equal tokens.
  PNToken::elements_t* m = parse_marking(q("{{1,2},{2,1,1}}"), "f.hl", 3);
  ASSERT_EQ(m->size(), 2u);
  // compare_pn_tokens giving 0 shows {1,2} and {2,1,1} read as the same set constant.
  EXPECT_EQ(PNToken::compare_pn_tokens((*m)[0], (*m)[1]), 0);
  for (PNToken* t : *m) delete t;
  delete m;
  EXPECT_LT(error_level(0), 2u);
}

// A tuple of constants renders as a constant "(1,2)", one with a variable as tuple(...), and a set
// constant is reordered to {1,2}.
TEST(HlParser, InputPatterns) {
  check_table(parser_info::INPUT_PATTERN, {
                                              {"x", "x"},
                                              {"5", "5"},
                                              {"-3", "-3"},
                                              {"dot", "dot"},
                                              {"(x,(y,3))", "tuple(x,tuple(y,3))"},
                                              {"(1,2)", "(1,2)"},
                                              {"((x))", "x"},
                                              {"{2,1}", "{1,2}"},
                                              {"(x, {})", "tuple(x,{})"},
                                          });
}

// Precedence as the cases show: * over +, - and / group to the left, unary minus binds tighter
// than *, dom and ran bind tighter than \/ while card takes the whole union but not a following +.
// Constants fold: 3 - 5 gives -2, 7 / 0 the error value, if with a tt condition gives its first
// branch and equal branches give that branch; 2147483647 is read unchanged.
TEST(HlParser, OutputExpressionsPrecedenceAndFolding) {
  check_table(parser_info::OUTPUT_EXPRESSION,
              {
                  {"x + y * z", "add(x,mul(y,z))"},
                  {"x * y + z", "add(mul(x,y),z)"},
                  {"x - y - z", "sub(sub(x,y),z)"},
                  {"x / y % z", "mod(div(x,y),z)"},
                  {"- a * b", "mul(neg(a),b)"},
                  {"- - a", "neg(neg(a))"},
                  {"dom A \\/ B", "union(dom(A),B)"},
                  {"ran A \\ B /\\ C", "inter(minus(ran(A),B),C)"},
                  {"card A \\/ B", "card(union(A,B))"},
                  {"card A + 1", "add(card(A),1)"},
                  {"x mod 2", "mod(x,2)"},
                  {"(x, y, z)", "tuple(x,y,z)"},
                  {"(x, (y, 1))", "tuple(x,tuple(y,1))"},
                  {"(x)", "x"},
                  {"{x, 1}", "set(x,1)"},
                  {"{}", "{}"},
                  {"{2, 1, 2}", "{1,2}"},
                  {"apply(f, x)", "apply(f,x)"},
                  {"apply(f, (x, 1))", "apply(f,tuple(x,1))"},
                  {"if(c, x, y)", "if(c,x,y)"},
                  {"if(c, 1, tt)", "if(c,1,tt)"},
                  {"if(c, x + 1, 2)", "if(c,add(x,1),2)"},
                  {"X + 1", "add(X,1)"},
                  {"dotx", "dotx"},
                  {"x'", "x'"},
                  {"x?", "x?"},
                  {"@a_1!", "@a_1!"},
                  {"dot", "dot"},
                  {"3 - 5", "-2"},
                  {"7 / 0", "error"},
                  {"if(tt, x, 1)", "x"},
                  {"if(c, 5, 5)", "5"},
                  {"x : {1,2}", "in(x,{1,2})"},
                  {"x /: S", "notin(x,S)"},
                  {"(x, y) = (1, 2)", "eq(tuple(x,y),(1,2))"},
                  {"2147483647", "2147483647"},
              });
}

// In guards ! binds looser than = but tighter than &, & tighter than |, the keywords not, and, or
// act like !, &, |, both /= and # give neq, and : groups to the left. Declarations are a variable
// followed by its type, joined by &, ended by ":".
TEST(HlParser, GuardsOperatorsAndDeclarations) {
  check_table(parser_info::GUARD_TEXT,
              {
                  {"! a = b", "not(eq(a,b))"},
                  {"! a & b", "and(not(a),b)"},
                  {"not a and b or c", "or(and(not(a),b),c)"},
                  {"a | b & c", "or(a,and(b,c))"},
                  {"a & b | c", "or(and(a,b),c)"},
                  {"a & b & c", "and(and(a,b),c)"},
                  {"x + 1 < y * 2", "lt(add(x,1),mul(y,2))"},
                  {"x <= y | x >= y | x > y", "or(or(le(x,y),ge(x,y)),gt(x,y))"},
                  {"x = 1 & y : S", "and(eq(x,1),in(y,S))"},
                  {"x /= y & x # y", "and(neq(x,y),neq(x,y))"},
                  {"A <: B & A /<: B", "and(psub(A,B),npsub(A,B))"},
                  {"A <<: B & A /<<: B", "and(subeq(A,B),nsubeq(A,B))"},
                  {"A >: B & A />: B", "and(psup(A,B),npsup(A,B))"},
                  {"A >>: B & A />>: B", "and(supeq(A,B),nsupeq(A,B))"},
                  {"x : A \\/ B", "in(x,union(A,B))"},
                  {"x : S : T", "in(in(x,S),T)"},
                  {"if(a, b, c)", "if(a,b,c)"},
                  {"tt", "tt"},
                  {"x {1..5} : x > 2", "decl[is(enum[1..5],x)] : gt(x,2)"},
                  {"x {1} & y {tt,ff} + {dot} : x = y",
                   "decl[is(enum[1],x),is(union(enum[tt,ff],enum[dot]),y)] : eq(x,y)"},
                  {"s {{1..3}} : card s > 0", "decl[is(setof(enum[1..3]),s)] : gt(card(s),0)"},
              });
}

// A malformed inscription: the mode, the text with its quotes, the token named as unexpected
// and the text as marked in the message.
struct bad_case {
  // The mode is a raw number compared with parser_info's mode constants in the child; only
  // PLACE_TYPE and MARKING take their own entry points.
  int mode;
  std::string text;
  std::string unexpected;
  std::string marked;
};

TEST(HlParser, MalformedInscriptionsReportTheTokenAndTheMarkedText) {
  // The marked text shows <<<ERROR>>> right after the last character read, e.g. after "+" in "tt +
  // 1"; the last case builds a five-byte string that keeps its NUL, which the message shows as \0.
  std::vector<bad_case> cases = {
      {5, q("x ; y"), "$undefined", "\"x ;<<<ERROR>>> y\""},
      {5, "\"x + 1", "$end", "\"x + 1<<<ERROR>>>"},
      {5, "\"x\" y", "VAR", "\"x\" y<<<ERROR>>>"},
      {5, q("tt + 1"), "'+'", "\"tt +<<<ERROR>>> 1\""},
      {5, q("if(c, 1, tt) + 1"), "'+'", "\"if(c, 1, tt) +<<<ERROR>>> 1\""},
      {3, q("a = b = c"), "'='", "\"a = b =<<<ERROR>>> c\""},
      {5, q("2x"), "VAR", "\"2x<<<ERROR>>>\""},
      {5, q("x \\ "), "'\"'", "\"x \\ \"<<<ERROR>>>"},
      {1, q("{1..tt}"), "TT", "\"{1..tt<<<ERROR>>>}\""},
      {1, q("{1} X"), "'\"'", "\"{1} X\"<<<ERROR>>>"},
      {2, q("{x}"), "VAR", "\"{x<<<ERROR>>>}\""},
      {2, q("{dot}") + "x", "VAR", "\"{dot}\"x<<<ERROR>>>"},
      {4, q("x + 1"), "'+'", "\"x +<<<ERROR>>> 1\""},
      {3, q("x X {1} : tt"), "VAR", "\"x X<<<ERROR>>> {1} : tt\""},
      {3, q("x {1} : y {2} : tt"), "'{'", "\"x {1} : y {<<<ERROR>>>2} : tt\""},
      {3, std::string("\"a\0b\"", 5), "$undefined", "\"a\\0<<<ERROR>>>b\""},
  };
  // The part between the unexpected token and "when parsing" is either empty or ", expecting A"
  // with at most three more " or B", so the exact list is left open here and pinned once in
  // ExpectedTokensAreListedWhenFew.
  const std::regex expecting("(, expecting [^ ]+( or [^ ]+){0,3})?");
  for (const bad_case& c : cases) {
    proc_result r = run_in_child([&] {
      // Returning 0 means the parse failed as wanted; 3 flags a result where none was expected,
      // and a failed marking parse is seen as an empty array.
      if (c.mode == parser_info::PLACE_TYPE) return parse_place_type(c.text, "f.hl", 7) ? 3 : 0;
      if (c.mode == parser_info::MARKING) {
        PNToken::elements_t* m = parse_marking(c.text, "f.hl", 7);
        bool empty = m->empty();
        delete m;
        return empty ? 0 : 3;
      }
      parser_info info(c.text, "f.hl", 7, c.mode);
      return info.parse() ? 3 : 0;
    });
    EXPECT_EQ(r.status, 0) << c.text;
    // The message is checked in three pieces: a fixed head, the expecting part matched by the
    // regex, and a fixed tail with the marked text, file and line.
    std::string head = "\nError: syntax error, unexpected " + c.unexpected;
    std::string tail = " when parsing " + c.marked + " (file f.hl, line 7)\n";
    ASSERT_GE(r.err.size(), head.size() + tail.size()) << r.err;
    EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail) << r.err;
    std::string middle = r.err.substr(head.size(), r.err.size() - head.size() - tail.size());
    EXPECT_TRUE(std::regex_match(middle, expecting)) << r.err;
  }
}

TEST(HlParser, ExpectedTokensAreListedWhenFew) {
  proc_result r = run_in_child([] { return parse_place_type(q("{1..tt}"), "f.hl", 2) ? 3 : 0; });
  EXPECT_EQ(r.err,
            "\nError: syntax error, unexpected TT, expecting NUM or '-' when parsing \"{1..tt<<<ERROR>>>}\" "
            "(file f.hl, line 2)\n");
}

TEST(HlParser, DeepNestingExhaustsTheParserStackCleanly) {
  // 12000 nested parentheses exhaust the parser's stack, which is reported as "memory exhausted"
  // with error level 2 instead of crashing the child; 500 levels still parse and fold "((x)) + 1"
  // to add(x,1).
  std::string deep = "\"" + std::string(12000, '(') + "x" + std::string(12000, ')') + "\"";
  proc_result r = run_in_child([&] {
    parser_info info(deep, "f.hl", 1, parser_info::OUTPUT_EXPRESSION);
    return info.parse() ? 3 : int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("\nError: memory exhausted when parsing \"(((", 0), 0u) << r.err.substr(0, 200);
  // Nesting well inside the limit parses.
  std::string fine = "\"" + std::string(500, '(') + "x" + std::string(500, ')') + " + 1\"";
  EXPECT_EQ(parsed(parser_info::OUTPUT_EXPRESSION, fine), "add(x,1)");
}

// Operands that could be of several categories, nested: each level's readings are merged before
// the next level is read, so nesting does not multiply the parser's work.
TEST(HlParser, NestedOperandsOfEveryCategoryParse) {
  // Among the mixed cases, = binds looser than < and + but tighter than & in output expressions,
  // and operators inside tuples, sets and apply arguments parse as full expressions.
  check_table(parser_info::OUTPUT_EXPRESSION,
              {
                  {"(a, (b, (c, (d, (e, (f, (g, (h, i))))))))",
                   "tuple(a,tuple(b,tuple(c,tuple(d,tuple(e,tuple(f,tuple(g,tuple(h,i))))))))"},
                  {"x = (a, (b, (c, (d, (e, 1)))))", "eq(x,tuple(a,tuple(b,tuple(c,tuple(d,tuple(e,1))))))"},
                  {"a = (b = (c = (d = (e = (f = g)))))", "eq(a,eq(b,eq(c,eq(d,eq(e,eq(f,g))))))"},
                  {"a # (b # (c # (d # (e # f))))", "neq(a,neq(b,neq(c,neq(d,neq(e,f)))))"},
                  {"{(a, {(b, {(c, {(d, {(e, {x})})})})})}",
                   "set(tuple(a,set(tuple(b,set(tuple(c,set(tuple(d,set(tuple(e,set(x)))))))))))"},
                  {"apply(s, (a, apply(s, (b, apply(s, (c, apply(s, (d, apply(s, x)))))))))",
                   "apply(s,tuple(a,apply(s,tuple(b,apply(s,tuple(c,apply(s,tuple(d,apply(s,x)))))))))"},
                  {"if(a, x, if(b, y, if(c, z, if(d, w, v))))", "if(a,x,if(b,y,if(c,z,if(d,w,v))))"},
                  // Operators inside delimited operands, and around the operands of = and :.
                  {"(a, b & c)", "tuple(a,and(b,c))"},
                  {"(a & b, c | d)", "tuple(and(a,b),or(c,d))"},
                  {"{a = b, c : S, x + 1}", "set(eq(a,b),in(c,S),add(x,1))"},
                  {"apply(f, a & b = c)", "apply(f,and(a,eq(b,c)))"},
                  {"a & b = c | d", "or(and(a,eq(b,c)),d)"},
                  {"a = b & c", "and(eq(a,b),c)"},
                  {"a = x + 1 < y", "eq(a,lt(add(x,1),y))"},
                  {"x : S \\/ T = a", "eq(in(x,union(S,T)),a)"},
                  {"card S : T", "in(card(S),T)"},
                  {"x : S : T", "in(in(x,S),T)"},
              });
}

TEST(HlParser, NumbersBeyondTheLargestAreClampedWithAWarning) {
  // 99999999999 exceeds the largest int32, 2147483647, so it is read as that with a warning; 9
  // flags a different parse, otherwise the warning makes the status 1.
  proc_result r = run_in_child([] {
    std::string s = parsed(parser_info::OUTPUT_EXPRESSION, q("99999999999 + x"));
    return s == "add(2147483647,x)" ? int(error_level(0)) : 9;
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nWarning: number 99999999999 is too large and is read as 2147483647 in \"99999999999 + x\" (file "
            "f.hl, line 7)\n");
}

}  // namespace
