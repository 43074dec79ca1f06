// The PEP low-level net writer: the documented example, fields, ranks and arc order, reading
// back, and names that the format cannot hold.
#include <gtest/gtest.h>

#include <string>

#include "netio/written_net.h"
#include "support/pep_oracle.h"

// Each place line holds its number, the name in double quotes, an x@y position and M with the
// initial token count; an empty net still gets the header and all four section keywords, with
// nothing between them.
TEST(PepWriter, ExampleAndEmptyNet) {
  LLNet net;
  build_example(net);
  EXPECT_EQ(written(net, "ll_net"),
            "PEP\nPTNet\nFORMAT_N\n"
            "PL\n"
            "1\"p1\"20@70M1\n"
            "2\"p2\"80@210\n"
            "TR\n"
            "1\"t1\"20@140\n"
            "TP\n"
            "1<2\n"
            "PT\n"
            "1>1\n");
  LLNet empty;
  EXPECT_EQ(written(empty, "ll_net"), "PEP\nPTNet\nFORMAT_N\nPL\nTR\nTP\nPT\n");
}

// Token counts, entry/exit letters after them, rank 0 at y = 0, arcs grouped by transition, and
// a transition without inputs adding no PT line.
TEST(PepWriter, FieldsRanksAndArcOrder) {
  LLNet net;
  place* a = add_ll_place(net, "a", 3);
  place* b = add_ll_place(net, "b", 1);
  // The current token on b is written as m1 after M1; x steps by 60 from 20 in listing order, for
  // places and transitions alike.
  b->current_marking.append(new PNToken(PNToken::TOK_DOT));
  // entry_exit 0 writes e and 2 writes x; a and d are left as they are and write neither letter.
  b->entry_exit = 0;
  place* c = add_ll_place(net, "c");
  c->entry_exit = 2;
  place* d = add_ll_place(net, "d");
  // TP lists a transition's outputs in postset order (1<3, then 1<1) and PT its inputs in preset
  // order (1>1, 2>1); u has no inputs, so it adds only 2<4.
  add_ll_transition(net, "t", {a, b}, {c, a});
  add_ll_transition(net, "u", {}, {d});
  EXPECT_EQ(written(net, "ll_net"),
            "PEP\nPTNet\nFORMAT_N\n"
            "PL\n"
            "1\"a\"20@70M3\n"
            "2\"b\"80@70M1m1e\n"
            "3\"c\"140@210x\n"
            "4\"d\"200@0\n"
            "TR\n"
            "1\"t\"20@140\n"
            "2\"u\"80@0\n"
            "TP\n"
            "1<3\n"
            "1<1\n"
            "2<4\n"
            "PT\n"
            "1>1\n"
            "2>1\n");
}

TEST(PepWriter, ReadsBackAsTheSameNet) {
  LLNet net;
  place* in = add_ll_place(net, "in put", 1);
  in->entry_exit = 0;
  place* mid = add_ll_place(net, "m'id");
  mid->current_marking.append(new PNToken(PNToken::TOK_DOT));
  place* out = add_ll_place(net, "out");
  out->entry_exit = 2;
  add_ll_transition(net, "go%", {in}, {mid});
  add_ll_transition(net, "T.x", {mid, in}, {out, in});
  temp_dir dir;
  net.write_fname(dir.file("n.ll_net"), "ll_net");
  oracle_read_result r = oracle_read_pep_file(dir.file("n.ll_net"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(r.net.place_names, (std::vector<std::string>{"in put", "m'id", "out"}));
  EXPECT_EQ(r.net.initial_tokens, (std::vector<unsigned>{1, 0, 0}));
  EXPECT_EQ(r.net.current_tokens, (std::vector<unsigned>{0, 1, 0}));
  // mid's entry_exit was never set and reads back as 1, the value that writes no letter.
  EXPECT_EQ(r.net.entry_exit, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(r.net.transition_names, (std::vector<std::string>{"go%", "T.x"}));
  // Arc order survives the round trip: t's preset {mid, in} comes back as {1, 0}, not sorted.
  EXPECT_EQ(r.net.preset, (std::vector<std::vector<unsigned>>{{0}, {1, 0}}));
  EXPECT_EQ(r.net.postset, (std::vector<std::vector<unsigned>>{{1}, {2, 0}}));
}

// A name that a PEP file cannot hold is an error, and nothing of the net is written.
TEST(PepWriter, NameThatCannotBeWrittenIsAnError) {
  struct bad_name {
    std::string name;
    bool is_place;
    std::string shown;
  } cases[] = {
      {"a\"b", true, "a\"b"},
      {"two\nlines", false, "two\\nlines"},
      {"cr\r", true, "cr\\r"},
      {std::string("nul\0x", 5), false, "nul\\0x"},
  };
  for (const bad_name& c : cases) {
    temp_dir dir;
    // The returned error level becomes the child's exit status, so the error can be checked as
    // status 2 together with its stderr text.
    proc_result r = run_in_child([&] {
      LLNet net;
      // The bad name goes either on the place or on the transition, the other getting a plain
      // name, so that both kinds of name are checked.
      place* p = add_ll_place(net, c.is_place ? c.name : "p", 1);
      add_ll_transition(net, c.is_place ? "t" : c.name, {p}, {});
      net.write_fname(dir.file("n.ll_net"), "ll_net");
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 2) << c.shown;
    EXPECT_EQ(r.err, "\nError: the name " + c.shown +
                         " cannot be written to a PEP file: it holds a double quote or a line end\n");
    EXPECT_EQ(dir.read("n.ll_net"), "");
  }
}
