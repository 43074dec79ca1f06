// Size of counters in both arithmetic factories: the clauses and variables that add_Counter
// adds over n distinct fresh literals, for n from 10 to 10,000, with the time to build them and
// to solve "at most n / 3 of them" once. The sorting networks of the unary counter grow as
// n log^2 n, the adder tree of the binary counter as n: the columns "per n log^2 n" and "per n"
// settle to a constant. Usage: bench_arith_counter [largest n, default 10000]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sat/arithmetic_factory.h"
#include "sat/sat_solver.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct size {
  int clauses, variables;
  double built, solved;
};

size measure(const ArithmeticFactory& f, unsigned n, Gate::PHASE phase) {
  SAT_solver solver(1, false, false);
  const clause_group g = clause_group::CLAUSE_GROUP_PERSISTENT;
  lit_set x(n);
  solver.add_new_literals(x, n, false);
  const int clauses0 = solver.backend->num_clauses(), variables0 = solver.backend->num_variables();
  auto start = std::chrono::steady_clock::now();
  f.add_Counter(solver, x, g, phase);
  size s{solver.backend->num_clauses() - clauses0, solver.backend->num_variables() - variables0, seconds_since(start),
         0};
  // The counter bounded, and the formula solved once, as a cardinality constraint would be.
  f.add_LEn(solver, x, n / 3, g);
  start = std::chrono::steady_clock::now();
  solver.solve(true, true);
  s.solved = seconds_since(start);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned largest = argc > 1 ? unsigned(atoi(argv[1])) : 10000;
  const unsigned ns[] = {10, 30, 100, 300, 1000, 3000, 10000, 30000, 100000};
  struct row {
    const char* name;
    const ArithmeticFactory* f;
    Gate::PHASE phase;
    bool unary;
  };
  const row rows[] = {{"unary, both phases", ArithmeticFactory::get_unary(), Gate::PHASE_BOTH, true},
                      {"unary, one phase", ArithmeticFactory::get_unary(), Gate::PHASE_NEGATIVE, true},
                      {"binary", ArithmeticFactory::get_binary(), Gate::PHASE_BOTH, false}};
  for (const row& r : rows) {
    printf("%s counter\n%8s %10s %10s %12s %10s %9s %9s\n", r.name, "n", "clauses", "variables",
           r.unary ? "per nlog^2n" : "per n", "var per n", "build s", "solve s");
    double low = INFINITY, high = 0, first = 0, last = 0;
    unsigned first_n = 0, last_n = 0;
    for (unsigned n : ns) {
      if (n > largest) break;
      size s = measure(*r.f, n, r.phase);
      const double l = std::log2(double(n)), scale = r.unary ? n * l * l : double(n), ratio = s.clauses / scale;
      printf("%8u %10d %10d %12.3f %10.3f %9.3f %9.3f\n", n, s.clauses, s.variables, ratio, double(s.variables) / n,
             s.built, s.solved);
      if (n < 100) continue;
      low = std::fmin(low, ratio);
      high = std::fmax(high, ratio);
      if (!first_n) {
        first_n = n;
        first = s.clauses;
      }
      last_n = n;
      last = s.clauses;
    }
    // The closing note: how flat the normalised column is, and the growth exponent of the
    // clauses between the smallest and largest n from 100 up (1 is linear; n log^2 n reads a
    // little above 1 over these ranges).
    if (last_n > first_n)
      printf("from n = %u: clauses %s between %.3f and %.3f; clauses grow as n^%.2f\n", first_n,
             r.unary ? "per n log^2 n" : "per n", low, high,
             std::log(last / first) / std::log(double(last_n) / first_n));
    printf("\n");
  }
  return 0;
}
