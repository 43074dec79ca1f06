// STGs through the library interface: reading, dummy renaming and parallel composition.
#include <gtest/gtest.h>

#include <string>

#include "core/error.h"
#include "netio/stg/stg_net.h"
#include "support/proc.h"
#include "teskal.h"

namespace {

// Three transitions a+, d and a-, with a's rise and fall split by the dummy d; the child test
// below expects its read net to hold three places.
const char* const driver = ".outputs a\n.dummy d\n.graph\na+ d\nd a-\na- a+\n.marking { <a-,a+> }\n.end\n";
// The reader has a as an input, so composing it with the driver, which outputs a, leaves a
// internal.
const char* const reader = ".inputs a\n.outputs c\n.graph\na+ c+\nc+ a-\na- c-\nc- a+\n.marking { <c-,a+> }\n.end\n";

// Handles are void pointers to abstract_object, so the cast goes through that base before it
// narrows to STGNet.
STGNet* as_stg(void* handle) { return static_cast<STGNet*>(static_cast<abstract_object*>(handle)); }

// Each call overwrites the same out.g, so the returned text must be kept before the next call.
std::string g_file(void* net, const temp_dir& dir) {
  TESKAL_write_net(net, dir.file("out.g"), "g");
  return dir.read("out.g");
}

}  // namespace

TEST(TeskalStg, ReadRenameAndCompose) {
  temp_dir dir;
  dir.write("driver.g", driver);
  dir.write("reader.g", reader);
  void* nets[] = {TESKAL_read_stg(dir.file("driver.g").c_str()), TESKAL_read_stg(dir.file("reader.g").c_str())};
  // Both reads must leave the process-wide error level at zero, or the comparisons below mean
  // nothing.
  ASSERT_EQ(TESKAL_error_level(0), 0u);
  EXPECT_EQ(TESKAL_get_number_of_transitons(nets[0]), 3u);
  std::string before0 = g_file(nets[0], dir), before1 = g_file(nets[1], dir);

  void* comp = TESKAL_parrallel_composition(nets, 2, 1, true);
  ASSERT_NE(comp, nullptr);
  EXPECT_EQ(g_file(comp, dir),
            "\n.outputs c\n.internal a\n.dummy d\n\n.graph\n"
            "d a-\n"
            "a+ d c+\n"
            "a- a+ c-\n"
            "\n.marking { <a-,a+> }\n.end\n");
  // Composition must leave its input nets as they were.
  EXPECT_EQ(g_file(nets[0], dir), before0);
  EXPECT_EQ(g_file(nets[1], dir), before1);

  TESKAL_rename_dummies(comp);
  EXPECT_EQ(as_stg(comp)->signals.last()->name, "dum1");
  EXPECT_EQ(as_stg(comp)->transitions[0]->name, "dum1");

  // Zero nets give a net with no places and no signals, not a null handle.
  void* empty = TESKAL_parrallel_composition(nullptr, 0, 0, false);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(TESKAL_get_number_of_places(empty), 0u);
  EXPECT_TRUE(as_stg(empty)->signals.empty());

  for (void* h : {nets[0], nets[1], comp, empty}) TESKAL_free_memory(h);
}

TEST(TeskalStg, FailedReadAndFailedComposition) {
  temp_dir dir;
  dir.write("driver.g", driver);
  // Reported errors raise the process-wide error level, so they run in a child process.
  proc_result r = run_in_child([&] {
    void* bad = TESKAL_read_stg(dir.file("missing.g").c_str());
    if (!bad || TESKAL_get_number_of_places(bad) != 0) return 10;
    void* twice[] = {TESKAL_read_stg(dir.file("driver.g").c_str()), TESKAL_read_stg(dir.file("driver.g").c_str())};
    if (TESKAL_get_number_of_places(twice[1]) != 3) return 11;  // the earlier error does not empty it
    // Two copies of the driver both output a, so the composition yields null and reports an error.
    if (TESKAL_parrallel_composition(twice, 2, 0, false)) return 12;
    for (void* h : {bad, twice[0], twice[1]}) TESKAL_free_memory(h);
    return int(TESKAL_error_level(0));
  });
  // Status 2 is the error level that the two reported errors left.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + dir.file("missing.g") +
                       "\" for input\n"
                       "\nError: parallel composition failed: a is an output of several STGs\n");
}
