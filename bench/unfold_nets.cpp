// Whole unfolding runs on the generated benchmark collection (bench_nets.h), as a client makes
// them: the unfolder is made through the exported factory (preset trees and, with a relation, its
// set-up: the preprocessing time), builds the prefix (the building time) and writes the prefix
// file (into memory). One line per net, order, thread count and relation size gives the net's
// size, the prefix's events |E|, conditions |B| and cut-offs |C|, the least of `repeat` runs of
// each time in milliseconds, and a hash of the prefix file's bytes. The counts and the hash are
// what must not change when the unfolder is made faster: bench/compare_unfold runs two builds of
// this program side by side and compares them.
// Usage: bench_unfold_nets [--list] [--threads 1,2,6] [--orders 3] [--conc-rel N[,N..]]
//                          [--unoptimized-trees] [--repeat R] [NET...]
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_nets.h"
#include "teskal.h"
#include "unfold/ll_prefix.h"

namespace {

typedef LLMCIProcess<event, LLNet> ll_prefix;

struct setting {
  unsigned order = 3, threads = 1;
  int conc_rel_size = 0, unoptimized_trees = 0;
};

struct result {
  double pre = 0, build = 0, write = 0;
  size_t events = 0, conditions = 0, cutoffs = 0;
  unsigned long long hash = 0;
  bool ok = false;
};

unsigned long long fnv(const char* data, size_t n) {
  unsigned long long h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
  return h;
}

result unfold_once(LLNet& net, const setting& s) {
  mc_opt o;
  o.set("order", int(s.order))
      .set("number_of_threads", int(s.threads))
      .set("unoptimized_trees", s.unoptimized_trees)
      .set("conc_rel_size", s.conc_rel_size)
      .set("non_local_correspondents", 0)
      .set("no_cutoffs", 0);
  result r;
  void* builder = TESKAL_new_unfolder_manager_ll_net(&net, o, nullptr, nullptr);
  void* handle = TESKAL_build(builder);
  if (handle) {
    r.ok = true;
    r.pre = TESKAL_stat_preprocessing_time(builder);
    r.build = TESKAL_stat_building_time(builder);
    auto* prefix = static_cast<ll_prefix*>(static_cast<abstract_object*>(handle));
    r.events = prefix->transitions.size();
    r.conditions = prefix->places.size();
    for (event* e : prefix->transitions) r.cutoffs += e->is_cutoff();
    char* bytes = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&bytes, &size);
    const auto start = std::chrono::steady_clock::now();
    TESKAL_write_net(handle, out, "mci");
    fflush(out);
    r.write = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fclose(out);
    r.hash = fnv(bytes, size);
    free(bytes);
  }
  TESKAL_free_memory(builder);
  TESKAL_free_memory(handle);
  return r;
}

std::vector<unsigned> numbers(const char* text) {
  std::vector<unsigned> v;
  std::string s(text);
  for (size_t at = 0; at <= s.size();) {
    size_t end = s.find(',', at);
    if (end == std::string::npos) end = s.size();
    if (end > at) v.push_back(unsigned(strtoul(s.substr(at, end - at).c_str(), nullptr, 10)));
    at = end + 1;
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned> threads = {1}, orders = {3}, relations = {0};
  int unoptimized = 0;
  unsigned repeat = 3;
  bool list = false;
  std::vector<std::string> wanted;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!strcmp(argv[i], "--threads") && more)
      threads = numbers(argv[++i]);
    else if (!strcmp(argv[i], "--orders") && more)
      orders = numbers(argv[++i]);
    else if (!strcmp(argv[i], "--conc-rel") && more)
      relations = numbers(argv[++i]);
    else if (!strcmp(argv[i], "--repeat") && more)
      repeat = unsigned(atoi(argv[++i]));
    else if (!strcmp(argv[i], "--unoptimized-trees"))
      unoptimized = 1;
    else if (!strcmp(argv[i], "--list"))
      list = true;
    else if (argv[i][0] == '-')
      return fprintf(stderr, "unknown option %s\n", argv[i]), 2;
    else
      wanted.push_back(argv[i]);
  }
  if (!repeat) repeat = 1;
  std::vector<bench_nets::named_net> nets = bench_nets::catalogue();
  if (list) {
    for (const auto& n : nets) printf("%s\n", n.name.c_str());
    return 0;
  }
  TESKAL_init();
  for (const std::string& w : wanted) {
    bool known = false;
    for (const auto& n : nets) known = known || n.name == w;
    if (!known) return fprintf(stderr, "unknown net %s\n", w.c_str()), 2;
  }
  printf("%-12s %6s %6s %3s %3s %9s %8s %8s %7s %9s %9s %8s %9s  %s\n", "net", "|P|", "|T|", "ord", "thr", "conc_rel",
         "|E|", "|B|", "|C|", "pre ms", "build ms", "write ms", "total ms", "prefix file");
  for (const auto& n : nets) {
    if (!wanted.empty()) {
      bool asked = false;
      for (const std::string& w : wanted) asked = asked || w == n.name;
      if (!asked) continue;
    }
    auto net = sorted_net_of<LLNet>(n.outline);
    for (unsigned order : orders)
      for (int rel : relations)
        for (unsigned t : threads) {
          setting s{order, t, rel, unoptimized};
          result best;
          for (unsigned k = 0; k < repeat; ++k) {
            result r = unfold_once(*net, s);
            if (!r.ok) return fprintf(stderr, "%s: the unfolding failed\n", n.name.c_str()), 2;
            if (k == 0) {
              best = r;
              continue;
            }
            if (r.events != best.events || r.conditions != best.conditions || r.cutoffs != best.cutoffs ||
                (order >= 3 && r.hash != best.hash))
              fprintf(stderr, "%s: runs of one setting gave different prefixes\n", n.name.c_str());
            if (r.pre < best.pre) best.pre = r.pre;
            if (r.build < best.build) best.build = r.build;
            if (r.write < best.write) best.write = r.write;
          }
          printf("%-12s %6u %6u %3u %3u %9d %8zu %8zu %7zu %9.2f %9.2f %8.2f %9.2f  %016llx\n", n.name.c_str(),
                 net->places.size(), net->transitions.size(), order, t, rel, best.events, best.conditions,
                 best.cutoffs, best.pre * 1e3, best.build * 1e3, best.write * 1e3,
                 (best.pre + best.build + best.write) * 1e3, best.hash);
          fflush(stdout);
        }
  }
  TESKAL_done();
  return int(TESKAL_error_level(0)) >= 2 ? 2 : 0;
}
