// Merged processes built by the unravellers. Two modes.
// Families (the default): growing nets built two ways, directly by the SAT unraveller and by
// unfolding the net into a complete prefix (the tests' sequential stand-in for the unfolder, ERV
// order) and converting that prefix; per size the mp-events and mp-conditions of both merged
// processes, the prefix's events, conditions and cut-offs, and the processor seconds of each step.
// Families: n dining philosophers, the ring of n places, and n processes through one shared place
// (a prefix that grows as n 2^(n-1), a merged process as n^2).
// Shapes: nets of the shapes of the standard benchmarks (bench/mp_unravel_nets.h), each built by
// the SAT unraveller and by the 2QBF unraveller under orders 0 to 4; per build the mp-events,
// mp-conditions and cut-offs, the processor seconds, the SAT calls (all solvers of the builder)
// with the calls per mp-event and the largest instance solved, and two fingerprints: one of the
// nodes without their numbers (the same value: the same mp-conditions, mp-events and cut-offs)
// and one of the ".mp" text (the same value: also numbered alike), so that two versions of the
// unravellers can be compared for building exactly the same.
// The unravellers write a line per SAT call to the standard error stream; those lines are sent to
// /dev/null while they run, unless "-v" is given.
// Usage: bench_mp_unravel [philosophers|ring|lock N...]...   (no arguments: a default series)
//        bench_mp_unravel shapes [NET...] [-b sat,q0,q1,q2,q3,q4] [-o key=value,...] [-v LEVEL]
//        (-o: builder options set over the defaults; -v: the unravellers' lines kept, at that
//        verbosity; NET: abp_lossy elevator_ctl3 furnace_ctl4 dme_circuit2 dme_circuit3, the nets
//        of the standard benchmarks' sizes; abp elevator4 furnace8 dme2 dme3 philosophers6 ...,
//        smaller ones; no NET: the standard set)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../tests/net/ll_net_builder.h"
#include "mp_unravel_nets.h"
#include "../tests/support/forwarding_backend.h"
#include "../tests/support/seq_unfolder.h"
#include "core/error.h"
#include "mproc/mp_converter.h"
#include "mproc/unravel/mp_builder.h"
#include "mpqbf/mpqbf_builder.h"
#include "sat/sat_wrapper.h"
#include "unfold/final_state.h"
#include "unfold/ll_prefix.h"

