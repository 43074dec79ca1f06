// Timing of the enumeration operations on both back ends and of the greedy hitting-set solver:
// - solve_all over random 3-SAT projected on 14 variables, and solve_min_cost with a 12-bit cost,
//   each with zChaff (kind 0) and the default back end (kind 1); the answers must agree;
// - solve_greedy on families of 1,000 to 1,000,000 random sets of four elements, with the time
//   per set. The work is linear in the size of the family (the instruction count grows tenfold
//   from 10,000 to 100,000 sets); the time per set still rises several times over that range
//   because the element index outgrows the caches and its look-ups become memory bound.
// Usage: bench_sat_enumeration [rounds, default 3] [all | enumeration | hitting]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "sat/cover.h"
#include "sat/hitting_set.h"
#include "sat/sat_solver.h"

namespace {

typedef std::vector<std::vector<int>> dimacs_cnf;  // literals +-(v + 1)

dimacs_cnf random_3sat(unsigned vars, unsigned clauses, std::mt19937& rng) {
  dimacs_cnf f(clauses);
  for (std::vector<int>& c : f)
    for (int k = 0; k < 3; ++k) {
      int v = int(rng() % vars) + 1;
      c.push_back(rng() % 2 ? v : -v);
    }
  return f;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class F>
double best_of(unsigned rounds, F&& run) {
  double best = 1e30;
  for (unsigned r = 0; r < rounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    run();
    double t = seconds_since(start);
    if (t < best) best = t;
  }
  return best;
}

// A facade of the kind holding f; vars receives its literals.
void build(SAT_solver& s, const dimacs_cnf& f, unsigned nvars, lit_set& vars) {
  s.add_new_literals(vars, nvars, false);
  for (const std::vector<int>& c : f) {
    lit_set lits;
    for (int d : c) lits.append(d > 0 ? vars[d - 1] : ~vars[-d - 1]);
    s.add_clause(lits, clause_group::CLAUSE_GROUP_PERSISTENT);
  }
}

void count_cube(const BoolCube&, void* data) { ++*static_cast<unsigned*>(data); }

unsigned enumerate(unsigned kind, const dimacs_cnf& f, unsigned nvars, unsigned projected) {
  SAT_solver s(kind, false, false);
  lit_set vars;
  build(s, f, nvars, vars);
  lit_set proj(vars.data(), projected);
  unsigned found = 0;
  s.solve_all(proj, s.groups[0], count_cube, &found, 1u << projected);
  return found;
}

std::string least_cost(unsigned kind, const dimacs_cnf& f, unsigned nvars, unsigned bits) {
  SAT_solver s(kind, false, false);
  lit_set vars;
  build(s, f, nvars, vars);
  lit_set cost(vars.data(), bits);
  BitArray out;
  if (!s.solve_min_cost(cost, out)) return "none";
  std::string text;
  for (unsigned i = bits; i-- > 0;) text += out.test(i) ? '1' : '0';
  return text;
}

void bench_enumeration(unsigned rounds) {
  std::mt19937 rng(2718);
  const unsigned nvars = 60, projected = 14, bits = 12;
  dimacs_cnf f = random_3sat(nvars, 180, rng);  // ratio 3: many models
  unsigned found[2] = {0, 0};
  std::string cost[2];
  for (unsigned kind : {0u, 1u}) {
    double t = best_of(rounds, [&] { found[kind] = enumerate(kind, f, nvars, projected); });
    printf("solve_all, kind %u: %u projected models in %.3f s, %.1f us per model\n", kind, found[kind], t,
           1e6 * t / (found[kind] ? found[kind] : 1));
  }
  if (found[0] != found[1]) printf("the back ends disagree: %u / %u models\n", found[0], found[1]);
  dimacs_cnf g = random_3sat(nvars, 240, rng);
  for (unsigned kind : {0u, 1u}) {
    double t = best_of(rounds, [&] { cost[kind] = least_cost(kind, g, nvars, bits); });
    printf("solve_min_cost, kind %u: %u-bit least cost %s in %.3f s\n", kind, bits, cost[kind].c_str(), t);
  }
  if (cost[0] != cost[1]) printf("the back ends disagree on the least cost\n");
}

void bench_hitting(unsigned rounds) {
  for (unsigned m = 1000; m <= 1000000; m *= 10) {
    std::mt19937 rng(m);
    std::vector<std::vector<unsigned>> family(m);
    for (std::vector<unsigned>& s : family)
      while (s.size() < 4) {
        unsigned e = rng() % (m / 2);
        bool seen = false;
        for (unsigned x : s) seen = seen || x == e;
        if (!seen) s.push_back(e);
      }
    hitting_set_solver<unsigned> hs;
    dyn_arr<unsigned> out;
    double t = best_of(rounds, [&] {
      for (const std::vector<unsigned>& s : family) hs.sets.append(new dyn_arr<unsigned>(s.data(), 4));
      hs.solve_greedy(out);
    });
    printf("solve_greedy: %7u sets of 4 over %7u elements: %6u picked, %.3f s, %.3f us per set\n", m, m / 2,
           out.size(), t, 1e6 * t / m);
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned rounds = argc > 1 ? unsigned(atoi(argv[1])) : 3;
  if (rounds == 0) rounds = 1;
  std::string which = argc > 2 ? argv[2] : "all";
  if (which != "hitting") bench_enumeration(rounds);
  if (which != "enumeration") bench_hitting(rounds);
  return 0;
}
