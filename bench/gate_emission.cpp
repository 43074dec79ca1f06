// Timing of the gate layer: normalisation of random gates of every kind (time per gate, which
// should stay in the tens of nanoseconds: inline gates allocate nothing), and emission of
// ripple-carry adders and value decoders into a solver (time per clause), then one solve.
// Usage: bench_gate_emission [adder width, default 20000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "sat/arith_cells.h"
#include "sat/gate.h"
#include "sat/sat_solver.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void bench_normalise() {
  const unsigned types[] = {18, 19, 20, 26, 27, 28, 34, 35, 36, 43, 44, 51, 59, 67, 75, 83, 92};
  std::mt19937 rng(1);
  const unsigned rounds = 2000000;
  unsigned flags = 0;
  auto start = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < rounds; ++i) {
    literal in[4];
    for (literal& l : in) {
      unsigned r = rng() % 40;
      l = r == 0 ? literal::LITERAL_TRUE : r == 1 ? literal::LITERAL_FALSE : literal(r % 32);
    }
    Gate g(types[i % (sizeof types / sizeof *types)], in[0], in[1], in[2], in[3]);
    flags += g.normalise();
  }
  double s = seconds_since(start);
  printf("normalise: %u gates in %.3f s, %.1f ns per gate (%u flags set)\n", rounds, s, s * 1e9 / rounds, flags);
}

void bench_emission(unsigned width) {
  SAT_solver solver(1, false, false);
  clause_group g = solver.groups[1];
  auto start = std::chrono::steady_clock::now();
  lit_set x(width), y(width);
  solver.add_new_literals(x, width, false);
  solver.add_new_literals(y, width, false);
  literal carry = literal::LITERAL_FALSE;
  lit_set sum(width);
  for (unsigned i = 0; i < width; ++i) {
    literal s, c;
    add_AdderCell(solver, x[i], y[i], carry, s, c, g);
    sum.append(s);
    carry = c;
  }
  const unsigned bits = width < 12 ? width : 12;
  lit_set m = add_monoms(solver, sum.data(), bits, (1u << bits) - 1, g);
  double built = seconds_since(start);
  int clauses = solver.backend->num_clauses();
  start = std::chrono::steady_clock::now();
  bool sat = solver.solve(true, true);
  double solved = seconds_since(start);
  printf("emission: %u-bit adder and a %u-bit decoder, %d clauses in %.3f s (%.1f ns per clause); solve %s in %.3f s\n",
         width, bits, clauses, built, built * 1e9 / (clauses ? clauses : 1), sat ? "SAT" : "UNSAT", solved);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned width = argc > 1 ? unsigned(atoi(argv[1])) : 20000;
  bench_normalise();
  bench_emission(width ? width : 1);
  return 0;
}
