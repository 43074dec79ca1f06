// The original nets of prefixes and merged processes as a client meets them, through teskal.h
// (and the library's count of shared nets, which a leak checker cannot see go): the four
// getters, and the nets that the readers of prefix and ".mp" files make, which the objects over
// them share and which must survive, and go, whatever order the client releases those objects in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/shared_nets.h"
#include "support/proc.h"
#include "teskal.h"

namespace {

// p1 (marked) -t-> p2.
const char* ll_text = "PEP\nPTNet\nFORMAT_N\nPL\n1\"p1\"10@10M1\n2\"p2\"10@20\nTR\n1\"t\"20@10\nTP\n1<2\nPT\n1>1\n";
const char* stg_text = ".outputs a\n.graph\np0 a+\na+ p1\np1 a-\na- p0\n.marking { p0 }\n.end\n";
const char* hl_text =
    "PEP\nHLNet\nFORMAT_N\nPL\n1\"q\"10@10Z\"{1..3}\"\n2\"p\"10@20z\"{1}\"Z\"{1..3}\"\nTR\n1\"t\"20@10g\"x < 3\"\n"
    "TP\n1<1p\"x + 1\"\nPT\n2>1p\"x\"\n";

mc_opt unfolder_options() {
  mc_opt o;
  o.set("number_of_threads", 1)
      .set("unoptimized_trees", 0)
      .set("conc_rel_size", 0)
      .set("non_local_correspondents", 0)
      .set("no_cutoffs", 0)
      .set("order", 2)
      .set("dummy_cutoffs", 0);
  return o;
}

// The prefix of the net that a new unfolder (made by factory) builds; the builder is released.
void* unfold(void* net, void* (*factory)(void*, mc_opt&, TESKAL_print_callback, TESKAL_print_callback)) {
  mc_opt o = unfolder_options();
  void* builder = factory(net, o, nullptr, nullptr);
  void* prefix = TESKAL_build(builder);
  TESKAL_free_memory(builder);
  return prefix;
}

// Writes the prefix of the net read from text (with reader and factory) as a prefix file.
void write_prefix_file(const temp_dir& dir, const std::string& file, const char* text, void* (*reader)(const char*),
                       void* (*factory)(void*, mc_opt&, TESKAL_print_callback, TESKAL_print_callback)) {
  dir.write("net", text);
  void* net = reader(dir.file("net").c_str());
  void* prefix = unfold(net, factory);
  TESKAL_write_net(prefix, dir.file(file), "mci");
  TESKAL_free_memory(prefix);
  TESKAL_free_memory(net);
}

}  // namespace

TEST(TeskalOriginalNets, EachGetterGivesTheNetOfItsKind) {
  temp_dir dir;
  dir.write("n.ll_net", ll_text);
  dir.write("n.g", stg_text);
  dir.write("n.hl_net", hl_text);
  proc_result r = run_in_child([&] {
    void* ll = TESKAL_read_ll_net(dir.file("n.ll_net").c_str());
    void* stg = TESKAL_read_stg(dir.file("n.g").c_str());
    void* hl = TESKAL_read_hl_net(dir.file("n.hl_net").c_str());
    if (TESKAL_error_level(0) != 0) return 10;
    void* ll_prefix = unfold(ll, TESKAL_new_unfolder_manager_ll_net);
    void* stg_prefix = unfold(stg, TESKAL_new_unfolder_manager_stg);
    void* hl_prefix = unfold(hl, TESKAL_new_unfolder_manager_hl_net);
    if (!ll_prefix || !stg_prefix || !hl_prefix) return 11;
    void* mp = TESKAL_ll_merge(ll_prefix);
    if (TESKAL_get_ll_prefix_net(ll_prefix) != ll || TESKAL_get_mp_net(ll_prefix) != ll) return 12;
    if (TESKAL_get_stg_prefix_net(stg_prefix) != stg || TESKAL_get_mp_net(stg_prefix) != stg) return 13;
    if (TESKAL_get_hl_prefix_net(hl_prefix) != hl || TESKAL_get_mp_net(hl_prefix) != hl) return 14;
    if (TESKAL_get_mp_net(mp) != ll || TESKAL_get_ll_prefix_net(mp) != ll) return 15;
    if (TESKAL_error_level(0) != 0) return 16;
    // A handle of another kind: an Error and null, one each.
    if (TESKAL_get_ll_prefix_net(stg_prefix) || TESKAL_get_stg_prefix_net(hl_prefix) ||
        TESKAL_get_hl_prefix_net(ll) || TESKAL_get_ll_prefix_net(nullptr))
      return 17;
    // A net has no original net; that alone is no error.
    if (TESKAL_get_mp_net(ll)) return 18;
    if (TESKAL_get_mp_net(nullptr)) return 19;
    for (void* h : {mp, ll_prefix, stg_prefix, hl_prefix, ll, stg, hl}) TESKAL_free_memory(h);
    return child_leaks() ? 20 : int(TESKAL_error_level(0));
  });
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.err,
            "\nError: TESKAL_get_ll_prefix_net: the handle given is not a prefix of a low-level net\n"
            "\nError: TESKAL_get_stg_prefix_net: the handle given is not a prefix of an STG\n"
            "\nError: TESKAL_get_hl_prefix_net: the handle given is not a prefix of a high-level net\n"
            "\nError: TESKAL_get_ll_prefix_net: the handle given is not a prefix of a low-level net\n"
            "\nError: TESKAL_get_mp_net: the handle given is not a prefix or merged process\n");
}

