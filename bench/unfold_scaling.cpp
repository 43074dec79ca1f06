// Speed of the parallel unfolder on scalable low-level families: a token ring of n cells whose
// moves take a shared lock, n processes through one shared lock, n independent rings moving
// pairs of tokens, and n independent cycles. Per family, size and
// number of threads it prints the prefix's events, conditions and cut-offs, the build's seconds,
// events per second, and a fingerprint of the prefix (its events by transition, preset and
// cut-off flag) that must not depend on the number of threads or on the co-set search used.
// Usage: bench_unfold_scaling [--conc-rel] [--threads 1,2,4,8] [ring|lock|pairs|cycles N...]...
// (no family: a default series). The order is the total one of code 3.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tests/net/ll_net_builder.h"
#include "core/error.h"
#include "support/unfold_families.h"
#include "unfold/unfolder/postsets.h"

namespace {

typedef LLMCIProcess<event, LLNet> ll_prefix;
typedef STGLL_PE_computer_set<LL_PE_computer> ll_unfolder;

// A ring of n cells, each idle or busy; a busy cell passes its token on to the next one while
// holding the shared lock (two steps: take the lock, hand over and release it). Cells 0 and n/2
// start busy.
std::unique_ptr<LLNet> lock_ring(unsigned n) {
  auto net = std::make_unique<LLNet>();
  place* lock = add_ll_place(*net, "lock", 1);
  std::vector<place*> busy, idle, moving;
  for (unsigned i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    const bool b = i == 0 || i == n / 2;
    busy.push_back(add_ll_place(*net, "busy" + k, b ? 1 : 0));
    idle.push_back(add_ll_place(*net, "idle" + k, b ? 0 : 1));
    moving.push_back(add_ll_place(*net, "moving" + k));
  }
  for (unsigned i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    const unsigned j = (i + 1) % n;
    add_ll_transition(*net, "take" + k, {busy[i], lock}, {moving[i]});
    add_ll_transition(*net, "pass" + k, {moving[i], idle[j]}, {idle[i], busy[j], lock});
  }
  return net;
}

// n processes, each passing once through a critical section guarded by one shared lock place:
// a prefix of about n 2^n events (every order of the processes), each event after the lock's
// whole history.
std::unique_ptr<LLNet> shared_lock(unsigned n) {
  auto net = std::make_unique<LLNet>();
  place* lock = add_ll_place(*net, "lock", 1);
  for (unsigned i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    place* idle = add_ll_place(*net, "idle" + k, 1);
    place* crit = add_ll_place(*net, "crit" + k);
    place* done = add_ll_place(*net, "done" + k);
    add_ll_transition(*net, "enter" + k, {idle, lock}, {crit});
    add_ll_transition(*net, "leave" + k, {crit}, {done, lock});
  }
  return net;
}

// n independent rings of four steps, each step moving two tokens together (a preset of two
// places, so that every extension runs the freezing search).
std::unique_ptr<LLNet> pair_rings(unsigned n) {
  auto net = std::make_unique<LLNet>();
  for (unsigned i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    std::vector<place*> a, b;
    for (unsigned j = 0; j < 4; ++j) {
      a.push_back(add_ll_place(*net, "a" + k + "_" + std::to_string(j), j == 0));
      b.push_back(add_ll_place(*net, "b" + k + "_" + std::to_string(j), j == 0));
    }
    for (unsigned j = 0; j < 4; ++j)
      add_ll_transition(*net, "t" + k + "_" + std::to_string(j), {a[j], b[j]}, {a[(j + 1) % 4], b[(j + 1) % 4]});
  }
  return net;
}

struct result {
  unsigned events = 0, conditions = 0, cutoffs = 0;
  unsigned long long fingerprint = 0;
  double seconds = 0;
};

result unfold(LLNet& net, unsigned threads, int conc_rel_size) {
  mc_opt o;
  o.set("order", 3)
      .set("number_of_threads", int(threads))
      .set("conc_rel_size", conc_rel_size)
      .set("unoptimized_trees", 0)
      .set("no_cutoffs", 0)
      .set("non_local_correspondents", 0)
      .set("dummy_cutoffs", 0);
  result r;
  auto u = std::make_unique<ll_unfolder>(new ll_prefix(&net), o, nullptr, nullptr, nullptr);
  const auto start = std::chrono::steady_clock::now();
  void* built = u->build();
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!built) return r;
  std::unique_ptr<ll_prefix> p(u->prefix);
  r.events = p->transitions.size();
  r.conditions = p->places.size();
  unsigned long long h = 1469598103934665603ull;
  auto mix = [&](unsigned long long v) { h = (h ^ v) * 1099511628211ull; };
  for (const event* e : p->transitions) {
    if (e->is_cutoff()) ++r.cutoffs;
    mix(e->label ? e->label->number : 0);
    mix(e->is_cutoff());
    for (const condition* c : e->preset) mix(c->number);
    for (const condition* c : e->postset) mix(c->label->number);
  }
  r.fingerprint = h;
  u.reset();
  return r;
}

