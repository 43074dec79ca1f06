// The library interface to merged processes: reading ".mp" files, converting prefix handles, the
// original net, and what the other entry points do with the result, also after a failed read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "mp_dump.h"
#include "mp_test_nets.h"
#include "net/dot_check.h"
#include "support/mp_invariants.h"
#include "support/proc.h"
#include "support/stg_text.h"
#include "support/unfolder_client.h"
#include "teskal.h"
#include "unfold/small_nets.h"

namespace {

std::vector<std::string>& printed() {
  static std::vector<std::string> texts;
  return texts;
}
void collect(const char* text) { printed().push_back(text); }

// Writes, draws and prints the statistics of a merged process handle; the texts go to stdout.
void use_handle(void* mp, const temp_dir& dir) {
  TESKAL_write_net(mp, dir.file("out.mp"), "any format");
  TESKAL_write_dot(mp, dir.file("out.dot").c_str(), true, true, true, true, true, true, false);
  printed().clear();
  TESKAL_print_statistics(mp, collect);
  std::string s = dir.read("out.mp") + "|" + std::to_string(TESKAL_get_number_of_places(mp)) + " " +
                  std::to_string(TESKAL_get_number_of_transitons(mp)) + "|";
  for (const std::string& t : printed()) s += t;
  fputs(s.c_str(), stdout);
}

// The input and output place names of every transition of the net, one line each; the arcs of
// a transition only where shown says so.
template <class N, class F>
std::string arcs_by_name(const N& net, F shown) {
  std::string s;
  for (auto* t : net.transitions) {
    s += t->get_name() + ":";
    if (shown(t))
      for (auto* p : t->preset) s += " " + p->get_name();
    s += " ->";
    if (shown(t))
      for (auto* p : t->postset) s += " " + p->get_name();
    s += "\n";
  }
  return s;
}

// The arcs of the net that the reader rebuilds from a ".mp" file.
std::string arcs_of_mp_file(const std::string& file) {
  void* mp = TESKAL_read_mproc(file.c_str());
  void* net = TESKAL_get_mp_net(mp);
  std::string s = net ? arcs_by_name(*from_handle<LLNet>(net), [](auto*) { return true; }) : "no net";
  TESKAL_free_memory(mp);
  TESKAL_free_memory(net);
  return s;
}

// Unfolds the net, merges the prefix and the prefix written to a prefix file and read back, and
// expects the two ".mp" files to be the same bytes, from which the reader rebuilds the net's arcs.
template <class N>
void expect_same_merge_both_ways(N& net, int order, const temp_dir& dir) {
  constexpr bool stg = std::is_same_v<N, STGNet>;
  auto merge = [](void* prefix) { return stg ? TESKAL_stg_merge(prefix) : TESKAL_ll_merge(prefix); };
  std::string occurring;
  ASSERT_TRUE(with_unfolding(net, unfolder_options{.order = order}, [&](auto& prefix) {
    void* mp = merge(handle_of(&prefix));
    TESKAL_write_net(mp, dir.file("built.mp"), "mp");
    TESKAL_free_memory(mp);
    TESKAL_write_net(handle_of(&prefix), dir.file("prefix.mci"), "mci");
    // The reader gives arcs to the transitions that occur.
    occurring = arcs_by_name(net, [&](auto* t) {
      for (auto* e : prefix.transitions)
        if (e->label == t) return true;
      return false;
    });
  }));
  const std::string mci = dir.file("prefix.mci");
  void* read = stg ? TESKAL_read_stg_prefix(mci.c_str()) : TESKAL_read_ll_prefix(mci.c_str());
  void* mp = merge(read);
  TESKAL_write_net(mp, dir.file("read.mp"), "mp");
  TESKAL_free_memory(mp);
  TESKAL_free_memory(read);
  ASSERT_LT(TESKAL_error_level(0), 2u);
  EXPECT_EQ(dir.read("built.mp"), dir.read("read.mp"));
  EXPECT_EQ(arcs_of_mp_file(dir.file("built.mp")), occurring);
}

// The records of the mp-conditions and mp-events in a ".mp" text, with the header.
std::string records(const std::string& text) {
  unsigned c = 0, e = 0;
  sscanf(text.c_str(), "%u %u", &c, &e);
  size_t k = 0;
  for (unsigned i = 0; i <= c + e && k != std::string::npos; ++i) k = text.find('\n', k + 1);
  return text.substr(0, k);
}

}  // namespace

