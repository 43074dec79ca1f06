// Reading nets and replicating read places through the library interface.
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "net/ll_net.h"
#include "net/pro_node.h"
#include "netio/hl/hl_net.h"
#include "support/mci_bytes.h"
#include "support/proc.h"
#include "teskal.h"
#include "unfold/stg_prefix.h"

namespace {

std::string arcs(const dyn_arr<place*>& a) {
  std::string s;
  for (place* p : a) s += p->name + " ";
  return s;
}

// buf (exit place, two tokens) is produced by t0, consumed by t4 and read by t1, t2 and t3; a
// place buf__1 exists already.
const char* const buffer_net =
    "PEP\nPTNet\nFORMAT_N\nPL\n\"a\"0@0M1\n\"buf\"0@0M2x\n\"buf__1\"0@0\nTR\n\"t0\"0@0\n\"t1\"0@0\n\"t2\"0@0\n"
    "\"t3\"0@0\n\"t4\"0@0\nTP\n1<2\n2<2\n3<2\n4<2\nPT\n1>1\n2>2\n2>3\n2>4\n2>5\n";

// What a read left for the client: the nodes in array order (sorted or as read) and, for the
// kinds that do more after a clean read, what that gave.
std::string node_names(void* handle) {
  auto name = [](void* node) { return static_cast<pro_node*>(static_cast<abstract_object*>(node))->get_name(); };
  std::string s;
  void* const* places = TESKAL_get_places(handle);
  for (unsigned i = 0; i < TESKAL_get_number_of_places(handle); ++i) s += name(places[i]) + " ";
  s += "|";
  void* const* transitions = TESKAL_get_transitons(handle);
  for (unsigned i = 0; i < TESKAL_get_number_of_transitons(handle); ++i) s += " " + name(transitions[i]);
  return s;
}
std::string hl_net(void* handle) {
  std::string s = node_names(handle);
  for (const HLtransition* t : static_cast<HLNet*>(static_cast<abstract_object*>(handle))->transitions)
    s += " resolved " + std::to_string(t->pt_exprs.size()) + "/" + std::to_string(t->tp_exprs.size());
  return s;
}
std::string stg_signals(void* handle) {
  const STGNet& net = *static_cast<STGPrefix*>(static_cast<abstract_object*>(handle))->original_net;
  std::string s = "signals";
  for (const STGsignal* g : net.signals) s += " " + g->name + "=" + std::to_string(g->initial_value);
  for (const STGtransition* t : net.transitions) s += " " + t->name + ":" + (t->signal ? t->signal->name : "-");
  return s;
}

}  // namespace

// A read's outcome is its own: after a client reported an error, every reader gives the messages
// and the net that it gives in a fresh process.
TEST(TeskalRead, AnEarlierErrorDoesNotChangeARead) {
  const std::string hl = "PEP\nHLNet\nFORMAT_N\nPL\n";
  struct {
    const char* file;
    std::string text;  // empty: the file of an earlier row
    void* (*reader)(const char*);
    std::string (*summary)(void*);
  } rows[] = {
      // A marking that does not parse fails the read: nothing is sorted, no transition resolved.
      {"marking.hl_net", hl + "1\"q\"10@10z\"{1,,}\"Z\"{1}\"\nTR\n1\"t\"20@10\nTP\n1<1p\"w\"\nPT\n1>1p\"x\"\n",
       TESKAL_read_hl_net, hl_net},
      // So does a place type that does not parse.
      {"type.hl_net", hl + "\"b\"10@10Z\"{1..}\"\n\"a\"10@10Z\"{1}\"\nTR\n\"t\"20@10\nTP\n1<2p\"y\"\nPT\n1>1p\"x\"\n",
       TESKAL_read_hl_net, hl_net},
      {"type.hl_net", "", TESKAL_read_hl_net_ltl, hl_net},  // the same file, read for LTL
      // An error of the PEP reader itself.
      {"bad.ll_net", "PEP\nPTNet\nFORMAT_N\nPL\n\"b\"0@0\n\"a\"0@0\nTR\n\"t\"0@0\nTP\n1<1\n1<3\n", TESKAL_read_ll_net,
       node_names},
      // A clean prefix file: the STG gets its signals back from the transition names.
      {"stg.mci",
       mci_bytes({2, 1, 1, 1, 0, 1, 0, 2, 1, 0, 0, 0, 2, 1, 4}, nul("p1") + nul("p2") + n0 + nul("O.a-") + n0),
       TESKAL_read_stg_prefix, stg_signals},
  };
  temp_dir dir;
  for (const auto& row : rows) {
    if (!row.text.empty()) dir.write(row.file, row.text);
    const std::string file = dir.file(row.file);
    auto read = [&](bool earlier_error) {
      return run_in_child([&] {
        if (earlier_error) TESKAL_error("an earlier failure");
        void* net = row.reader(file.c_str());
        fputs(row.summary(net).c_str(), stdout);
        TESKAL_free_memory(net);
        return 0;
      });
    };
    proc_result fresh = read(false), after = read(true);
    EXPECT_EQ(after.err, "\nError: an earlier failure\n" + fresh.err) << row.file;
    EXPECT_EQ(after.out, fresh.out) << row.file;
    EXPECT_EQ(after.status, fresh.status) << row.file;
  }
}

