// ".mp" files: the documented texts read and written, syntax errors with their lines, the net
// that a read rebuilds, and write -> read -> write giving the same bytes. Reads that report an
// error run in child processes, since the error level never goes down.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "core/error.h"
#include "mp_dump.h"
#include "mp_test_nets.h"
#include "net/ll_net_builder.h"
#include "support/mp_builder.h"
#include "support/mp_invariants.h"
#include "support/proc.h"

namespace {

const std::string valid_net = "p1:1 < t2 > t1\np2:0 < t1 > t2\nt1 < p1 > p2\nt2 < p2 > p1\n";

// The valid file with the text at one place replaced.
std::string with(const std::string& from, const std::string& to) {
  std::string s = valid_mp;
  size_t k = s.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  return s.replace(k, from.size(), to);
}

// Reads the text in a child, which prints what the merged process and its net then hold and exits
// with the error level.
proc_result read_in_child(const temp_dir& dir, const std::string& text) {
  dir.write("in.mp", text);
  return run_in_child([&] {
    ll_merged_process mp;
    mp.readMP(dir.file("in.mp"));
    fputs((mp_text(mp) + "|" + net_dump(mp.get_original_net())).c_str(), stdout);
    return int(error_level(0));
  });
}

// A merged process read from a file, with the net the read made for it.
template <class MP>
struct read_mp {
  std::unique_ptr<typename MP::NET> net;
  std::unique_ptr<MP> mp = std::make_unique<MP>();

  MP* operator->() const { return mp.get(); }
  MP& operator*() const { return *mp; }
};

// Reads the text here, where every read must go well.
template <class MP>
read_mp<MP> read_here(const temp_dir& dir, const std::string& text) {
  dir.write("here.mp", text);
  read_mp<MP> r;
  r->readMP(dir.file("here.mp"));
  r.net.reset(r->get_original_net());
  EXPECT_EQ(error_level(0), 0u) << text;
  return r;
}

const std::string empty_result = "0 0 0 0\n1\n|";

}  // namespace

TEST(MergedProcessFile, ValidFilesReadAsDocumented) {
  temp_dir dir;
  auto mp = read_here<ll_merged_process>(dir, valid_mp);
  ASSERT_TRUE(mp_invariants_hold(*mp));
  EXPECT_EQ(mp_text(*mp), valid_mp);
  EXPECT_EQ(net_dump(mp->get_original_net()), valid_net);
  EXPECT_TRUE(mp->transitions[1]->is_cutoff());
  EXPECT_EQ(mp->transitions[1]->correspondent.word(), 2u);
  EXPECT_FALSE(mp->transitions[0]->is_cutoff());
  EXPECT_EQ(mp->transitions[0]->preset[0], mp->places[0]);
  EXPECT_EQ(mp->places[1]->preset[0], mp->transitions[0]);
  EXPECT_EQ(mp->places[1]->postset[0], mp->transitions[1]);

  struct {
    const char* what;
    std::string text, written, net;
  } cases[] = {
      {"the empty merged process", "0 0 0 0\n1\n", "0 0 0 0\n1\n", ""},
      {"blank lines, tabs and indices spread over lines",
       "\n 3\t2  2 2 \n\n1 1 1\n2\t1\t0\n\n1 2 0 \t\n1 0 1 1\n0\n\n 1\n2 1 1 1 1\n 2 \n3\np1\np2\nt1\nt2\n", valid_mp,
       valid_net},
      {"an mp-event without postset", "1 1 1 1\n1 1 1\n1 0 1 0 0\n2\np\nt\n", "", "p:1 < > t\nt < p >\n"},
      {"names of L - 1 characters", "1 0 1 0\n1 1 0\n4\nabc\n", "", "abc:0 < >\n"},
      {"nothing read after the last name", valid_mp + "trailing text", valid_mp, valid_net},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = read_here<ll_merged_process>(dir, c.text);
    EXPECT_EQ(mp_text(*m), c.written.empty() ? c.text : c.written);
    EXPECT_EQ(net_dump(m->get_original_net()), c.net);
  }
}

