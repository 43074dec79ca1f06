/*
 * Checks the ".g" reader behind STGNet::read_stg on malformed, partly ignored and well-formed
 * files, comparing the net it leaves through dump. Most cases read in a child process so that the
 * exit status carries the error level and stderr and stdout can be compared exactly; as the
 * expected statuses show, 2 follows an error and 1 a warning only. A malformed file must name its
 * file and line and leave a net with no signals, places or transitions, while an ignored section
 * or a repeated arc warns and keeps everything else.
 */
#include "netio/stg/stg_reader.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "netio/stg/stg_support.h"

namespace {

// Reads the text in a child; the child prints the dump of the net and exits with the error level.
proc_result read_in_child(const temp_dir& dir, const std::string& text, bool earlier_error = false) {
  // The reading happens in a separate process, so messages and the error level it reaches never
  // touch the test process. With earlier_error the level is raised to 2 before reading, which
  // AnEarlierErrorDoesNotEmptyACorrectFile relies on.
  return run_in_child([&] {
    if (earlier_error) error_level(2);
    auto net = stg_from_text(dir, "t.g", text);
    fputs(dump(*net).c_str(), stdout);
    // The exit status is the level reached, so callers compare it against 0, 1 or 2.
    return int(error_level(0));
  });
}

// What dump prints for a net with no signals, places or transitions: the signals line alone, with
// zero outputs, internals, inputs and dummies.
const char* const empty_net = "signals (0 0 0 0)\n";

}  // namespace

TEST(StgReader, MalformedFilesGiveTheirErrorWithLineAndAnEmptyNet) {
  temp_dir dir;
  std::string at = " (file " + dir.file("t.g") + ", line ";
  struct {
    const char* text;
    std::string message;
  } cases[] = {
      {"", "unexpected EOF" + at + "1)"},
      {".inputs a\n.graph\na+ p\n", "unexpected EOF" + at + "4)"},
      {".inputs a\n.graph\na+ p", "unexpected EOF" + at + "3)"},
      {".inputs a b\nc\n.graph\n.end\n", "invalid character: c" + at + "2)"},
      {".inputs a\n.outputs a\n", "signal a is declared more then once" + at + "2)"},
      {".inputs a b a\n", "signal a is declared more then once" + at + "1)"},
      {".inputs a\n.graph\nx+ p1\n", "cannot create a place-to-place arc: x+->p1" + at + "3)"},
      {".inputs a\n.graph\np a+\n.marking { q }\n.end\n", "there is no place q" + at + "4)"},
      {".inputs a\n.graph\np a+\n.marking { a+ }\n.end\n", "there is no place a" + at + "4)"},
      {".graph\n.capacity p=2", "invalid character: ." + at + "2)"},
      {".inputs a\n.graph\np a+ # no comments here\n", "invalid character: #" + at + "3)"},
      {".inputs 1a\n", "invalid character: 1" + at + "1)"},
      {".inputs a\n.marking { p }\n", "invalid character: ." + at + "2)"},
      {".inputs a\n.graph\n<a+,b->\n", "invalid character: <" + at + "3)"},
      {".inputs a\n.graph\np a+\n.marking { p=99999999999 }\n.end\n",
       "too many tokens: p=99999999999, a place may hold at most 10000" + at + "4)"},
      {".inputs a\n.graph\np a+\n.marking { p=10001 }\n.end\n",
       "too many tokens: p=10001, a place may hold at most 10000" + at + "4)"},
      {".inputs a\r.graph\n", "invalid character: \r" + at + "1)"},
  };
  // Each case expects exactly one error, preceded by a newline on stderr, status 2, and the empty
  // net, even when part of the file was already read.
  for (auto& c : cases) {
    proc_result r = read_in_child(dir, c.text);
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_EQ(r.err, "\nError: " + c.message + "\n") << c.text;
    EXPECT_EQ(r.out, empty_net) << c.text;
  }
}

