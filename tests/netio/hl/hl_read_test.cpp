/*
 * Tests reading a high-level net file with HLNet::read_fname, comparing a printed summary of the
 * net with the warnings and errors reported and their file and line. read_hl writes the text into
 * a temporary file, reads it in a child process, prints summary to stdout and returns the error
 * level as exit status, then replaces the temporary path in messages by F. The cases cover
 * declared and undeclared place types, markings outside their type, repeated and missing fields, a
 * low-level net header, and resolution that goes on after an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "netio/hl/hl_net.h"
#include "netio/hl/hl_render.h"
#include "support/proc.h"

namespace {

// What a read left in the net: places in array order with number, type and initial tokens, then
// transitions with their preset, patterns, output expressions and guard.
std::string summary(const HLNet& net) {
  std::string s;
  // Places are listed in array order with their number, rendered type and initial tokens, so the
  // order and numbers after sorting are visible.
  for (const HLplace* p : net.places) {
    s += std::to_string(p->number) + ":" + p->name + " " + render(p->type) + " [";
    for (unsigned i = 0; i < p->initial_marking.size(); ++i) s += (i ? "," : "") + p->initial_marking[i]->print();
    s += "]\n";
  }
  for (const HLtransition* t : net.transitions) {
    s += std::to_string(t->number) + ":" + t->name + " <";
    for (const HLplace* p : t->preset) s += " " + p->name;
    s += " >";
    for (const Token_expr* e : t->pt_exprs) s += " " + render(e);
    s += " ->";
    for (const Token_expr* e : t->tp_exprs) s += " " + render(e);
    // Input patterns and output expressions appear in resolved form, with $k for the k-th preset
    // token; a transition without a guard renders as null.
    s += " | " + render(t->guard) + "\n";
  }
  return s;
}

struct read_result {
  int status;
  std::string net, err;
};

// Reads the file text as a high-level net in a child process.
read_result read_hl(const std::string& text) {
  temp_dir dir;
  dir.write("n.hl_net", text);
  std::string file = dir.file("n.hl_net");
  proc_result r = run_in_child([&] {
    HLNet net;
    net.read_fname(file, "any format");
    printf("%s", summary(net).c_str());
    return int(error_level(0));
  });
  // The file name in messages is the path of the temporary file; tests write it as F.
  std::string err = r.err;
  // Replaces every occurrence of the path, since one message may name it more than once.
  for (size_t at; (at = err.find(file)) != std::string::npos;) err.replace(at, file.size(), "F");
  return {r.status, r.out, err};
}

const char* header = "PEP\nHLNet\nFORMAT_N\nPL\n";

// Place b comes first in the file with number 1 but prints as 2:b after a, since places are sorted
// by name and renumbered. The pattern (x, y) turns x into pi0($0), and the guard gains an arity2
// test for the pattern and the type test of the output against {1..5}.
TEST(HlRead, DeclaredTypesAndInscriptions) {
  read_result r = read_hl(std::string(header) +
                          "1\"b\"10@10z\"{(1,tt)}\"Z\"{1..3} X {tt,ff}\"\n"
                          "2\"a\"10@20Z\"{1..5}\"\n"
                          "TR\n"
                          "1\"t\"20@10g\"x < 3\"\n"
                          "TP\n"
                          "1<2p\"x + 1\"\n"
                          "PT\n"
                          "1>1p\"(x, y)\"\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.net,
            "1:a enum[1..5] []\n"
            "2:b prod[enum[1..3],enum[tt,ff]] [(1,tt)]\n"
            "1:t < b > tuple(x,y) -> add(pi0($0),1) | "
            "and(and(arity2($0),lt(pi0($0),3)),is(enum[1..5],add(pi0($0),1)))\n");
}

TEST(HlRead, UndeclaredTypeAdmitsEveryToken) {
  read_result r = read_hl(std::string(header) +
                          "1 10@10z\"{5, dot}\"\n"
                          "TR\nTP\nPT\n");
  EXPECT_EQ(r.err, "\nWarning: the type of place P1 has not been declared (file F, line 6)\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.net, "1:P1 any [dot,5]\n");
}

TEST(HlRead, MarkingsOutsideTheTypeAreErrorsButTheReadingGoesOn) {
  // The guard would be a syntax error, but after the mismatches nothing is parsed any more.
  read_result r = read_hl(std::string(header) +
                          "\"p\"10@10z\"{7,8,2}\"Z\"{1..3}\"y\"{tt}\"\n"
                          "\"q\"10@10\n"
                          "TR\n"
                          "\"t\"10@10g\"x >\"\n"
                          "TP\nPT\n");
  EXPECT_EQ(r.err,
            "\nError: type mismatch for the initial marking of place p (file F, line 6)\n"
            "\nError: type mismatch for the initial marking of place p (file F, line 6)\n"
            "\nError: type mismatch for the current marking of place p (file F, line 6)\n"
            "\nWarning: the type of place q has not been declared (file F, line 7)\n");
  EXPECT_EQ(r.status, 2);
  // Read to the end, left unsorted, inscriptions not parsed.
  EXPECT_EQ(r.net, "1:p enum[1..3] [2,7,8]\n2:q any []\n1:t < > -> | null\n");
}

// A repeated z field warns and the last one wins, so the marking of the first case reads as [2,3];
// missing arc inscriptions are errors with status 2.
TEST(HlRead, FieldMessages) {
  struct {
    std::string body, err;
    int status;
  } cases[] = {
      // A second marking field replaces the first.
      {"\"p\"10@10Z\"{1..9}\"z\"{1}\"z\"{3,2}\"\nTR\nTP\nPT\n",
       "\nWarning: repeated field: z\"{3,2}\" (file F, line 5)\n", 1},
      // Arcs must carry inscriptions.
      {"\"p\"10@10Z\"{dot}\"\nTR\n\"t\"10@10\nTP\n1<1\nPT\n1>1p\"x\"\n",
       "\nError: missing TP arc annotation: 1<1 (file F, line 9)\n", 2},
      {"\"p\"10@10Z\"{dot}\"\nTR\n\"t\"10@10\nTP\n1<1p\"dot\"\nPT\n1>1\n",
       "\nError: missing PT arc annotation: 1>1 (file F, line 11)\n", 2},
      // A place type that does not parse: the parser's report, then the type admitting everything.
      {"\"p\"10@10Z\"{1..}\"\nTR\nTP\nPT\n",
       "\nError: syntax error, unexpected '}', expecting NUM or '-' when parsing \"{1..}<<<ERROR>>>\" (file F, "
       "line 5)\n"
       "\nWarning: the type of place p has not been declared (file F, line 6)\n",
       2},
  };
  for (auto& c : cases) {
    read_result r = read_hl(header + c.body);
    EXPECT_EQ(r.err, c.err) << c.body;
    EXPECT_EQ(r.status, c.status) << c.body;
  }
  read_result r = read_hl(header + cases[0].body);
  EXPECT_EQ(r.net, "1:p enum[1..9] [2,3]\n");
}

TEST(HlRead, LowLevelNetTypesAreRefused) {
  read_result r = read_hl("PEP\nPTNet\nFORMAT_N\nPL\nTR\nTP\nPT\n");
  EXPECT_EQ(r.err, "\nError: construction PTNet is allowed only in low-level nets (file F, line 2)\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.net, "");
}

// Both messages appear, so a guard with an unassigned z does not stop the syntax error in t2's arc
// from being found; after sorting t1 precedes t2, t1 keeps z as a name in its guard and t2 has no
// pattern.
TEST(HlRead, EveryTransitionIsResolvedEvenAfterAnError) {
  read_result r = read_hl(std::string(header) +
                          "\"p\"10@10Z\"{1..3}\"\n"
                          "TR\n"
                          "\"t2\"10@10\n"
                          "\"t1\"10@20g\"z > 1\"\n"
                          "TP\n"
                          "PT\n"
                          "1>1p\"x +\"\n"
                          "1>2p\"x\"\n");
  EXPECT_EQ(r.err,
            "\nError: variable z is used without having been assigned a value in \"z > 1\" (file F, line 8)\n"
            "\nError: syntax error, unexpected '+', expecting '\"' when parsing \"x +<<<ERROR>>>\" (file F, line 11)\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.net, "1:p enum[1..3] []\n1:t1 < p > x -> | gt(z,1)\n2:t2 < p > -> | null\n");
}

}  // namespace
