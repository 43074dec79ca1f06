// The PEP reader in low-level mode: what it builds from hand-written and generated files, the id
// and name rules, sorting after a good read, and writing back the same bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "net/ll_net_builder.h"
#include "netio/pep/pep_read_support.h"
#include "support/pep_oracle.h"

namespace {

// Reads a text that gives no message (checked) into net.
void read_text(LLNet& net, const std::string& text) {
  temp_dir dir;
  testing::internal::CaptureStderr();
  net.read_llnet(pep_file(dir, text));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

std::string written(const LLNet& net) {
  temp_dir dir;
  net.write_fname(dir.file("out.ll_net"), "ll_net");
  return dir.read("out.ll_net");
}

template <class N>
std::vector<std::string> sorted_names(const dyn_arr<N*>& nodes) {
  std::vector<std::string> v;
  for (N* n : nodes) v.push_back(n->name);
  std::sort(v.begin(), v.end());
  return v;
}

// The net by names: every place with its counts and flag, every transition with its arcs.
typedef std::map<std::string, std::string> by_name;

std::string joined(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  std::string s;
  for (const std::string& x : v) s += x + ",";
  return s;
}

by_name describe(const LLNet& net) {
  by_name d;
  for (place* p : net.places)
    d["P " + p->name] = std::to_string(p->initial_marking.size()) + " " + std::to_string(p->current_marking.size()) +
                        " " + std::to_string(p->entry_exit);
  for (transition* t : net.transitions) {
    std::vector<std::string> pre, post;
    for (place* p : t->preset) pre.push_back(p->name);
    for (place* p : t->postset) post.push_back(p->name);
    d["T " + t->name] = joined(pre) + " -> " + joined(post);
  }
  return d;
}

by_name describe(const oracle_net& o) {
  by_name d;
  for (size_t i = 0; i < o.place_names.size(); ++i)
    d["P " + o.place_names[i]] = std::to_string(o.initial_tokens[i]) + " " + std::to_string(o.current_tokens[i]) + " " +
                                 std::to_string(o.entry_exit[i]);
  for (size_t i = 0; i < o.transition_names.size(); ++i) {
    std::vector<std::string> pre, post;
    for (unsigned p : o.preset[i]) pre.push_back(o.place_names[p]);
    for (unsigned p : o.postset[i]) post.push_back(o.place_names[p]);
    d["T " + o.transition_names[i]] = joined(pre) + " -> " + joined(post);
  }
  return d;
}

// Reads text, checks the net against the oracle's reading of the same text, writes it, and
// checks that the written file reads back and writes to the same bytes. Returns the first writing.
std::string round_trip(const std::string& text) {
  LLNet net;
  read_text(net, text);
  oracle_read_result o = oracle_read_pep_text(text);
  EXPECT_TRUE(o.ok) << o.error;
  EXPECT_EQ(describe(net), describe(o.net));
  EXPECT_TRUE(net.pro_net::is_well_formed());
  std::string first = written(net);
  LLNet again;
  read_text(again, first);
  EXPECT_EQ(written(again), first);
  return first;
}

// idle (marked) -> go -> busy -> stop -> idle, and done, an isolated entry place.
const char* const canonical =
    "PEP\nPTNet\nFORMAT_N\n"
    "PL\n1\"busy\"20@210\n2\"done\"80@0e\n3\"idle\"140@70M1\n"
    "TR\n1\"go\"20@140\n2\"stop\"80@280\n"
    "TP\n1<1\n2<3\n"
    "PT\n3>1\n1>2\n";

}  // namespace

TEST(PepReader, ShortestFileIsAnEmptyNet) {
  LLNet net;
  read_text(net, H + "PL\nTR\nTP\nPT\n");
  EXPECT_EQ(net.get_number_of_places(), 0u);
  EXPECT_EQ(net.get_number_of_transitions(), 0u);
}

// The same net written by hand in many ways reads as one net and is written in the one form
// the format documents.
TEST(PepReader, HandWrittenFilesWriteBackCanonically) {
  const std::string texts[] = {
      // ids omitted, fields in any order and apart, comments, skipped lines, PetriBox, FORMAT_N2,
      // a PTR block, transition fields, arcs with ignored fields.
      "% made by hand\n\nPEP % header\nPetriBox  % kind\n\nFORMAT_N2\nthis line is skipped\nPLACE, too\n"
      "  PL % places\n\"idle\" 0@0 b\"in\" M1 n5@5 a-1@2 R\"r\" u'u' k-7\n'busy'10@10\n"
      "% a comment between records\n\n3 done 20@-20 e\n"
      "TR\n\"go\"0@0 v-3 S P\"p\" b'x' n1@1 a2@2 R'r' u\"u\"\nstop 1@1\n"
      "PTR \nanything at all % here\n  TP\n1<2 v3 J1@1 n2@2\n2<1 % back\nPT\n1>1\n2>2",
      // ids given, CR LF and bare CR line ends, a trailing comment, the file ends after an end line.
      "PEP\r\nPTNet\r\nFORMAT_N\r\nPL\r\n1 idle 0@0M1\r2\"busy\"0@0\r\n3\"done\"0@0e\r\nTR\r\n1\"go\"0@0\r\n2 stop 0@0\r\n"
      "TP\r\n1<2\r\n2<1\r\nPT\r\n1>1\r\n2>2 % last\r\nTX\r\nwhatever follows is never read \"\n",
      // the header found at the end of a comment line, PPT ending the arcs.
      "% a comment that ends in PEP\nPTNet\nFORMAT_N\nPL\n\"idle\"0@0M1\n\"busy\"0@0\n\"done\"0@0e\nTR\n\"go\"0@0\n"
      "\"stop\"0@0\nTP\n1<2\n2<1\nPT\n1>1\n2>2\nPPT\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(round_trip(text), canonical);
  }
  EXPECT_EQ(round_trip(canonical), canonical);
}

// Nets of every shape the writer can produce read back as the same net and write the same bytes.
TEST(PepReader, GeneratedNetsRoundTrip) {
  std::mt19937 rng(7);
  const char* const stems[] = {"p", "q r", "x'y", "%c", "@", "\xc3\xa4", "TR", "PT", "_", "P"};
  for (int round = 0; round < 40; ++round) {
    LLNet net;
    unsigned np = rng() % 12, nt = rng() % 10;
    std::vector<place*> ps;
    for (unsigned i = 0; i < np; ++i) {
      place* p = add_ll_place(net, stems[rng() % 10] + std::to_string(i), rng() % 3);
      for (unsigned k = rng() % 3; k; --k) p->current_marking.append(new PNToken(PNToken::TOK_DOT));
      p->entry_exit = rng() % 3;
      ps.push_back(p);
    }
    for (unsigned j = 0; j < nt; ++j) {
      transition* t = add_ll_transition(net, stems[rng() % 10] + std::to_string(100 + j));
      for (place* p : ps) {
        if (rng() % 4 == 0) pt_arc(p, t);
        if (rng() % 4 == 0) tp_arc(t, p);
      }
    }
    net.sort_nodes();
    std::string text = written(net);
    LLNet back;
    read_text(back, text);
    EXPECT_EQ(describe(back), describe(net));
    EXPECT_EQ(written(back), text);
    oracle_read_result o = oracle_read_pep_text(text);
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(describe(o.net), describe(net));
  }
}

// Nodes come out in name order (shorter names first), numbered 1..n, arcs in number order.
TEST(PepReader, SortedAfterReading) {
  LLNet net;
  read_text(net, H + "PL\n\"bb\"0@0\n\"a\"0@0\n\"c\"0@0\nTR\n\"u\"0@0\n\"t\"0@0\nTP\n1<3\n1<2\n1<1\nPT\n3>2\n2>2\n");
  ASSERT_EQ(net.places.size(), 3u);
  EXPECT_EQ(net.places[0]->name, "a");
  EXPECT_EQ(net.places[1]->name, "c");
  EXPECT_EQ(net.places[2]->name, "bb");
  EXPECT_EQ(net.transitions[0]->name, "t");
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(net.places[i]->number, i + 1);
  transition* u = net.transitions[1];
  ASSERT_EQ(u->postset.size(), 3u);
  EXPECT_EQ(u->postset[0]->name, "a");
  EXPECT_EQ(u->postset[2]->name, "bb");
  ASSERT_EQ(net.transitions[0]->preset.size(), 2u);
  EXPECT_EQ(net.transitions[0]->preset[0]->name, "a");
}

TEST(PepReader, IdsAndDefaultNames) {
  LLNet net;
  // Places without ids, an explicit 0 (no id), a record with only a position; transitions without
  // ids after places whose ids were out of sequence.
  read_text(net, H + "PL\n0@0\n0\"b\"0@0\n-5@7\n9 \"far\" 0@0\nTR\n0@0\n\"t\"0@0\nTP\n1<9\n2<3\nPT\n");
  EXPECT_EQ(sorted_names(net.places), (std::vector<std::string>{"P1", "P3", "b", "far"}));
  EXPECT_EQ(sorted_names(net.transitions), (std::vector<std::string>{"T1", "t"}));
  by_name d = describe(net);
  EXPECT_EQ(d["T T1"], " -> far,");
  EXPECT_EQ(d["T t"], " -> P3,");
}

// Ids out of their sequence and ids that continue it afterwards all reach their nodes.
TEST(PepReader, IdsOutOfSequenceAndBackInIt) {
  LLNet net;
  read_text(net, H + "PL\n1\"a\"0@0\n4\"d\"0@0\n2\"b\"0@0\n3\"c\"0@0\n5\"e\"0@0\nTR\n7\"t\"0@0\n1\"u\"0@0\n"
                     "TP\n7<4\n7<5\n1<3\nPT\n2>7\n1>1\n");
  by_name d = describe(net);
  EXPECT_EQ(d["T t"], "b, -> d,e,");
  EXPECT_EQ(d["T u"], "a, -> c,");
}

// A name written as an identifier and the same name between quotes are one name; keywords win
// only as whole lines.
TEST(PepReader, NamesAndKeywords) {
  LLNet a, b;
  read_text(a, H + "PL\np1 0@0\nTRx 0@0\nTR\nPTR2 0@0\nTP\nPT\n");
  read_text(b, H + "PL\n\"p1\"0@0\n'TRx'0@0\nTR\n\"PTR2\"0@0\nTP\nPT\n");
  EXPECT_EQ(describe(a), describe(b));
  EXPECT_EQ(sorted_names(a.places), (std::vector<std::string>{"TRx", "p1"}));
}

TEST(PepReader, ReadFnameIgnoresTheFormat) {
  temp_dir dir;
  std::string file = pep_file(dir, canonical);
  LLNet net;
  net.read_fname(file, "anything");
  EXPECT_EQ(written(net), canonical);
}

// What the warnings leave: the last marking field counts, both flags give an exit place, a
// duplicate arc exists once. Checked in a child, which the warnings do not affect here.
TEST(PepReader, WarningsLeaveTheRecordUsable) {
  temp_dir dir;
  std::string file =
      pep_file(dir, H + "PL\n\"a\"0@0M2M3m1\n\"b\"0@0 e x\n\"c\"0@0xe\nTR\n\"t\"0@0\nTP\n1<1\n1<1\nPT\n2>1\n2>1");
  proc_result r = run_in_child([&] {
    LLNet net;
    net.read_llnet(file);
    by_name d = describe(net);
    return d == by_name{{"P a", "3 1 1"}, {"P b", "0 0 2"}, {"P c", "0 0 2"}, {"T t", "b, -> a,"}} ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  auto warning = [&](const std::string& text, int line) {
    return "\nWarning: " + text + " (file " + file + ", line " + std::to_string(line) + ")\n";
  };
  EXPECT_EQ(r.err, warning("repeated field: M3", 5) + warning("a place is declared as both entry and exit", 6) +
                       warning("a place is declared as both entry and exit", 7) + warning("duplicate TP arc: 1<1", 12) +
                       warning("duplicate PT arc: 2>1", 15));
}

// Another process may cut the file short while it is read. Here the standard error stream
// empties the file at the reader's first message, a warning on line 5, while thousands of lines
// are still to be scanned: the reading goes on through what it had read, and never faults.
TEST(PepReader, AFileEmptiedWhileItIsReadIsReadAsItWas) {
  temp_dir dir;
  const unsigned places = 3000;
  std::string text = H + "PL\n\"a\"0@0M1M1\n";
  for (unsigned i = 1; i < places; ++i) text += "\"p" + std::to_string(i) + "\"0@0\n";
  text += "TR\n\"t\"0@0\nTP\n1<1\nPT\n2>1\n";
  static std::string file;
  file = pep_file(dir, text);
  proc_result r = run_in_child([&] {
    cookie_io_functions_t io{};
    io.write = [](void*, const char* buf, size_t n) -> ssize_t {
      static bool cut = false;
      if (!cut && truncate(file.c_str(), 0) != 0) return -1;
      cut = true;
      return write(2, buf, n);
    };
    stderr = fopencookie(nullptr, "w", io);
    setvbuf(stderr, nullptr, _IONBF, 0);
    LLNet net;
    net.read_llnet(file);
    return net.places.size() == places && net.transitions.size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "\nWarning: repeated field: M1 (file " + file + ", line 5)\n");
}

// Only this read's own outcome decides: an error reported earlier does not keep a correct file
// from being sorted, and an error in this read leaves the net as read so far, in file order.
TEST(PepReader, SuccessIsJudgedByThisRead) {
  temp_dir dir;
  std::string good = pep_file(dir, H + "PL\n\"b\"0@0\n\"a\"0@0\nTR\nTP\nPT\n");
  proc_result r = run_in_child([&] {
    Error("an earlier error");
    LLNet net;
    net.read_llnet(good);
    return net.places.size() == 2 && net.places[0]->name == "a" ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.err;

  temp_dir dir2;
  std::string bad = pep_file(dir2, H + "PL\n\"b\"0@0\n\"a\"0@0\nTR\n\"t\"0@0\nTP\n1<2\n1<3\n");
  r = run_in_child([&] {
    LLNet net;
    net.read_llnet(bad);
    bool as_read = net.places.size() == 2 && net.places[0]->name == "b" && net.transitions.size() == 1 &&
                   net.transitions[0]->postset.size() == 1 && net.transitions[0]->postset[0]->name == "a";
    return as_read && error_level(0) == 2 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

// The high-level grammar: the net type HLNet and the high-level fields are accepted, and a reader
// of high-level nets gets each inscription through the hooks, quotes included, with its line.
namespace {

class recording_reader : public peplexer {
 public:
  recording_reader(pro_net* net, const std::string& file, FILE* in, std::string& log)
      : peplexer(net, SCAN_HL, file, in), log_(log) {}

 protected:
  void hl_place_field(char letter, std::string_view text, unsigned line) override {
    log_ += std::string(1, letter) + std::string(text) + "@" + std::to_string(line) + " ";
  }
  pro_node* new_transition(const std::string& name, unsigned number) override {
    log_ += "g" + pending_guard + "@" + std::to_string(pending_line) + " ";
    return peplexer::new_transition(name, number);
  }
  bool arc_linked(bool tp, pro_node*, pro_node*) override {
    log_ += (tp ? "tp" : "pt") + arc_inscription + "@" + std::to_string(arc_line) + " ";
    return true;
  }

 private:
  std::string& log_;
};

}  // namespace

TEST(PepReader, HighLevelGrammarReachesTheHooks) {
  temp_dir dir;
  std::string file = pep_file(dir,
                              "PEP\nHLNet\nFORMAT_N\nPL\n\"p\"0@0 z\"{1}\" y'{}' Z\"int\" B1@1\nTR\n\"t\"0@0 g\"x>0\" "
                              "h1@1 i\"i\" j2@2\nTP\n1<1 p\"x\" q1@1\nPT\n\n1>1p'y'\n");
  LLNet net;
  std::string log;
  testing::internal::CaptureStderr();
  bool ok = read_pep_file(file, [&](FILE* in) { return std::make_unique<recording_reader>(&net, file, in, log); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(log, "z\"{1}\"@5 y'{}'@5 Z\"int\"@5 g\"x>0\"@7 tp\"x\"@9 pt'y'@12 ");
}