// Each file yields a single warning and the same net from "a+ b-". The one place between them is
// created and named after its pair, "<a+,b->", and the unused "# state 1" still counts as part of
// the ignored line.
TEST(StgReader, IgnoredSectionsAndRepeatedArcsWarnAndKeepTheNet) {
  temp_dir dir;
  std::string at = " (file " + dir.file("t.g") + ", line ";
  struct {
    const char* text;
    std::string warning;
  } cases[] = {
      {".model m\n.capacity p1=2\n.inputs a b\n.graph\na+ b-\n.end\n",
       "place capacity information\n.capacity p1=2\nis ignored" + at + "3)"},
      {".inputs a b\n.initial state a b\r\n.graph\na+ b-\n.end\n",
       "initial state information\n.initial state a b\r\nis ignored" + at + "3)"},
      {".inputs a b\n.initial # state 1\n.graph\na+ b-\n.end\n",
       "initial state information\n.initial # state 1\nis ignored" + at + "3)"},
      {".inputs a b\n.graph\na+ b-\n.time 3 4\n.end\n", "timing information\n.time 3 4\nis ignored" + at + "5)"},
      {".inputs a b\n.graph\na+ b-\n.slow a+\n.end\n", "timing information\n.slow a+\nis ignored" + at + "5)"},
      {".inputs a b\n.graph\na+ b-\n.implement x\n.end\n",
       "implementation information\n.implement x\nis ignored" + at + "5)"},
      {".inputs a b\n.graph\na+ b-\n.concurrent { <a+,b-> <a+ , b-> }\n.end\n",
       "concurrency reduction constraint\n.concurrent { <a+,b-> <a+ , b-> }\nis ignored" + at + "4)"},
      {".inputs a b\n.graph\na+ b-\na+ b-\n.end\n", "the arc a+->b- is declared more then once" + at + "4)"},
  };
  for (auto& c : cases) {
    proc_result r = read_in_child(dir, c.text);
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.err, "\nWarning: " + c.warning + "\n") << c.text;
    EXPECT_EQ(r.out,
              "signals i:a#0 i:b#1 (0 0 2 0)\n"
              "P1 <a+,b->=0 i.a+/i.b-\n"
              "T1 i.a+ + a /<a+,b->\n"
              "T2 i.b- - b <a+,b->/\n")
        << c.text;
  }
}

// A file mixing comments, CRLF, several declarations on one line, instances such as a+/1, bare
// signal names and a bare place name, read without any warning.
TEST(StgReader, ReadsSignalsArcsAndMarking) {
  temp_dir dir;
  auto net = stg_from_text(dir, "t.g",
                           ".model example # a comment\n"
                           ".name x\n"
                           ".inputs a # the inputs\n"
                           ".outputs b .internal c\n"
                           ".dummy d\n"
                           "# a comment line\n"
                           ".graph\n"
                           "a+ b-\n"
                           "p1 a+ a+/1\r\n"
                           "a+/1 c b\n"
                           "d q\n"
                           "c\n"
                           "lonely\n"
                           "d+ p1\n"
                           ".marking { <a+, b-> p1 = \n 2 q=0 q }\n"
                           ".end\n"
                           "anything after .end is never read $%^");
  EXPECT_EQ(error_level(0), 0u);
  // Signals come in the order outputs, internals, inputs, dummies and are numbered from 0. A bare
  // signal name such as "c" becomes a transition with sign "~", and "lonely" becomes a place
  // without arcs. Each arc between two transitions gets its own place "<from,to>", and "q=0 q"
  // ends with q holding one token.
  EXPECT_EQ(dump(*net),
            "signals O:b#0 I:c#1 i:a#2 d:d#3 (1 1 1 1)\n"
            "P1 q=1 d.d/\n"
            "P2 p1=2 d.d+/i.a+,i.a+/1\n"
            "P3 lonely=0 /\n"
            "P4 <a+,b->=1 i.a+/O.b-\n"
            "P5 <a+/1,b>=0 i.a+/1/O.b\n"
            "P6 <a+/1,c>=0 i.a+/1/I.c\n"
            "T1 I.c ~ c <a+/1,c>/\n"
            "T2 O.b ~ b <a+/1,b>/\n"
            "T3 d.d ~ d /q\n"
            "T4 O.b- - b <a+,b->/\n"
            "T5 d.d+ + d /p1\n"
            "T6 i.a+ + a p1/<a+,b->\n"
            "T7 i.a+/1 + a p1/<a+/1,b>,<a+/1,c>\n");
}

