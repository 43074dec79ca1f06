#include <gtest/gtest.h>

#include <string>

#include "net/ll_net_builder.h"
#include "support/pep_oracle.h"
#include "support/proc.h"

namespace {

// Writes the net to a file through write_fname and returns the file's bytes.
std::string written(const LLNet& net, const std::string& format) {
  temp_dir dir;
  std::string file = dir.file("net." + format);
  net.write_fname(file, format);
  return read_file(file);
}

// Places p1 (one initial token) and p2, transition t1 from p1 to p2.
void build_example(LLNet& net) {
  place *p1 = add_ll_place(net, "p1", 1), *p2 = add_ll_place(net, "p2");
  add_ll_transition(net, "t1", {p1}, {p2});
}

}  // namespace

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
  b->current_marking.append(new PNToken(PNToken::TOK_DOT));
  b->entry_exit = 0;
  place* c = add_ll_place(net, "c");
  c->entry_exit = 2;
  place* d = add_ll_place(net, "d");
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
  EXPECT_EQ(r.net.entry_exit, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(r.net.transition_names, (std::vector<std::string>{"go%", "T.x"}));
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
    proc_result r = run_in_child([&] {
      LLNet net;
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

TEST(NetWriters, FailedWritesAreReportedOnce) {
  for (const char* format : {"ll_net", "lola"}) {
    proc_result r = run_in_child([&] {
      LLNet net;
      for (int i = 0; i < 2000; ++i) add_ll_place(net, "place" + std::to_string(i), 1);
      net.write_fname("/dev/full", format);  // opens, but no byte can be written
      FILE* f = fopen("/dev/full", "wb");
      net.write_file(f, format);  // the stream form reports as well
      fclose(f);
      return int(error_level(0));
    });
    EXPECT_EQ(r.status, 2) << format;
    EXPECT_EQ(r.err, "\nError: cannot write a file\n\nError: cannot write a file\n") << format;
  }
}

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
  add_ll_transition(net, "t", {a, b}, {c});
  add_ll_transition(net, "u", {}, {});
  EXPECT_EQ(written(net, "lola"),
            "PLACE SAFE: 1, 2, 3;\n"
            "\nMARKING 1 : 3, 2 : 1;\n"
            "\nTRANSITION 1\nCONSUME 1 : 1, 2 : 1;\nPRODUCE 3 : 1;\n"
            "\nTRANSITION 2\nCONSUME;\nPRODUCE;\n");

  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  net.write_lola(f, false);
  fclose(f);
  EXPECT_EQ(std::string(buf, len),
            "PLACE SAFE:\n\ta,\n\tb,\n\tc;\n"
            "\nMARKING\n\ta : 3,\n\tb : 1;\n"
            "\nTRANSITION t\nCONSUME\n\ta : 1,\n\tb : 1;\nPRODUCE\n\tc : 1;\n"
            "\nTRANSITION u\nCONSUME;\nPRODUCE;\n");
  free(buf);
  LLNet unmarked;
  add_ll_place(unmarked, "p");
  EXPECT_EQ(written(unmarked, "lola"), "PLACE SAFE: 1;\n\nMARKING;\n");
}