TEST(MergedProcessInterface, ReadFileAndUseIt) {
  temp_dir dir;
  dir.write("in.mp", valid_mp);
  void* mp = TESKAL_read_mproc(dir.file("in.mp").c_str());
  ASSERT_EQ(TESKAL_error_level(0), 0u);
  void* net = TESKAL_get_mp_net(mp);
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(TESKAL_get_number_of_places(net), 2u);
  EXPECT_EQ(TESKAL_get_number_of_transitons(net), 2u);
  EXPECT_TRUE(mp_invariants_hold(*static_cast<ll_merged_process*>(static_cast<abstract_object*>(mp))));
  EXPECT_TRUE(TESKAL_is_well_formed(mp));
  proc_result r = run_in_child([&] {
    use_handle(mp, dir);
    return int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, valid_mp + "|3 2|\n Unfolding statistics: |B|=3 |E|=2 |C|=1 |BE|=2 |EB|=2");
  EXPECT_TRUE(dot_accepts(dir.file("out.dot")));
  TESKAL_free_memory(mp);
  TESKAL_free_memory(net);
}

TEST(MergedProcessInterface, FailedReadsLeaveAnEmptyMergedProcessOverAnEmptyNet) {
  temp_dir dir;
  dir.write("bad.mp", "1 0 1 0\n1 2 1\n2\np\n");
  struct {
    std::string file, error;
  } cases[] = {
      {dir.file("bad.mp"), "syntax error (file " + dir.file("bad.mp") + ", line 2)"},
      {dir.file("missing.mp"), "cannot open \"" + dir.file("missing.mp") + "\" for input"},
  };
  for (auto& c : cases) {
    proc_result r = run_in_child([&] {
      void* mp = TESKAL_read_mproc(c.file.c_str());
      void* net = TESKAL_get_mp_net(mp);
      if (!mp || !net || TESKAL_get_number_of_places(net) || TESKAL_get_number_of_transitons(net)) return 10;
      if (!TESKAL_is_well_formed(mp)) return 11;
      use_handle(mp, dir);
      TESKAL_free_memory(mp);
      TESKAL_free_memory(net);
      return int(TESKAL_error_level(0));
    });
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_EQ(r.err, "\nError: " + c.error + "\n");
    EXPECT_EQ(r.out, "0 0 0 0\n1\n|0 0|\n Unfolding statistics: |B|=0 |E|=0 |C|=0 |BE|=0 |EB|=0");
    EXPECT_TRUE(dot_accepts(dir.file("out.dot")));
  }
}

TEST(MergedProcessInterface, MergingPrefixHandles) {
  const named_net n = conversion_nets()[3];
  for (cutoff_layout layout : {cutoff_layout::unfolder, cutoff_layout::in_place}) {
    prefix_of_net<ll_prefix> ll(n, layout);
    void* a = TESKAL_ll_merge(static_cast<abstract_object*>(&ll.prefix));
    auto* mp = static_cast<ll_merged_process*>(static_cast<abstract_object*>(a));
    EXPECT_TRUE(mp_invariants_hold(*mp));
    EXPECT_EQ(TESKAL_get_mp_net(a), static_cast<void*>(static_cast<abstract_object*>(ll.net.get())));
    std::unique_ptr<ll_merged_process> direct(pref2mproc(ll.prefix));
    EXPECT_EQ(mp_text(*mp), mp_text(*direct));
    TESKAL_free_memory(a);
    EXPECT_EQ(ll.net->places.size(), 5u);  // the net stays the client's

    prefix_of_net<STGPrefix> stg(n, layout);
    void* b = TESKAL_stg_merge(static_cast<abstract_object*>(&stg.prefix));
    auto* smp = static_cast<stg_merged_process*>(static_cast<abstract_object*>(b));
    EXPECT_TRUE(mp_invariants_hold(*smp));
    EXPECT_EQ(smp->get_original_net(), stg.net.get());
    EXPECT_EQ(records(mp_text(*smp)), records(mp_text(*direct)));  // names differ: STG transitions have prefixes
    TESKAL_free_memory(b);
  }
}

TEST(MergedProcessInterface, MergedProcessWithoutNet) {
  ll_merged_process mp;
  EXPECT_EQ(TESKAL_get_mp_net(static_cast<abstract_object*>(&mp)), nullptr);
  EXPECT_EQ(mp_text(mp), "0 0 0 0\n1\n");
}

TEST(MergedProcessInterface, BuiltPrefixAndItsFileMergeIntoTheSameBytes) {
  // The unfolder's cut-offs have no postset conditions; the prefix file gives them the places of
  // their transitions' postsets. On the ring p1 -> t1 -> p2 -> t2 -> p3 -> t3 -> p1 the cut-off t3
  // produces p1 at depth 2 either way, and the net read from the ".mp" file has t3's output arc.
  temp_dir dir;
  std::vector<named_net> nets = conversion_nets();
  nets.push_back(ring_net(3));
  for (const named_net& n : nets)
    for (int order : {0, 3}) {
      SCOPED_TRACE(n.title + ", order " + std::to_string(order));
      auto ll = library_net_of<LLNet>(oracle_of(n));
      ll->sort_nodes();  // as a net reader leaves it, and as the prefix file's reader rebuilds it
      expect_same_merge_both_ways(*ll, order, dir);
      auto stg = library_net_of<STGNet>(oracle_of(n));
      stg->sort_nodes();
      expect_same_merge_both_ways(*stg, order, dir);
    }
  for (const auto& [name, text] : stg_small_nets()) {
    SCOPED_TRACE(name);
    auto stg = stg_of_g_text(text);
    ASSERT_TRUE(stg);
    expect_same_merge_both_ways(*stg, 3, dir);
  }
}
