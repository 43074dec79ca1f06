/*
 * Reads a high-level net file through the interface in a child process. The places come back
 * sorted by name, and arcs reach them through the node handles. A missing file still yields a net
 * with no places. Asking for the hl_net output format is an error that leaves the target file
 * unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "net/pro_node.h"
#include "support/proc.h"
#include "teskal.h"

namespace {

std::string name_of(void* handle) { return static_cast<pro_node*>(static_cast<abstract_object*>(handle))->get_name(); }

// The file numbers q as 1 and p as 2, yet the read net lists p first.
const char* example =
    "PEP\nHLNet\nFORMAT_N\nPL\n"
    "1\"q\"10@10Z\"{1..3}\"\n"
    "2\"p\"10@20z\"{1}\"Z\"{1..3}\"\n"
    "TR\n"
    "1\"t\"20@10g\"x < 3\"\n"
    "TP\n"
    "1<1p\"x + 1\"\n"
    "PT\n"
    "2>1p\"x\"\n";

}  // namespace

TEST(TeskalHighLevel, ReadsANetSortedWithItsNodes) {
  temp_dir dir;
  dir.write("n.hl_net", example);
  proc_result r = run_in_child([&] {
    void* net = TESKAL_read_hl_net(dir.file("n.hl_net").c_str());
    std::string s = std::to_string(TESKAL_get_number_of_places(net)) + " " +
                    std::to_string(TESKAL_get_number_of_transitons(net));
    void* const* places = TESKAL_get_places(net);
    s += " " + name_of(places[0]) + name_of(places[1]);
    void* t = TESKAL_get_transitons(net)[0];
    s += " " + name_of(TESKAL_get_preset(t)[0]) + name_of(TESKAL_get_postset(t)[0]);
    printf("%s", s.c_str());
    TESKAL_free_memory(net);
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // There are two places and one transition; t's preset is p and its postset is q.
  EXPECT_EQ(r.out, "2 1 pq pq");
}

TEST(TeskalHighLevel, FailedReadsStillGiveANetAndWritingIsRefused) {
  temp_dir dir;
  dir.write("n.hl_net", example);
  dir.write("out.hl_net", "old");
  std::string missing = dir.file("none.hl_net");
  proc_result r = run_in_child([&] {
    void* empty = TESKAL_read_hl_net(missing.c_str());
    // Status 9 marks a null handle or one that holds places.
    if (!empty || TESKAL_get_number_of_places(empty) != 0) return 9;
    TESKAL_free_memory(empty);
    void* net = TESKAL_read_hl_net(dir.file("n.hl_net").c_str());
    TESKAL_write_net(net, dir.file("out.hl_net"), "hl_net");
    TESKAL_free_memory(net);
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + missing + "\" for input\n" +
                       "\nError: high-level nets cannot be written; \"" + dir.file("out.hl_net") +
                       "\" was left untouched\n");
  // The refused write kept the file's earlier content.
  EXPECT_EQ(dir.read("out.hl_net"), "old");
}
