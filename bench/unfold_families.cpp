// Unfolding time of the parallel unfolder on three scalable families of safe nets, the ones the
// tests generate (tests/support/unfold_families.h):
//   philosophers n        n dining philosophers taking the left fork first;
//   token ring n          n cells that share a lock and pass a token round the ring;
//   independent cycles n  n four-place cycles side by side.
// Each net is unfolded under the total order 3 with 1, 2, 4 and 8 threads through the exported
// interface, as a client does. A line gives the prefix (events |E|, conditions |B|, cut-offs |C|,
// W, the sum of the events' preset sizes, and L, the sum of their local configurations' sizes),
// the least building time of three, events per second, the speed-up against one thread, and
// ns/W, the time per unit of W: where the co-set search is local the time should grow linearly
// in W, so ns/W should stay flat as n grows. Each new event's local configuration is walked for
// its final state and compared under the order, so where L grows faster than W the time does too. The closing note gives per
// family, for its largest instance, the events per second on one thread and the speed-up at 8
// threads, and the growth exponent k of the one-thread time t ~ W^k from the smallest instance to
// the largest (1 is linear).
// Usage: bench_unfold_families [--threads 1,2,4,8] [FAMILY N...]...   (FAMILY: philosophers, ring, cycles)
#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/unfold_families.h"
#include "teskal.h"
#include "unfold/ll_prefix.h"

namespace {

typedef LLMCIProcess<event, LLNet> ll_prefix;

struct run {
  double seconds = 0;
  size_t events = 0, conditions = 0, cutoffs = 0, weight = 0, depth = 0;
};

run unfold_once(LLNet& net, unsigned threads) {
  mc_opt o;
  o.set("order", 3)
      .set("number_of_threads", int(threads))
      .set("unoptimized_trees", 0)
      .set("conc_rel_size", 0)
      .set("non_local_correspondents", 0)
      .set("no_cutoffs", 0);
  void* builder = TESKAL_new_unfolder_manager_ll_net(&net, o, nullptr, nullptr);
  void* handle = TESKAL_build(builder);
  run r;
  if (!handle) {
    fprintf(stderr, "the unfolding failed\n");
    exit(2);
  }
  r.seconds = TESKAL_stat_building_time(builder);
  auto* prefix = static_cast<ll_prefix*>(static_cast<abstract_object*>(handle));
  r.events = prefix->transitions.size();
  r.conditions = prefix->places.size();
  for (event* e : prefix->transitions) {
    r.cutoffs += e->is_cutoff();
    r.weight += e->preset.size();
    r.depth += e->lc_size;
  }
  TESKAL_free_memory(builder);
  TESKAL_free_memory(handle);
  return r;
}

struct family_sizes {
  const char* key;
  const net_family* family;
  std::vector<unsigned> sizes;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<family_sizes> plan = {
      {"philosophers", &net_families[0], {2048, 4096, 8192, 16384, 32768}},
      {"ring", &net_families[1], {5, 6, 7, 8, 9}},
      {"cycles", &net_families[2], {2000, 4000, 8000, 16000, 32000}},
  };
  std::vector<unsigned> thread_counts = {1, 2, 4, 8};
  if (argc > 1) {
    std::vector<family_sizes> asked;
    for (int i = 1; i < argc; ++i) {
      if (strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
        thread_counts.clear();
        for (const char* at = argv[++i]; *at;) {
          char* end = nullptr;
          unsigned long k = strtoul(at, &end, 10);
          if (end == at || k == 0) return fprintf(stderr, "bad thread list %s\n", argv[i]), 2;
          thread_counts.push_back(unsigned(k));
          at = *end == ',' ? end + 1 : end;
        }
        continue;
      }
      if (argv[i][0] >= '0' && argv[i][0] <= '9') {
        if (asked.empty()) return fprintf(stderr, "a size before a family\n"), 2;
        asked.back().sizes.push_back(unsigned(atoi(argv[i])));
        continue;
      }
      const family_sizes* f = nullptr;
      for (const family_sizes& p : plan)
        if (strcmp(p.key, argv[i]) == 0) f = &p;
      if (!f) return fprintf(stderr, "unknown family %s\n", argv[i]), 2;
      asked.push_back({f->key, f->family, {}});
    }
    if (!asked.empty()) plan = asked;
  }

  TESKAL_init();
  struct note {
    std::string family;
    unsigned n = 0;
    run first, last, last_eight;
  };
  std::vector<note> notes;
  printf("%-20s %6s %9s %9s %8s %9s %10s %3s %9s %11s %7s %7s\n", "family", "n", "|E|", "|B|", "|C|", "W", "L",
         "thr", "seconds", "events/s", "speedup", "ns/W");
  for (const family_sizes& f : plan)
    for (unsigned n : f.sizes) {
      if (notes.empty() || notes.back().family != f.family->name) {
        notes.emplace_back();
        notes.back().family = f.family->name;
      }
      note& nt = notes.back();
      auto net = sorted_net_of<LLNet>(f.family->make(n));
      double one = 0;
      for (unsigned threads : thread_counts) {
        // The least of three builds: the first build of a process also pays for growing the heap.
        run r = unfold_once(*net, threads);
        for (int k = 0; k < 2; ++k) {
          run again = unfold_once(*net, threads);
          if (again.seconds < r.seconds) r = again;
        }
        if (threads == 1) {
          one = r.seconds;
          if (nt.n == 0) nt.first = r;
          nt.last = r;
          nt.n = n;
        }
        if (threads == 8) nt.last_eight = r;
        printf("%-20s %6u %9zu %9zu %8zu %9zu %10zu %3u %9.3f %11.0f %6.2fx %7.1f\n", f.family->name.c_str(), n,
               r.events, r.conditions, r.cutoffs, r.weight, r.depth, threads, r.seconds,
               r.seconds > 0 ? double(r.events) / r.seconds : 0.0, r.seconds > 0 ? one / r.seconds : 0.0,
               r.weight ? r.seconds * 1e9 / double(r.weight) : 0.0);
        fflush(stdout);
      }
    }
  printf("\nclosing note (largest instance of each family):\n");
  for (const note& nt : notes) {
    const double growth = nt.last.weight > nt.first.weight && nt.first.seconds > 0 && nt.last.seconds > 0
                              ? std::log(nt.last.seconds / nt.first.seconds) /
                                    std::log(double(nt.last.weight) / double(nt.first.weight))
                              : 0.0;
    printf("  %-20s n=%-6u %9.0f events/s on 1 thread, %5.2fx at 8 threads, time ~ W^%.2f\n", nt.family.c_str(),
           nt.n, nt.last.seconds > 0 ? double(nt.last.events) / nt.last.seconds : 0.0,
           nt.last_eight.seconds > 0 ? nt.last.seconds / nt.last_eight.seconds : 0.0, growth);
  }
  TESKAL_done();
  return int(TESKAL_error_level(0));
}
