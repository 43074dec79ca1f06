// Reading nets and replicating read places through the library interface.
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "net/ll_net.h"
#include "support/proc.h"
#include "teskal.h"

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

}  // namespace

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