TEST(StgReader, CommentsAndLongestMatchInSections) {
  temp_dir dir;
  // A "{" inside a comment opens the marking; a comment before "=" stays in the entry's name.
  auto net = stg_from_text(dir, "t.g",
                           ".inputs a\n"
                           ".graph\n"
                           "p a+\n"
                           ".marking # {\n"
                           " p\n"
                           "}\n"
                           ".end\n");
  EXPECT_EQ(error_level(0), 0u);
  // The "{" after "#" took effect, so p gets one token from the bare entry.
  EXPECT_EQ(net->places[0]->get_init_marking(), 1u);

  proc_result r = read_in_child(dir,
                                ".inputs a\n"
                                ".graph\n"
                                "p a+\n"
                                ".marking {\n"
                                " p # = 3\n"
                                "}\n"
                                ".end\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: there is no place p#" + std::string(" (file ") + dir.file("t.g") + ", line 5)\n");
}

// The three assignments give one warning, and p ends with the tokens of the last one, 3.
TEST(StgReader, RepeatedMarkingWarnsAndTheLastEntryCounts) {
  temp_dir dir;
  proc_result r = read_in_child(dir,
                                ".inputs a\n.graph\np a+\n"
                                ".marking { p=0 p=2 p=3 }\n.end\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nWarning: marking assigned several times to place p, all but last assignments are ignored "
            "(file " +
                dir.file("t.g") + ", line 4)\n");
  EXPECT_EQ(r.out, "signals i:a#0 (0 0 1 0)\nP1 p=3 /i.a+\nT1 i.a+ + a p/\n");
}

// The file is correct and is read completely without any message, yet the status stays 2, because
// reading does not lower a level raised before it.
TEST(StgReader, AnEarlierErrorDoesNotEmptyACorrectFile) {
  temp_dir dir;
  proc_result r = read_in_child(dir, ".inputs a\n.graph\np a+\n.end\n", true);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "signals i:a#0 (0 0 1 0)\nP1 p=0 /i.a+\nT1 i.a+ + a p/\n");
}

// A file that cannot be opened gives an error without the line suffix and leaves the empty net;
// the format name passed to read_fname makes no difference here.
TEST(StgReader, MissingFileAndReReading) {
  temp_dir dir;
  proc_result r = run_in_child([&] {
    STGNet net;
    net.read_fname(dir.file("t.g"), "ignored");
    fputs(dump(net).c_str(), stdout);
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + dir.file("t.g") + "\" for input\n");
  EXPECT_EQ(r.out, empty_net);

  // A second read replaces everything the first one made.
  auto net = stg_from_text(dir, "t.g", ".outputs x\n.graph\nx+ x-\n.end\n");
  dir.write("u.g", ".inputs a\n.graph\np a+\n.end\n");
  // Reading u.g into the net that holds x leaves only a's signal, place and transition: nothing of
  // x survives.
  net->read_stg(dir.file("u.g"));
  EXPECT_EQ(dump(*net), "signals i:a#0 (0 0 1 0)\nP1 p=0 /i.a+\nT1 i.a+ + a p/\n");
}

// Spaces, tabs, newlines, CR, VT and FF are all removed anywhere in the text, while every other
// character, "#" included, is kept.
TEST(StgReader, RemoveSpaces) { EXPECT_EQ(stglexer::remove_spaces(" <a+, b->\t=\n2\r\v\f#x "), "<a+,b->=2#x"); }