TEST(MergedProcessFile, SyntaxErrorsNameTheirRecordsLine) {
  temp_dir dir;
  std::string at = "syntax error (file " + dir.file("in.mp") + ", line ";
  struct {
    std::string text;
    unsigned line;
  } cases[] = {
      {"", 1},
      {"   \n\n", 1},
      {"3 2 2\n", 1},
      {"3 2 2 2 1\n", 1},
      {"3,2,2,2\n", 1},
      {"-3 2 2 2\n", 1},
      {"4294967296 0 0 0\n1\n", 1},
      {"0 0 0 0", 1},
      {"3 2 2 2\n1 1 1\n", 3},
      {with("1 2 0\n", "1 2 1\n"), 4},  // tokens at depth 2
      {with("2 1 0\n", "2 0 0\n"), 3},  // depth 0
      {with("2 1 0\n", "0 1 0\n"), 3},  // place 0
      {with("2 1 0\n", "3 1 0\n"), 3},  // place P + 1
      {with("1 1 1\n2 1 0\n", "1 1 1 2 1 0\n"), 2},  // two records on one line
      {with("2 1 1 1 1 2\n", "2 2 1 1 1 2\n"), 6},   // cut-off flag 2
      {with("1 0 1 1 0 1\n", "1 0 0 1 1\n"), 5},     // empty preset
      {with("2 1 1 1 1 2\n", "2 1 1 1 1 3\n"), 6},   // index C
      {with("2 1 1 1 1 2\n", "3 1 1 1 1 2\n"), 6},   // transition T + 1
      {with("1 0 1 1 0 1\n", "1 0 2 1 0 0 1\n"), 5},  // one mp-condition twice in a preset
      {with("2 1 1 1 1 2\n", "2 1 1 2 1 2 2\n"), 6},  // and twice in a postset
      {with("2 1 1 1 1 2\n", "2 1 1 2 1 2\n"), 6},   // too few indices: the length record is taken
      {with("1 0 1 1 0 1\n2 1", "1 0 1 1\n0\n\n1\n2 2"), 6},  // a record over three lines, then flag 2
      {with("\n3\n", "\n3 4\n"), 7},
      {with("\n3\n", "\n99\n"), 7},  // longer than the file: no name can be that long
      {with("p2\n", "abc\n"), 9},    // a name of L characters
      {with("\n3\n", "\n0\n"), 8},
      {with("t2\n", "t2"), 11},  // no line break after the last name
      {with("t1\nt2\n", "t1\n"), 11},
      {with("\np1\np2\nt1\nt2\n", "\n"), 8},
      {"0 0 0 0\n1", 2},
      {"0 0 0 0\n4294967296\n", 2},
      // A carriage return before a name's line break counts towards the length.
      {"1 1 1 1\r\n1 1 1\r\n1 0 1 0 0\r\n2\r\np\r\nt\r\n", 5},
      {"1 0 1 0\n1 1 0\n2\rq\n", 3},  // a lone carriage return does not end the length record
  };
  for (auto& c : cases) {
    proc_result r = read_in_child(dir, c.text);
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_EQ(r.err, "\nError: " + at + std::to_string(c.line) + ")\n") << c.text;
    EXPECT_EQ(r.out, empty_result) << c.text;
  }
}

TEST(MergedProcessFile, TokensAreBoundedLikeThoseOfNetFiles) {
  temp_dir dir;
  std::string at = ", a place may hold at most 10000 (file " + dir.file("in.mp") + ", line ";
  struct {
    std::string text, error;
  } cases[] = {
      {"1 0 1 0\n1 1 10001\n2\np\n", "too many tokens: 10001" + at + "2)"},
      {"2 0 1 0\n1 1 5000\n1 1 5001\n2\np\n", "too many tokens: 10001" + at + "3)"},
  };
  for (auto& c : cases) {
    proc_result r = read_in_child(dir, c.text);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "\nError: " + c.error + "\n");
    EXPECT_EQ(r.out, empty_result);
  }
  auto mp = read_here<ll_merged_process>(dir, "2 0 1 0\n1 1 5000\n1 1 5000\n2\np\n");
  EXPECT_EQ(mp->get_original_net()->places[0]->get_init_marking(), 10000u);
}

