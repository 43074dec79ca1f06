/*
 * Tests LLNet on nets built with the builder helpers: that deleting it frees its nodes, which
 * writer a format name picks, and how a failed open is reported. The written helper captures
 * write_file output in a memory stream, so each writer is recognised by the text it starts with.
 */
#include "net/ll_net.h"

#include <gtest/gtest.h>

#include <string>

#include "net/ll_net_builder.h"
#include "support/proc.h"

namespace {

std::string written(const LLNet& net, const std::string& format) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  net.write_file(f, format);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

}  // namespace

// Deleting the net deletes its nodes and their tokens (the leak checker sees any left behind).
TEST(LLNet, OwnsItsNodesAndTokens) {
  LLNet* net = new LLNet;
  place* p = add_ll_place(*net, "p", 3);
  add_ll_transition(*net, "t", {p}, {p});
  EXPECT_EQ(net->get_number_of_places(), 1u);
  EXPECT_EQ(net->get_number_of_transitions(), 1u);
  EXPECT_EQ(net->get_original_net(), nullptr);
  // Deleting through the pro_net pointer means the nodes must be released from there.
  pro_net* base = net;
  delete base;
}

TEST(LLNet, FormatNameChoosesTheWriter) {
  LLNet net;
  place* p = add_ll_place(net, "p", 1);
  add_ll_transition(net, "t", {p}, {});
  // rfind with position 0 tests for a prefix; only the exact name ll_net gives the PEP header.
  EXPECT_EQ(written(net, "ll_net").rfind("PEP\nPTNet\nFORMAT_N\n", 0), 0u);
  for (const char* other : {"lola", "", "LL_NET", "ll_net2", "ll_ne"})
    EXPECT_EQ(written(net, other).rfind("PLACE SAFE: 1;\n", 0), 0u) << other;
}

TEST(LLNet, WriteToAMissingDirectoryIsAnError) {
  temp_dir dir;
  proc_result r = run_in_child([&] {
    LLNet net;
    add_ll_place(net, "p", 1);
    net.write_fname(dir.file("no/such/file.ll_net"), "ll_net");
    return int(error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + dir.file("no/such/file.ll_net") + "\" for output\n");
}