// One size of a family on every thread count; returns the events and the seconds on the first
// and on the last thread count.
struct timing {
  unsigned events;
  double first, last;
};
timing run(const char* family, unsigned n, const std::vector<unsigned>& threads, int conc_rel_size) {
  std::unique_ptr<LLNet> net = !strcmp(family, "ring")    ? lock_ring(n)
                               : !strcmp(family, "lock")  ? shared_lock(n)
                               : !strcmp(family, "pairs") ? pair_rings(n)
                                                          : sorted_net_of<LLNet>(four_place_cycles(n));
  timing tm{0, 0, 0};
  for (unsigned t : threads) {
    const result r = unfold(*net, t, conc_rel_size);
    if (t == threads[0]) tm.first = r.seconds;
    tm.last = r.seconds;
    tm.events = r.events;
    printf("%-12s n=%-4u threads=%u  |E|=%-8u |B|=%-8u cut-offs=%-6u %8.3f s  %10.0f events/s  x%.2f  %016llx\n",
           family, n, t, r.events, r.conditions, r.cutoffs, r.seconds, r.seconds > 0 ? r.events / r.seconds : 0.0,
           r.seconds > 0 ? tm.first / r.seconds : 0.0, r.fingerprint);
    fflush(stdout);
  }
  return tm;
}

// The closing note of a family: how the time on the first thread count grows with the prefix
// (the exponent k of time ~ events^k between successive sizes) and the speed-up of the last
// thread count on the largest size.
void summarize(const char* family, const std::vector<timing>& sizes, const std::vector<unsigned>& threads) {
  if (sizes.empty()) return;
  printf("%-12s growth:", family);
  for (unsigned i = 1; i < sizes.size(); ++i) {
    const timing &a = sizes[i - 1], &b = sizes[i];
    if (a.first > 0 && b.first > 0 && b.events > a.events)
      printf(" %u->%u events k=%.2f", a.events, b.events, std::log(b.first / a.first) / std::log(double(b.events) / a.events));
  }
  const timing& big = sizes.back();
  printf("; %u threads on %u events: x%.2f\n", threads.back(), big.events, big.last > 0 ? big.first / big.last : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned> threads = {1, 2, 4, 8};
  int conc_rel_size = 0;
  std::vector<std::pair<std::string, std::vector<unsigned>>> series;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--conc-rel")) {
      conc_rel_size = 1 << 22;
    } else if (!strcmp(argv[i], "--threads") && i + 1 < argc) {
      threads.clear();
      for (char* s = strtok(argv[++i], ","); s; s = strtok(nullptr, ",")) threads.push_back(unsigned(atoi(s)));
    } else if (argv[i][0] >= '0' && argv[i][0] <= '9') {
      if (!series.empty()) series.back().second.push_back(unsigned(atoi(argv[i])));
    } else {
      series.push_back({argv[i], {}});
    }
  }
  if (series.empty())
    series = {{"lock", {10, 11, 12, 13}}, {"pairs", {1000, 2000, 4000}}, {"cycles", {1000, 2000, 4000}},
              {"ring", {12, 16, 20}}};
  if (threads.empty()) threads = {1};
  for (const auto& s : series) {
    std::vector<timing> sizes;
    for (unsigned n : s.second) sizes.push_back(run(s.first.c_str(), n, threads, conc_rel_size));
    summarize(s.first.c_str(), sizes, threads);
  }
  return 0;
}
