// The LoLA net writer: the documented example, the empty net, the name form, empty arc lists
// and token counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "netio/written_net.h"

// The numbered form stands places and transitions by their numbers from 1; an empty net still
// writes the PLACE and MARKING sections but no TRANSITION block.
TEST(LolaWriter, ExampleAndEmptyNet) {
  LLNet net;
  build_example(net);
  EXPECT_EQ(written(net, "lola"),
            "PLACE SAFE: 1, 2;\n"
            "\n"
            "MARKING 1 : 1;\n"
            "\n"
            "TRANSITION 1\n"
            "CONSUME 1 : 1;\n"
            "PRODUCE 2 : 1;\n");
  LLNet empty;
  EXPECT_EQ(written(empty, "lola"), "PLACE SAFE:;\n\nMARKING;\n");
}

TEST(LolaWriter, NameFormEmptyArcListsAndTokenCounts) {
  LLNet net;
  place* a = add_ll_place(net, "a", 3);  // written with its real count
  place* b = add_ll_place(net, "b", 1);
  place* c = add_ll_place(net, "c");
  // Each arc is written with weight 1, so t consumes "1 : 1, 2 : 1" and produces "3 : 1".
  add_ll_transition(net, "t", {a, b}, {c});
  // A transition without arcs still writes its CONSUME and PRODUCE lines, each closed at once by
  // ";".
  add_ll_transition(net, "u", {}, {});
  EXPECT_EQ(written(net, "lola"),
            "PLACE SAFE: 1, 2, 3;\n"
            "\nMARKING 1 : 3, 2 : 1;\n"
            "\nTRANSITION 1\nCONSUME 1 : 1, 2 : 1;\nPRODUCE 3 : 1;\n"
            "\nTRANSITION 2\nCONSUME;\nPRODUCE;\n");

  char* buf = nullptr;
  size_t len = 0;
  // buf and len are valid only after fclose, which flushes the stream, so the string is built
  // after it.
  FILE* f = open_memstream(&buf, &len);
  // false selects the name form: names replace numbers and each list entry sits on its own
  // tab-indented line.
  net.write_lola(f, false);
  fclose(f);
  EXPECT_EQ(std::string(buf, len),
            "PLACE SAFE:\n\ta,\n\tb,\n\tc;\n"
            "\nMARKING\n\ta : 3,\n\tb : 1;\n"
            "\nTRANSITION t\nCONSUME\n\ta : 1,\n\tb : 1;\nPRODUCE\n\tc : 1;\n"
            "\nTRANSITION u\nCONSUME;\nPRODUCE;\n");
  free(buf);
  // A place added without a count is left out of MARKING, leaving it as bare "MARKING;".
  LLNet unmarked;
  add_ll_place(unmarked, "p");
  EXPECT_EQ(written(unmarked, "lola"), "PLACE SAFE: 1;\n\nMARKING;\n");
}
