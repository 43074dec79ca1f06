// Merged processes of growing nets built two ways: directly by the SAT unraveller, and by
// unfolding the net into a complete prefix (the tests' sequential stand-in for the unfolder,
// ERV order) and converting that prefix. Per size it prints the mp-events and mp-conditions of
// both merged processes, the prefix's events, conditions and cut-offs, and the seconds of each
// step. The unraveller writes a line per SAT call to the standard error stream; those lines are
// sent to /dev/null while it runs.
// Families: n dining philosophers, the ring of n places, and n processes through one shared place
// (a prefix that grows as n 2^(n-1), a merged process as n^2).
// Usage: bench_mp_unravel [philosophers|ring|lock N...]...   (no arguments: a default series)
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tests/net/ll_net_builder.h"
#include "../tests/support/seq_unfolder.h"
#include "core/error.h"
#include "mproc/mp_converter.h"
#include "mproc/unravel/mp_builder.h"
#include "unfold/final_state.h"
#include "unfold/ll_prefix.h"

namespace {

typedef LLMCIProcess<event, LLNet> ll_prefix;
typedef PE_computer<ll_prefix, Final_State_LL_safe<ll_prefix>> ll_computer;

// n dining philosophers, each taking the left fork, then the right one, eating, and putting both
// back.
std::unique_ptr<LLNet> philosophers(unsigned n) {
  auto net = std::make_unique<LLNet>();
  std::vector<place*> think, fork, hold, eat;
  for (unsigned i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    think.push_back(add_ll_place(*net, "think" + k, 1));
    fork.push_back(add_ll_place(*net, "fork" + k, 1));
    hold.push_back(add_ll_place(*net, "hold" + k));
    eat.push_back(add_ll_place(*net, "eat" + k));
  }
  for (unsigned i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    place* right = fork[(i + 1) % n];
    add_ll_transition(*net, "left" + k, {think[i], fork[i]}, {hold[i]});
    add_ll_transition(*net, "right" + k, {hold[i], right}, {eat[i]});
    add_ll_transition(*net, "done" + k, {eat[i]}, {think[i], fork[i], right});
  }
  return net;
}

// p1 -> t1 -> p2 -> ... -> tn -> p1, the token on p1.
std::unique_ptr<LLNet> ring(unsigned n) {
  auto net = std::make_unique<LLNet>();
  std::vector<place*> p;
  for (unsigned i = 0; i < n; ++i) p.push_back(add_ll_place(*net, "p" + std::to_string(i + 1), i == 0 ? 1 : 0));
  for (unsigned i = 0; i < n; ++i) add_ll_transition(*net, "t" + std::to_string(i + 1), {p[i]}, {p[(i + 1) % n]});
  return net;
}

// n processes s_i -> t_i -> d_i, each passing through one shared place r that it takes and gives
// back: the prefix holds every order of the passes up to the set of processes done, the merged
// process one mp-event per process and depth of r.
std::unique_ptr<LLNet> lock(unsigned n) {
  auto net = std::make_unique<LLNet>();
  place* r = add_ll_place(*net, "r", 1);
  for (unsigned i = 0; i < n; ++i) {
    place* s = add_ll_place(*net, "s" + std::to_string(i), 1);
    place* d = add_ll_place(*net, "d" + std::to_string(i));
    add_ll_transition(*net, "t" + std::to_string(i), {s, r}, {d, r});
  }
  return net;
}

double now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

// Runs f with the standard error stream sent to /dev/null.
template <class F>
void quietly(F f) {
  fflush(stderr);
  int saved = dup(2);
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, 2);
  f();
  fflush(stderr);
  if (saved >= 0) {
    dup2(saved, 2);
    close(saved);
  }
  if (null >= 0) close(null);
}

mc_opt unravel_options() {
  mc_opt o;
  o.set("solver", 1).set("restrict_branching", 0).set("store_cnf_formula", 0).set("all_solutions", 0);
  o.set("optimistic_successors", 0).set("incremental_acyclic_constraint", 0);
  o.set("backward_conflict_constraints", 0).set("output_configurations", 0);
  return o;
}

unsigned cutoffs(const ll_prefix& p) {
  unsigned k = 0;
  for (auto* e : p.transitions)
    if (e->is_cutoff()) ++k;
  return k;
}

// One line per size; false once the error level says that something went wrong.
bool measure(const std::string& family, unsigned n) {
  std::unique_ptr<LLNet> net = family == "ring" ? ring(n) : family == "lock" ? lock(n) : philosophers(n);

  std::unique_ptr<ll_merged_process> direct;
  double t0 = now();
  quietly([&] {
    MPbuilder<ll_merged_process> b(net.get(), unravel_options(), nullptr);
    direct.reset(b.build_unravelling());
  });  // the builder goes before the merged process it made
  double t_direct = now() - t0;

  ll_prefix prefix(net.get());
  seq_options so;
  so.order = 3;
  so.max_events = 200000;
  t0 = now();
  bool complete = false;
  {
    seq_unfolder<ll_computer> u(prefix, so);
    complete = u.run() && u.complete;
  }
  double t_prefix = now() - t0;
  t0 = now();
  std::unique_ptr<ll_merged_process> converted(complete ? pref2mproc(prefix) : nullptr);
  double t_convert = now() - t0;

  if (!direct || !converted || error_level(0) >= 2) {
    printf("%-13s %4u  failed\n", family.c_str(), n);
    return false;
  }
  printf("%-13s %4u  %6u %6u %9.3f  %7u %7u %6u %9.3f  %6u %6u %9.3f\n", family.c_str(), n,
         direct->transitions.size(), direct->places.size(), t_direct, prefix.transitions.size(), prefix.places.size(),
         cutoffs(prefix), t_prefix, converted->transitions.size(), converted->places.size(), t_convert);
  fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, unsigned>> runs;
  std::string family;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "philosophers") || !strcmp(argv[i], "ring") || !strcmp(argv[i], "lock"))
      family = argv[i];
    else if (!family.empty() && atoi(argv[i]) > 0)
      runs.push_back({family, unsigned(atoi(argv[i]))});
    else {
      fprintf(stderr, "usage: %s [philosophers|ring|lock N...]...\n", argv[0]);
      return 2;
    }
  }
  if (runs.empty()) {
    for (unsigned n : {2u, 4u, 8u, 16u, 32u}) runs.push_back({"philosophers", n});
    for (unsigned n : {8u, 16u, 32u, 64u}) runs.push_back({"ring", n});
    for (unsigned n : {2u, 4u, 6u, 8u, 10u}) runs.push_back({"lock", n});
  }
  verbosity_level(0);
  printf("%-13s %4s  %6s %6s %9s  %7s %7s %6s %9s  %6s %6s %9s\n", "net", "n", "|E|mp", "|B|mp", "unravel s",
         "|E|pre", "|B|pre", "cut", "unfold s", "|E|cv", "|B|cv", "convert s");
  for (auto& [f, n] : runs)
    if (!measure(f, n)) return 1;
  return 0;
}