namespace {

// One run of a release order. The objects: P a prefix read from a file, M a merged process (made
// from P, or read from a ".mp" file when there is no P), N the net as a getter handed it out, B
// a prefix built over N (which the client releases before N, as for any net it gives a factory). Each letter of the order releases that object; after each
// release every object still held is used, so that one that outlived its net is seen. Objects
// the order does not name are not released (the net is then let go by TESKAL_done).
struct release_case {
  const char* what;
  bool stg;        // the STG prefix and TESKAL_stg_merge
  bool mp_file;    // M read from a ".mp" file, no P
  const char* got;  // the objects asked for their net (the first one asked gives N)
  const char* order;
};

const release_case release_cases[] = {
    {"merged process, its net, prefix", false, false, "M", "MNP"},
    {"merged process, prefix, its net", false, false, "M", "MPN"},
    {"prefix, merged process, its net", false, false, "M", "PMN"},
    {"prefix, its net, merged process", false, false, "P", "PNM"},
    {"net, merged process, prefix", false, false, "P", "NMP"},
    {"net, prefix, merged process", false, false, "M", "NPM"},
    {"the net never asked for", false, false, "", "PM"},
    {"the net never asked for, merged process first", false, false, "", "MP"},
    {"the net asked for by both, released once", false, false, "PM", "PNM"},
    {"the net asked for and never released", false, false, "M", "MP"},
    {"the net asked for, released by TESKAL_done before the rest", false, false, "M", ""},
    {"STG: merged process, its net, prefix", true, false, "M", "MNP"},
    {"STG: prefix, merged process, its net", true, false, "M", "PMN"},
    {"STG: the net never asked for", true, false, "", "PM"},
    {"a prefix built over the net, released before it", false, false, "P", "PMBN"},
    {"the built prefix first", false, false, "P", "BNPM"},
    {".mp file: merged process, net", false, true, "M", "MN"},
    {".mp file: net, merged process", false, true, "M", "NM"},
    {".mp file: the net never asked for", false, true, "", "M"},
};

// Uses a held object: its net's names go into a file, its counts are read.
void use(void* object, const temp_dir& dir) {
  TESKAL_write_net(object, dir.file("use"), "any");
  TESKAL_get_number_of_places(object);
  TESKAL_get_number_of_transitons(object);
}

// Runs the case; 0 when every object could be used while held.
int run_release_case(const release_case& c, const temp_dir& dir) {
  TESKAL_init();
  std::string held = "M";
  void *P = nullptr, *M = nullptr, *B = nullptr, *N = nullptr;
  if (c.mp_file) {
    M = TESKAL_read_mproc(dir.file("in.mp").c_str());
  } else {
    P = c.stg ? TESKAL_read_stg_prefix(dir.file("stg.mci").c_str()) : TESKAL_read_ll_prefix(dir.file("ll.mci").c_str());
    M = c.stg ? TESKAL_stg_merge(P) : TESKAL_ll_merge(P);
    held += "P";
  }
  for (const char* g = c.got; *g; ++g) {
    void* net = TESKAL_get_mp_net(*g == 'P' ? P : M);
    if (!net || (N && net != N)) return 30;
    N = net;
  }
  if (N) held += "N";
  if (std::string(c.order).find('B') != std::string::npos) {
    B = unfold(N, TESKAL_new_unfolder_manager_ll_net);
    if (!B) return 31;
    held += "B";
  }
  auto object = [&](char k) { return k == 'P' ? P : k == 'M' ? M : k == 'B' ? B : N; };
  for (const char* k = c.order; *k; ++k) {
    TESKAL_free_memory(object(*k));
    held.erase(held.find(*k), 1);
    for (char h : held) use(object(h), dir);
  }
  TESKAL_done();
  // Whatever the order leaves unreleased must still be there to release.
  for (char h : held)
    if (h != 'N') TESKAL_free_memory(object(h));
  if (shared_nets_alive()) return 33;  // a net that nobody will let go of any more
  return TESKAL_error_level(0) != 0 ? 32 : 0;
}

}  // namespace

// All cases in one child, each named on the standard error stream before it runs, so that a
// fault names its case; the leak check at the end sees what any case left behind.
TEST(TeskalOriginalNets, SharedNetsSurviveEveryReleaseOrder) {
  temp_dir dir;
  write_prefix_file(dir, "ll.mci", ll_text, TESKAL_read_ll_net, TESKAL_new_unfolder_manager_ll_net);
  write_prefix_file(dir, "stg.mci", stg_text, TESKAL_read_stg, TESKAL_new_unfolder_manager_stg);
  dir.write("in.mp", "2 1 2 1\n1 1 1\n2 1 0\n1 0 1 1 0 1\n3\np1\np2\nt\n");
  std::string names;
  for (const release_case& c : release_cases) names += std::string(c.what) + "\n";
  proc_result r = run_in_child([&] {
    for (const release_case& c : release_cases) {
      fprintf(stderr, "%s\n", c.what);
      if (int status = run_release_case(c, dir)) return status;
    }
    return child_leaks() ? 34 : 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, names);
}