TEST(MergedProcessFile, UnopenableFileKeepsTheContentAndGivesANet) {
  temp_dir dir;
  dir.write("in.mp", valid_mp);
  std::string missing = dir.file("missing.mp");
  proc_result r = run_in_child([&] {
    ll_merged_process fresh;
    fresh.readMP(missing);
    std::string out = mp_text(fresh) + "|" + net_dump(fresh.get_original_net()) + "|";
    ll_merged_process full;
    full.readMP(dir.file("in.mp"));
    LLNet* net = full.get_original_net();
    full.readMP(missing);
    out += mp_text(full) + (full.get_original_net() == net ? "same net" : "other net");
    fputs(out.c_str(), stdout);
    delete fresh.get_original_net();
    delete net;
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  std::string msg = "\nError: cannot open \"" + missing + "\" for input\n";
  EXPECT_EQ(r.err, msg + msg);
  EXPECT_EQ(r.out, empty_result + "|" + valid_mp + "same net");
}

TEST(MergedProcessFile, RebuiltNetTakesArcsFromTheFirstEventOfATransition) {
  temp_dir dir;
  // t1 twice, from p1 to p2 and then from p3 to p2; p1 marked by two mp-conditions; t2 without
  // mp-events; names in file order whatever their spelling.
  auto mp = read_here<ll_merged_process>(dir,
                                         "5 2 3 2\n3 1 0\n1 1 1\n1 1 1\n2 1 0\n2 2 0\n"
                                         "1 0 1 1 1 3\n1 0 1 1 0 4\n2\nz\na\nm\nu\nb\n");
  EXPECT_EQ(net_dump(mp->get_original_net()), "z:2 < > u\na:0 < u >\nm:0 < >\nu < z > a\nb < >\n");
  auto* net = mp->get_original_net();
  for (unsigned i = 0; i < net->places.size(); ++i) EXPECT_EQ(net->places[i]->number, i + 1);
  EXPECT_EQ(net->transitions[1]->number, 2u);
  EXPECT_EQ(mp->places[0]->label, net->places[2]);

  // One event consuming two mp-conditions of p: the transition still has one arc from p.
  auto two = read_here<ll_merged_process>(dir, "3 1 2 1\n1 1 1\n1 2 0\n2 1 0\n1 0 2 1 0 1 2\n2\np\nq\nt\n");
  EXPECT_EQ(net_dump(two->get_original_net()), "p:1 < > t\nq:0 < t >\nt < p > q\n");
  EXPECT_TRUE(two->get_original_net()->pro_net::is_well_formed());
  EXPECT_TRUE(two->pro_net::is_well_formed());
}

// The names start on the line after the length record, which may end in blanks, tabs and a
// carriage return before its line break; each name is its line as it stands, a carriage return
// before the line break included, so that what the writer wrote for any first name reads back.
TEST(MergedProcessFile, NamesAreTheLinesAfterTheLengthRecord) {
  temp_dir dir;
  struct {
    const char* what;
    std::string text, net;
  } cases[] = {
      {"line ends of carriage return and line break", "1 1 1 1\r\n1 1 1\r\n1 0 1 0 0\r\n3\r\np\r\nt\r\n",
       "p\r:1 < > t\r\nt\r < p\r >\n"},
      {"blanks and a carriage return after the length", "1 0 1 0\n1 1 0\n2 \t\r\nq\n", "q:0 < >\n"},
      {"an empty first name", "2 0 2 0\n1 1 0\n2 1 0\n2\n\nq\n", ":0 < >\nq:0 < >\n"},
      {"an empty name, the only one", "1 0 1 0\n1 1 0\n2\n\n", ":0 < >\n"},
      {"a blank first name", "2 0 2 0\n1 1 0\n2 1 0\n3\n  \nq\n", "  :0 < >\nq:0 < >\n"},
      {"a first name led by blanks", "1 0 1 0\n1 1 0\n4\n  p\n", "  p:0 < >\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = read_here<ll_merged_process>(dir, c.text);
    EXPECT_EQ(net_dump(m->get_original_net()), c.net);
  }
}

TEST(MergedProcessFile, ReadingBuildsAFreshNetAndLeavesTheOldOne) {
  temp_dir dir;
  LLNet client;
  place* p = add_ll_place(client, "p", 1);
  transition* t = add_ll_transition(client, "t", {p}, {p});
  ll_merged_process mp(&client);
  mp_builder<ll_merged_process> b(mp);
  b.event(t, {b.cond(p, 1, 1)}, {b.cond(p, 2)}, true);
  dir.write("in.mp", valid_mp);
  mp.read_fname(dir.file("in.mp"), "ll_net");
  ASSERT_EQ(error_level(0), 0u);
  std::unique_ptr<LLNet> rebuilt(mp.get_original_net());
  EXPECT_NE(rebuilt.get(), &client);
  EXPECT_EQ(net_dump(&client), "p:1 < t > t\nt < p > p\n");
  EXPECT_EQ(net_dump(rebuilt.get()), valid_net);
  EXPECT_TRUE(mp_invariants_hold(mp));
  EXPECT_EQ(mp_text(mp), valid_mp);
}

TEST(MergedProcessFile, WriteReadWriteGivesTheSameBytes) {
  temp_dir dir;
  auto round_trip = [&](const auto& mp) {
    typedef std::remove_cvref_t<decltype(mp)> MP;
    std::string first = mp_text(mp);
    auto back = read_here<MP>(dir, first);
    EXPECT_EQ(mp_text(*back), first);
    EXPECT_TRUE(mp_invariants_hold(*back));
    EXPECT_EQ(back->transitions.size(), mp.transitions.size());
    // Producers and consumers come back in mp-event order.
    for (unsigned i = 0; i < back->places.size(); ++i) {
      EXPECT_EQ(back->places[i]->preset.size(), mp.places[i]->preset.size());
      for (unsigned k = 1; k < back->places[i]->postset.size(); ++k)
        EXPECT_LT(back->places[i]->postset[k - 1]->number, back->places[i]->postset[k]->number);
    }
    // The format name makes no difference.
    mp.write_fname(dir.file("a.mp"), "ll_net");
    mp.write_fname(dir.file("b.mp"), "");
    EXPECT_EQ(dir.read("a.mp"), first);
    EXPECT_EQ(dir.read("b.mp"), first);
  };
  for (const named_net& n : conversion_nets())
    for (cutoff_layout layout : {cutoff_layout::unfolder, cutoff_layout::in_place}) {
      SCOPED_TRACE(n.title);
      prefix_of_net<ll_prefix> ll(n, layout);
      std::unique_ptr<ll_merged_process> a(pref2mproc(ll.prefix));
      round_trip(*a);
      prefix_of_net<STGPrefix> stg(n, layout);
      std::unique_ptr<stg_merged_process> b(pref2mproc(stg.prefix));
      round_trip(*b);
    }

  // Names the line format must keep as they are: an empty first name, a first name led by
  // blanks, all names empty.
  struct {
    const char* what;
    std::vector<std::string> names;  // two places, one transition
  } cases[] = {
      {"an empty first name", {"", "q", "t"}},
      {"a first name led by blanks", {"  p", "q", "t"}},
      {"all names empty", {"", "", ""}},
      {"blanks around names", {" ", "q \t", " t "}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    LLNet net;
    place* p = add_ll_place(net, c.names[0], 1);
    place* q = add_ll_place(net, c.names[1]);
    transition* t = add_ll_transition(net, c.names[2], {p}, {q});
    ll_merged_process mp(&net);
    mp_builder<ll_merged_process> b(mp);
    b.event(t, {b.cond(p, 1, 1)}, {b.cond(q)});
    round_trip(mp);
    auto back = read_here<ll_merged_process>(dir, mp_text(mp));
    EXPECT_EQ(net_dump(back.net.get()), net_dump(&net));
  }
}

TEST(MergedProcessFile, NamesWithLineBreaksAreNotWritten) {
  proc_result r = run_in_child([] {
    LLNet net;
    add_ll_place(net, "two\nlines");
    ll_merged_process mp(&net);
    fputs(mp_text(mp).c_str(), stdout);
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "\nError: the name two\\nlines cannot be written to a merged-process file: it holds a line break\n");
  EXPECT_EQ(r.out, "");
}
