/*
 * Exercises the general calls of the library interface: error and verbosity levels with their
 * messages on the standard error stream, releasing handles, and the node and arc accessors of a
 * small low-level net. It also covers statistics through a callback, writing ll_net or lola to
 * files and streams, and the redundancy check with clean-up. Calls that report or may end the
 * process run in a child, whose exit status carries the error level.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "net/ll_net_builder.h"
#include "support/proc.h"
#include "teskal.h"

TEST(TeskalReporting, LevelsAndMessages) {
  proc_result r = run_in_child([] {
    // Each call returns the level held before it. An Error raises the level to 2 and a Warning to
    // 1, and a lower argument never lowers it.
    if (TESKAL_error_level(0) != 0 || TESKAL_error_level(0) != 0) return 10;
    if (TESKAL_error("first") != 0) return 11;
    if (TESKAL_warning("second") != 2) return 12;
    if (TESKAL_error_level(1) != 2 || TESKAL_error_level(0) != 2) return 13;  // never lowered
    // A negative verbosity only reads the value; 3 is set here and is given back by the next two
    // calls.
    if (TESKAL_verbosity_level(-1) != 0 || TESKAL_verbosity_level(3) != 0) return 14;
    if (TESKAL_verbosity_level(-5) != 3 || TESKAL_verbosity_level(0) != 3) return 15;
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: first\n\nWarning: second\n");
  proc_result w = run_in_child([] {
    TESKAL_warning("only");
    // After a warning the level is 1; raising it to 5 is kept, and 5 becomes the exit status.
    return int(TESKAL_error_level(5) == 1 ? TESKAL_error_level(0) : 0);
  });
  EXPECT_EQ(w.status, 5);
  EXPECT_EQ(w.err, "\nWarning: only\n");
}

TEST(TeskalReporting, ReleaseAndProcessors) {
  // A null handle is accepted.
  TESKAL_free_memory(nullptr);
  LLNet* net = new LLNet;
  place* p = add_ll_place(*net, "p", 2);
  add_ll_transition(*net, "t", {p}, {p});
  TESKAL_free_memory(net);  // nodes and tokens go with it (the leak checker would see them)
  TESKAL_free_memory(TESKAL_new_ll_place("x", 1, 0, 0));
  // The count follows the configured processors as sysconf reports them.
  EXPECT_EQ(TESKAL_number_of_processors(), int(sysconf(_SC_NPROCESSORS_CONF)));
  EXPECT_GE(TESKAL_number_of_processors(), 1);
}

namespace {

std::string statistics_text;
// The callback is handed pieces of text, which are joined here so the whole report can be compared
// at once.
void collect(const char* s) { statistics_text += s; }

// a (marked) -t-> b, and a transition u from b back to a.
void* example_net() {
  LLNet* net = new LLNet;
  place *a = add_ll_place(*net, "a", 1), *b = add_ll_place(*net, "b");
  add_ll_transition(*net, "t", {a}, {b});
  add_ll_transition(*net, "u", {b}, {a});
  return net;
}

}  // namespace

TEST(TeskalNets, AccessorsReachNodesThroughHandles) {
  void* net = example_net();
  ASSERT_EQ(TESKAL_get_number_of_places(net), 2u);
  ASSERT_EQ(TESKAL_get_number_of_transitons(net), 2u);
  void* const* places = TESKAL_get_places(net);
  void* const* transitions = TESKAL_get_transitons(net);
  // The arrays keep the order in which the nodes were added, so places[1] is b and transitions[1]
  // is u.
  EXPECT_EQ(static_cast<place*>(places[1])->name, "b");
  void* t = transitions[0];
  EXPECT_EQ(TESKAL_get_preset_size(t), 1u);
  EXPECT_EQ(TESKAL_get_postset_size(t), 1u);
  EXPECT_EQ(TESKAL_get_preset(t)[0], places[0]);
  EXPECT_EQ(TESKAL_get_postset(t)[0], places[1]);
  EXPECT_EQ(TESKAL_get_postset(places[1])[0], transitions[1]);
  EXPECT_EQ(TESKAL_get_preset_size(places[0]), 1u);

  statistics_text.clear();
  TESKAL_print_statistics(net, collect);
  // There are two arcs each way, every preset has size 1 (average 1.00, maximum 1), and both
  // transitions fall in the partition for size 1.
  EXPECT_EQ(statistics_text,
            "\n Net statistics: |P|=2 |T|=2 |PT|=2 |TP|=2 ave/max|*T|=1.00/1"
            "\n Partitioning by the size of transition preset: 1:2");
  TESKAL_free_memory(net);
}

TEST(TeskalNets, NewNodesAreBareWithRoomForArcs) {
  void* p = TESKAL_new_ll_place("buf", 7, 3, 5);
  void* t = TESKAL_new_ll_transition("go", 2, 0, 9);
  place* pp = static_cast<place*>(static_cast<abstract_object*>(p));
  transition* tt = static_cast<transition*>(static_cast<abstract_object*>(t));
  EXPECT_EQ(pp->name, "buf");
  EXPECT_EQ(pp->number, 7u);
  EXPECT_EQ(pp->get_init_marking(), 0u);
  EXPECT_EQ(pp->entry_exit, 1u);
  EXPECT_GE(pp->preset.capacity(), 3u);
  EXPECT_GE(pp->postset.capacity(), 5u);
  EXPECT_EQ(tt->name, "go");
  EXPECT_EQ(tt->number, 2u);
  EXPECT_GE(tt->postset.capacity(), 9u);
  // The capacities are only reserved; no arcs exist yet.
  EXPECT_EQ(TESKAL_get_preset_size(p) + TESKAL_get_postset_size(p) + TESKAL_get_postset_size(t), 0u);
  TESKAL_free_memory(p);
  TESKAL_free_memory(t);
}

TEST(TeskalNets, WritingFilesAndStreams) {
  temp_dir dir;
  void* net = example_net();
  TESKAL_write_net(net, dir.file("n.ll_net"), "ll_net");
  TESKAL_write_net(net, dir.file("n.lola"), "lola");
  EXPECT_EQ(dir.read("n.ll_net"),
            "PEP\nPTNet\nFORMAT_N\nPL\n1\"a\"20@70M1\n2\"b\"80@210\nTR\n1\"t\"20@140\n2\"u\"80@280\n"
            "TP\n1<2\n2<1\nPT\n1>1\n2>2\n");
  std::string lola =
      "PLACE SAFE: 1, 2;\n\nMARKING 1 : 1;\n"
      "\nTRANSITION 1\nCONSUME 1 : 1;\nPRODUCE 2 : 1;\n"
      "\nTRANSITION 2\nCONSUME 2 : 1;\nPRODUCE 1 : 1;\n";
  EXPECT_EQ(dir.read("n.lola"), lola);
  FILE* f = fopen(dir.file("s.txt").c_str(), "wb");
  fputs("head\n", f);
  // A stream gets the lola text whatever the format string says, placed between the caller's own
  // writes.
  TESKAL_write_net(net, f, "anything");
  fputs("tail\n", f);
  fclose(f);
  EXPECT_EQ(dir.read("s.txt"), "head\n" + lola + "tail\n");

  proc_result r = run_in_child([&] {
    TESKAL_write_net(net, dir.file("missing/n.ll_net"), "ll_net");
    // The failed open is reported but does not stop the process; status 2 is the error level it
    // left.
    TESKAL_write_net(net, dir.file("n2.lola"), "lola");  // the next write still happens
    return dir.read("n2.lola") == lola ? int(TESKAL_error_level(0)) : 10;
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "\nError: cannot open \"" + dir.file("missing/n.ll_net") + "\" for output\n");
  TESKAL_free_memory(net);
}

TEST(TeskalNets, ChecksAndCleanUpReport) {
  proc_result r = run_in_child([] {
    void* net = example_net();
    if (!TESKAL_is_well_formed(net)) return 10;
    LLNet* dead = static_cast<LLNet*>(net);
    place* q = add_ll_place(*dead, "q");
    // q starts empty and its only producer, v, also consumes it; the warnings name both as
    // structurally redundant and removed.
    add_ll_transition(*dead, "v", {q}, {q});
    TESKAL_clean_up(net);
    // After clean_up, q is expected to keep one postset entry and no preset entry.
    bool ok = TESKAL_get_postset_size(q) == 1 && TESKAL_get_preset_size(q) == 0;
    TESKAL_free_memory(net);
    return ok ? int(TESKAL_error_level(0)) : 11;
  });
  // Only warnings were raised, so the error level and the status are 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nWarning: the net contains 1 structurally redundant place(s) (removed): q\n"
            "\nWarning: the net contains 1 structurally redundant transition(s) (removed): v\n");
}