namespace {

typedef LLMCIProcess<event, LLNet> ll_prefix;
typedef PE_computer<ll_prefix, Final_State_LL_safe<ll_prefix>> ll_computer;

using bench_nets::philosophers;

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

// The processor time of the process so far: the builders run on one thread, and on a shared
// machine the wall clock counts the waits for a core as well.
double now() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Whether the unravellers' lines stay on the standard error stream ("-v"), and their verbosity.
bool loud = false;
int verbosity = 0;

// Runs f with the standard error stream sent to /dev/null, unless loud.
template <class F>
void quietly(F f) {
  if (loud) return f();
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

// Options given on the command line ("-o key=value,..."), set over the defaults below.
std::vector<std::pair<std::string, int>> option_overrides;

mc_opt unravel_options() {
  mc_opt o;
  o.set("solver", 1).set("restrict_branching", 0).set("store_cnf_formula", 0).set("all_solutions", 0);
  o.set("optimistic_successors", 0).set("incremental_acyclic_constraint", 0);
  o.set("backward_conflict_constraints", 0).set("output_configurations", 0);
  for (const auto& kv : option_overrides) o.set(kv.first.c_str(), kv.second);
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

// ---- shapes ----

// A back end that counts the solves it passes on and the largest instance among them.
class counting_backend : public forwarding_backend {
 public:
  using forwarding_backend::forwarding_backend;
  int solve(bool simplify, bool turn_off) override {
    ++calls;
    largest = std::max(largest, unsigned(inner->num_clauses()));
    return inner->solve(simplify, turn_off);
  }

  unsigned long calls = 0;
  unsigned largest = 0;
};

counting_backend* count_solves(SAT_solver& s) {
  auto* c = new counting_backend(std::move(s.backend));
  s.backend.reset(c);
  return c;
}

// The net of a name: a family and, for the sized families, a size of at least 1 (elevator_ctl3,
// dme_circuit2, ...); null for a name that is neither.
std::unique_ptr<LLNet> shape_net(const std::string& name) {
  if (name == "abp") return bench_nets::abp();
  if (name == "abp_lossy") return bench_nets::abp_lossy();
  const size_t digits = name.find_first_of("0123456789");
  if (digits == std::string::npos || name.find_first_not_of("0123456789", digits) != std::string::npos) return nullptr;
  const std::string family = name.substr(0, digits);
  const unsigned n = unsigned(atoi(name.c_str() + digits));
  if (n == 0 || n > 64) return nullptr;
  if (family == "elevator_ctl") return bench_nets::elevator_controller(n);
  if (family == "furnace_ctl") return n >= 2 ? bench_nets::furnace_controller(n) : nullptr;
  // Two cells release their mutex and the token's handshake in parallel, three or more in turn
  // (the sizes of the standard benchmark and of a net with some thousand markings).
  if (family == "dme_circuit") return n >= 2 ? bench_nets::dme_circuit(n, n < 3) : nullptr;
  if (family == "elevator") return bench_nets::elevator(n);
  if (family == "furnace") return n >= 2 ? bench_nets::furnace(n) : nullptr;
  if (family == "dme") return n >= 2 ? bench_nets::dme(n) : nullptr;
  if (family == "philosophers") return n >= 2 ? bench_nets::philosophers(n) : nullptr;
  return nullptr;
}

unsigned long long fnv1a(const char* text, size_t size) {
  unsigned long long h = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ (unsigned char)text[i]) * 1099511628211ull;
  return h;
}

// FNV-1a of the merged process's ".mp" text: it also tells apart two numberings of one process.
unsigned long long fingerprint(const ll_merged_process& mp) {
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  mp.writeMP(f);
  fclose(f);
  unsigned long long h = fnv1a(text, size);
  free(text);
  return h;
}

// FNV-1a of the merged process without its numbering: an mp-condition is its place and depth (no
// two share both), an mp-event its transition, cut-off mark, preset and postset by those names;
// the lines sorted. Two builds that find the same nodes in another order have the same value.
unsigned long long structure(const ll_merged_process& mp) {
  auto name = [](const LL_MPcondition* c) {
    return std::to_string(c->label ? c->label->number : 0) + "^" + std::to_string(c->depth);
  };
  auto names = [&](const dyn_arr<LL_MPcondition*>& cs) {
    std::vector<std::string> v;
    for (const LL_MPcondition* c : cs) v.push_back(name(c));
    std::sort(v.begin(), v.end());
    std::string s;
    for (const std::string& x : v) s += " " + x;
    return s;
  };
  std::vector<std::string> lines;
  for (const LL_MPcondition* c : mp.places) lines.push_back("c " + name(c) + " " + std::to_string(c->tokens));
  for (const LL_MPevent* e : mp.transitions)
    lines.push_back("e " + std::to_string(e->label ? e->label->number : 0) + (e->is_cutoff() ? " cut" : "") + " (" +
                    names(e->preset) + " ) (" + names(e->postset) + " )");
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return fnv1a(all.data(), all.size());
}

mc_opt shape_options(int order) {
  mc_opt o = unravel_options();
  o.set("order", order).set("no_cutoffs", 0);
  return o;
}

// One build of the net by builder "sat" or "qN" (order N); false when it failed.
bool measure_shape(const std::string& name, const std::string& builder) {
  std::unique_ptr<LLNet> net = shape_net(name);
  std::unique_ptr<ll_merged_process> mp;
  unsigned long calls = 0;
  unsigned largest = 0;
  double t0 = now();
  quietly([&] {
    if (builder == "sat") {
      MPbuilder<ll_merged_process> b(net.get(), unravel_options(), nullptr);
      counting_backend* c = count_solves(*b.solver);
      mp.reset(b.build_unravelling());
      calls = c->calls;
      largest = c->largest;
    } else {
      MPQBFbuilder<ll_merged_process> b(net.get(), shape_options(atoi(builder.c_str() + 1)), nullptr);
      counting_backend* c = count_solves(*b.solver);
      counting_backend* a = count_solves(*b.aux_solver);
      mp.reset(b.build_unravelling());
      calls = c->calls + a->calls;
      largest = std::max(c->largest, a->largest);
    }
  });
  const double t = now() - t0;
  if (!mp || error_level(0) >= 2) {
    printf("%-14s %-4s failed\n", name.c_str(), builder.c_str());
    return false;
  }
  unsigned cut = 0;
  for (auto* e : mp->transitions) cut += e->is_cutoff();
  const unsigned events = mp->transitions.size();
  printf("%-14s %-4s %6u %6u %5u %9.3f %9lu %8.1f %9u  %016llx %016llx\n", name.c_str(), builder.c_str(), events,
         mp->places.size(), cut, t, calls, events ? double(calls) / events : 0.0, largest, structure(*mp),
         fingerprint(*mp));
  fflush(stdout);
  return true;
}

// "a,b,c" as its items.
std::vector<std::string> comma_list(const std::string& list) {
  std::vector<std::string> items;
  for (size_t at = 0; at <= list.size();) {
    size_t comma = std::min(list.find(',', at), list.size());
    items.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return items;
}

int shapes(const std::vector<std::string>& args) {
  std::vector<std::string> nets, builders = {"sat", "q0", "q1", "q2", "q3", "q4"};
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-b" && i + 1 < args.size()) {
      builders = comma_list(args[++i]);
    } else if (args[i] == "-v" && i + 1 < args.size()) {
      loud = true;
      verbosity = atoi(args[++i].c_str());
    } else if (args[i] == "-o" && i + 1 < args.size()) {
      for (const std::string& kv : comma_list(args[++i])) {
        size_t eq = kv.find('=');
        if (eq == std::string::npos) {
          fprintf(stderr, "option %s is not key=value\n", kv.c_str());
          return 2;
        }
        option_overrides.push_back({kv.substr(0, eq), atoi(kv.c_str() + eq + 1)});
      }
    } else if (shape_net(args[i])) {
      nets.push_back(args[i]);
    } else {
      fprintf(stderr, "unknown net %s\n", args[i].c_str());
      return 2;
    }
  }
  for (const std::string& b : builders)
    if (b != "sat" && !(b.size() == 2 && b[0] == 'q' && b[1] >= '0' && b[1] <= '4')) {
      fprintf(stderr, "unknown builder %s (sat, q0 ... q4)\n", b.c_str());
      return 2;
    }
  if (nets.empty())
    nets = {"abp_lossy", "elevator_ctl3", "furnace_ctl4", "dme_circuit2", "dme_circuit3", "abp", "elevator4",
            "furnace8", "dme2", "dme3", "philosophers10"};
  verbosity_level(verbosity);
  for (const std::string& n : nets) {
    std::unique_ptr<LLNet> net = shape_net(n);
    printf("%s: %u places, %u transitions, %zu reachable states\n", n.c_str(), net->places.size(),
           net->transitions.size(), bench_nets::reachable_states(*net));
  }
  printf("%-14s %-4s %6s %6s %5s %9s %9s %8s %9s  %-16s %s\n", "net", "by", "|E|", "|B|", "cut", "cpu s",
         "SAT calls", "calls/E", "max cl", "structure", "text");
  for (const std::string& n : nets)
    for (const std::string& b : builders)
      if (!measure_shape(n, b)) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && !strcmp(argv[1], "shapes")) return shapes(std::vector<std::string>(argv + 2, argv + argc));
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