TEST(TeskalRead, ReadAndReplicate) {
  temp_dir dir;
  dir.write("buf.ll_net", buffer_net);
  void* handle = TESKAL_read_ll_net(dir.file("buf.ll_net").c_str());
  LLNet* net = static_cast<LLNet*>(static_cast<abstract_object*>(handle));
  ASSERT_EQ(net->get_number_of_places(), 3u);
  EXPECT_EQ(net->places[1]->name, "buf");

  TESKAL_replicate_places(handle);
  ASSERT_EQ(net->get_number_of_places(), 5u);
  const char* const names[] = {"a", "buf", "buf__1", "buf__2", "buf__3"};
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(net->places[i]->name, names[i]);
    EXPECT_EQ(net->places[i]->number, i + 1);
  }
  for (unsigned i : {1u, 3u, 4u}) EXPECT_EQ(net->places[i]->initial_marking.size(), 2u);
  EXPECT_EQ(net->places[1]->entry_exit, 2u);  // the original keeps its flag, the copies are ordinary
  EXPECT_EQ(net->places[3]->entry_exit, 1u);
  // t0 produces every copy, t4 consumes every copy, each reader reads its own.
  EXPECT_EQ(arcs(net->transitions[0]->postset), "buf buf__2 buf__3 ");
  EXPECT_EQ(arcs(net->transitions[4]->preset), "buf buf__2 buf__3 ");
  EXPECT_EQ(arcs(net->transitions[1]->preset), "buf ");
  EXPECT_EQ(arcs(net->transitions[2]->preset), "buf__2 ");
  EXPECT_EQ(arcs(net->transitions[3]->postset), "buf__3 ");
  TESKAL_free_memory(handle);
}

// A net comes back also when the file cannot be read, holding what was read before the error.
TEST(TeskalRead, FailedReadStillGivesANet) {
  temp_dir dir;
  dir.write("bad.ll_net", "PEP\nPTNet\nFORMAT_N\nPL\n\"p\"0@0\n\"q\"0@0 !\n");
  std::string bad = dir.file("bad.ll_net"), missing = dir.file("missing.ll_net");
  proc_result r = run_in_child([&] {
    void* a = TESKAL_read_ll_net(bad.c_str());
    void* b = TESKAL_read_ll_net(missing.c_str());
    bool ok = a && b && TESKAL_get_number_of_places(a) == 1 && TESKAL_get_number_of_places(b) == 0;
    TESKAL_free_memory(a);
    TESKAL_free_memory(b);
    return ok ? int(error_level(0)) : 1;
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("invalid character: !"), std::string::npos);
  EXPECT_NE(r.err.find("cannot open \"" + missing + "\" for input"), std::string::npos);
}

// A null file name is a file that cannot be opened, for every net reader of the interface.
TEST(TeskalRead, NullFileNameIsAFileThatCannotBeOpened) {
  void* (*readers[])(const char*) = {TESKAL_read_ll_net, TESKAL_read_stg, TESKAL_read_hl_net,
                                     TESKAL_read_ll_net_ltl, TESKAL_read_stg_ltl, TESKAL_read_hl_net_ltl,
                                     TESKAL_read_mproc};
  for (auto* reader : readers) {
    proc_result r = run_in_child([&] {
      void* net = reader(nullptr);
      bool empty = net && TESKAL_get_number_of_places(net) == 0;
      void* original = TESKAL_get_mp_net(net);
      TESKAL_free_memory(net);
      TESKAL_free_memory(original);
      return empty ? int(error_level(0)) : 1;
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n', 1) + 1), "\nError: cannot open \"\" for input\n");
  }
}
