// Writing a generated low-level net in the PEP and LoLA formats: n places and n transitions in
// two interleaved rings (each transition moves two tokens one step on), written to /dev/null so
// that the formatting, not the disk, is timed. The time per node should stay flat as n grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "net/ll_net.h"

namespace {

std::unique_ptr<LLNet> ring_net(unsigned n) {
  auto net = std::make_unique<LLNet>();
  for (unsigned i = 0; i < n; ++i) {
    place* p = new place("p" + std::to_string(i), i + 1, 2, 2);
    if (i == 0 || i == n / 2) p->initial_marking.append(new PNToken(PNToken::TOK_DOT));
    net->add_place(p);
  }
  for (unsigned i = 0; i < n; ++i) {
    transition* t = new transition("t" + std::to_string(i), i + 1, 2, 2);
    net->add_transition(t);
    pt_arc(net->places[i], t);
    pt_arc(net->places[(i + n / 2) % n], t);
    tp_arc(t, net->places[(i + 1) % n]);
    tp_arc(t, net->places[(i + 1 + n / 2) % n]);
  }
  net->sort_nodes();
  return net;
}

void write(benchmark::State& state, const char* format) {
  unsigned n = static_cast<unsigned>(state.range(0));
  std::unique_ptr<LLNet> net = ring_net(n);
  FILE* out = fopen("/dev/null", "wb");
  for (auto _ : state) net->write_file(out, format);
  fclose(out);
  state.SetItemsProcessed(state.iterations() * 2 * int64_t(n));  // nodes written
}

void BM_write_pep(benchmark::State& state) { write(state, "ll_net"); }

// The rank sweep alone, which the PEP writer runs for the record positions.
void BM_node_ranks(benchmark::State& state) {
  unsigned n = static_cast<unsigned>(state.range(0));
  std::unique_ptr<LLNet> net = ring_net(n);
  dyn_arr<unsigned> place_ranks, transition_ranks;
  for (auto _ : state) net->compute_node_ranks(place_ranks, transition_ranks);
  state.SetItemsProcessed(state.iterations() * 2 * int64_t(n));
}
void BM_write_lola(benchmark::State& state) { write(state, "lola"); }

}  // namespace

BENCHMARK(BM_write_pep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_lola)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_node_ranks)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
