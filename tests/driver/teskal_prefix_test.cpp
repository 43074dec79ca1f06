// Prefix files through the library interface: writing a prefix with TESKAL_write_net, the two
// readers with the net they make, and every way a file can be refused or a write fail, each
// ending the process with its message and the error level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "support/mci_bytes.h"
#include "support/proc.h"
#include "teskal.h"
#include "unfold/stg_prefix.h"

namespace {

// p1* -> t -> p2: the prefix c1, e1, c2 without cut-offs.
const std::vector<uint32_t> one_transition = {2, 1, 1, 1, 0, 1, 0, 2, 1, 0, 0, 0, 2, 1, 2};
const std::string one_transition_names = nul("p1") + nul("p2") + n0 + nul("t") + n0;

std::string one_transition_file(std::vector<uint32_t> numbers = one_transition) {
  std::string s;
  for (uint32_t v : numbers) s += mci_bytes({v}, "");
  return s + one_transition_names;
}
std::string with_number(unsigned index, uint32_t value) {
  std::vector<uint32_t> n = one_transition;
  n[index] = value;
  return one_transition_file(n);
}
// The numbers with extra ones put in before the number at index.
std::string with_inserted(unsigned index, std::vector<uint32_t> extra) {
  std::vector<uint32_t> n = one_transition;
  n.insert(n.begin() + index, extra.begin(), extra.end());
  return one_transition_file(n);
}

template <class T>
T* as(void* handle) {
  return static_cast<T*>(static_cast<abstract_object*>(handle));
}

}  // namespace

TEST(TeskalPrefix, WriteAndReadBack) {
  temp_dir dir;
  dir.write("in.mci", one_transition_file());
  void* prefix = TESKAL_read_ll_prefix(dir.file("in.mci").c_str());
  ASSERT_EQ(TESKAL_error_level(0), 0u);
  EXPECT_EQ(TESKAL_get_number_of_places(prefix), 2u);
  EXPECT_EQ(TESKAL_get_number_of_transitons(prefix), 1u);
  TESKAL_write_net(prefix, dir.file("out.mci"), "any format");
  EXPECT_EQ(dir.read("out.mci"), one_transition_file());
  TESKAL_free_memory(prefix);  // with the net it made

  // An STG prefix gets its signals back.
  dir.write("stg.mci", mci_bytes({2, 1, 1, 1, 0, 1, 0, 2, 1, 0, 0, 0, 2, 1, 4}, nul("p1") + nul("p2") + n0 +
                                                                                 nul("O.a+") + n0));
  void* stg = TESKAL_read_stg_prefix(dir.file("stg.mci").c_str());
  ASSERT_EQ(TESKAL_error_level(0), 0u);
  const STGNet& net = *as<STGPrefix>(stg)->original_net;
  ASSERT_EQ(net.signals.size(), 1u);
  EXPECT_EQ(net.signals[0]->name, "a");
  EXPECT_EQ(net.transitions[0]->signal, net.signals[0]);
  EXPECT_EQ(net.transitions[0]->sign, '+');
  TESKAL_free_memory(stg);
}

TEST(TeskalPrefix, FilesThatAreRefused) {
  temp_dir dir;
  const std::string file = dir.file("p.mci");
  const std::string syntax = "incorrect syntax of " + file;
  const std::string format = "\"" + file + "\" is not in the *.mci format (or not little-endian)";
  const std::string cycle = mci_bytes({3, 2, 1, 2, 1, 0, 1, 0, 2, 1, 2, 0, 1, 2, 0, 2, 0, 0, 0, 2, 2, 2},
                                      nul("p1") + nul("p2") + n0 + nul("t1") + nul("t2") + n0);
  // The reading behind both readers gives the message; for one case of each kind the exported
  // reader runs in a child process, which it ends.
  struct {
    const char* name;
    std::string bytes;  // empty: no file
    std::string message;
    bool in_child;
  } cases[] = {
      {"missing file", "", "cannot open \"" + file + "\" for input", true},
      {"cut in the counts", cycle.substr(0, 6), syntax, true},
      {"cut below the size of its counts", cycle.substr(0, 60), format, true},
      {"cut in the names", cycle.substr(0, 90), syntax, false},
      {"a name longer than the longest", with_number(14, 1), syntax, true},
      {"place 0", with_number(3, 0), syntax, false},
      {"place beyond the places", with_number(3, 3), syntax, true},
      {"transition beyond the transitions", with_number(2, 2), syntax, true},
      {"producer beyond the events", with_number(8, 2), syntax, true},
      {"consumer beyond the events", with_number(5, 2), syntax, false},
      {"consumer before its producer", with_inserted(9, {1}), syntax, false},
      {"a consumer twice", with_inserted(6, {1}), syntax, false},
      {"cut-off beyond the events", with_inserted(10, {2, 0}), syntax, false},
      {"correspondent beyond the events", with_inserted(10, {1, 5}), syntax, false},
      {"place names not ended", one_transition_file().substr(0, 66) + "x" + n0 + nul("t") + n0, syntax, false},
      {"huge condition count", with_number(0, 0x40000000), format, true},
      {"huge event count", with_number(1, 0xFFFFFFFF), format, false},
      {"huge place count", with_number(12, 0xFFFFFFFF), syntax, true},
      {"huge transition count", with_number(13, 0xFFFFFFFF), syntax, false},
      // Accepted: a longest-name field far beyond the file, a correspondent that is not stored,
      // lists in the reserved section.
      {"huge name length", with_number(14, 0xFFFFFFFF), "", true},
      {"not stored", with_inserted(10, {1, 0xFFFFFFFF}), "", false},
      {"reserved lists", with_inserted(11, {7, 8, 0, 9, 0}), "", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes.empty())
      unlink(file.c_str());
    else
      dir.write("p.mci", c.bytes);
    LLMCIProcess<event, LLNet> ll(nullptr);
    STGPrefix stg(nullptr);
    EXPECT_EQ(read_mci_prefix(ll, file), c.message);
    EXPECT_EQ(read_mci_prefix(stg, file), c.message);
    if (!c.in_child) continue;
    proc_result r = run_in_child([&] {
      TESKAL_free_memory(TESKAL_read_ll_prefix(file.c_str()));
      return 7;
    });
    EXPECT_EQ(r.status, c.message.empty() ? 7 : 2);
    EXPECT_EQ(r.err, c.message.empty() ? "" : "\nError: " + c.message + "\n");
  }
  // The STG reader ends the process alike.
  unlink(file.c_str());
  proc_result r = run_in_child([&] {
    TESKAL_read_stg_prefix(file.c_str());
    return 7;
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + file + "\" for input\n");
}

TEST(TeskalPrefix, FailedWrites) {
  temp_dir dir;
  dir.write("in.mci", one_transition_file());
  void* prefix = TESKAL_read_ll_prefix(dir.file("in.mci").c_str());
  // A write that fails ends the process.
  proc_result full = run_in_child([&] {
    TESKAL_write_net(prefix, "/dev/full", "mci");
    return 7;
  });
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "\nError: cannot write a file\n");
  // A file that cannot be opened is reported, and the process goes on.
  const std::string nowhere = dir.file("no/such.mci");
  proc_result closed = run_in_child([&] {
    TESKAL_write_net(prefix, nowhere, "mci");
    return 7;
  });
  EXPECT_EQ(closed.status, 7);
  EXPECT_EQ(closed.err, "\nError: cannot open \"" + nowhere + "\" for output\n");
  TESKAL_free_memory(prefix);
}
