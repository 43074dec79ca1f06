// Timing of the PEP low-level reader on generated nets of 1,000 to 100,000 places: the whole
// library read (TESKAL_read_ll_net: scan, insert, sort) and the scan with insertion alone, with
// the time per megabyte of file, which stays flat when reading grows linearly with file size.
// Usage: bench_read_ll_net [largest place count, default 100000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "net/ll_net.h"
#include "netio/pep/pep_read.h"
#include "teskal.h"

namespace {

// A ring of n places and n transitions: t_i moves a token from p_i and from the place opposite it
// to the next places; every tenth place is marked.
void build(LLNet& net, unsigned n) {
  for (unsigned i = 0; i < n; ++i) {
    place* p = new place("p" + std::to_string(i), i + 1, 2, 2);
    if (i % 10 == 0) p->initial_marking.append(new PNToken(PNToken::TOK_DOT));
    net.add_place(p);
  }
  for (unsigned i = 0; i < n; ++i) net.add_transition(new transition("t" + std::to_string(i), i + 1, 2, 2));
  for (unsigned i = 0; i < n; ++i) {
    transition* t = net.transitions[i];
    unsigned h = n / 2;
    pt_arc(net.places[i], t);
    pt_arc(net.places[(i + h) % n], t);
    tp_arc(t, net.places[(i + 1) % n]);
    tp_arc(t, net.places[(i + h + 1) % n]);
  }
  net.sort_nodes();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The least time of several runs of f, repeated until about half a second has passed.
template <class F>
double best_time(F f) {
  double best = 1e30, total = 0;
  for (int runs = 0; runs < 3 || (total < 0.5 && runs < 100); ++runs) {
    auto start = std::chrono::steady_clock::now();
    f();
    double t = seconds_since(start);
    total += t;
    if (t < best) best = t;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned largest = argc > 1 ? unsigned(atoi(argv[1])) : 100000;
  TESKAL_init();
  char dir[] = "/tmp/bench_read_ll_net-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  printf("%10s %12s %14s %14s %12s\n", "places", "file bytes", "read+sort s", "scan only s", "read s/MB");
  for (unsigned n = 1000; n <= largest; n *= 10) {
    std::string file = std::string(dir) + "/net" + std::to_string(n) + ".ll_net";
    {
      LLNet net;
      build(net, n);
      net.write_fname(file, "ll_net");
    }
    FILE* f = fopen(file.c_str(), "rb");
    fseek(f, 0, SEEK_END);
    long bytes = ftell(f);
    fclose(f);

    double whole = best_time([&] { TESKAL_free_memory(TESKAL_read_ll_net(file.c_str())); });
    double scan = best_time([&] {
      LLNet net;
      read_pep_ll(&net, file);
    });
    printf("%10u %12ld %14.4f %14.4f %12.4f\n", n, bytes, whole, scan, whole / (bytes / 1e6));
    remove(file.c_str());
  }
  rmdir(dir);
  TESKAL_done();
  return 0;
}
