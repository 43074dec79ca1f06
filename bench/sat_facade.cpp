// Timing of the SAT facade (SAT_solver over the clause-group back end) against plain CaDiCaL on
// the same work: random 3-SAT instances near the satisfiability threshold, and a long sequence of
// incremental solves, each with a fresh clause group of constraints over a fixed base formula.
// Plain CaDiCaL gets the same initial phase and its own selector literals for the groups. Prints
// the best of several rounds for each side and the ratio facade / plain.
// Usage: bench_sat_facade [rounds, default 3] [all | threshold | incremental]
#include <cadical.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "sat/sat_solver.h"

namespace {

typedef std::vector<std::vector<int>> dimacs_cnf;  // literals +-(v + 1)

// Clauses of three distinct variables, in ascending variable order: the order the facade's
// folding hands them on in, so that both sides give CaDiCaL the same clauses.
dimacs_cnf random_3sat(unsigned vars, unsigned clauses, std::mt19937& rng) {
  dimacs_cnf f(clauses);
  for (std::vector<int>& c : f) {
    int v[3];
    do {
      for (int& x : v) x = int(rng() % vars) + 1;
    } while (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]);
    std::sort(v, v + 3);
    for (int x : v) c.push_back(rng() % 2 ? x : -x);
  }
  return f;
}

literal to_literal(int d, const lit_set& vars) { return d > 0 ? vars[d - 1] : ~vars[-d - 1]; }

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- one-shot 3-SAT near the threshold ----

struct threshold_set {
  unsigned vars;
  std::vector<dimacs_cnf> instances;
};

int facade_threshold(const threshold_set& s) {
  int sat = 0;
  for (const dimacs_cnf& f : s.instances) {
    SAT_solver solver(1, false, false);
    lit_set vars;
    solver.add_new_literals(vars, s.vars, false);
    for (const std::vector<int>& c : f)
      solver.add_clause(to_literal(c[0], vars), to_literal(c[1], vars), to_literal(c[2], vars),
                        clause_group::CLAUSE_GROUP_PERSISTENT);
    sat += solver.solve(true, true);
  }
  return sat;
}

int plain_threshold(const threshold_set& s, bool freeze) {
  int sat = 0;
  for (const dimacs_cnf& f : s.instances) {
    CaDiCaL::Solver solver;
    solver.set("phase", 0);
    if (freeze)
      for (unsigned v = 1; v <= s.vars; ++v) solver.freeze(int(v));
    for (const std::vector<int>& c : f) {
      for (int l : c) solver.add(l);
      solver.add(0);
    }
    sat += solver.solve() == 10;
  }
  return sat;
}

// ---- incremental group solves ----

// Read back after every satisfiable solve, as users of a model do; printed at the end.
long model_bits;

struct incremental_script {
  unsigned vars;
  dimacs_cnf base;
  std::vector<dimacs_cnf> queries;  // each: clauses of one group; one-literal clauses are units
};

long facade_incremental(const incremental_script& s) {
  SAT_solver solver(1, false, false);
  lit_set vars;
  solver.add_new_literals(vars, s.vars, false);
  for (const std::vector<int>& c : s.base)
    solver.add_clause(to_literal(c[0], vars), to_literal(c[1], vars), to_literal(c[2], vars),
                      clause_group::CLAUSE_GROUP_PERSISTENT);
  long satisfiable = 0;
  lit_set clause;
  for (const dimacs_cnf& q : s.queries) {
    clause_group g = solver.reallocate_clause_group(solver.groups[1]);
    for (const std::vector<int>& c : q) {
      clause.clear();
      for (int l : c) clause.append(to_literal(l, vars));
      solver.add_clause(clause, g);
    }
    if (solver.solve(true, true)) {
      ++satisfiable;
      for (unsigned v = 0; v < 16; ++v) model_bits += solver.get_var_assignment(vars[v].var());
    }
  }
  return satisfiable;
}

long plain_incremental(const incremental_script& s, bool freeze) {
  CaDiCaL::Solver solver;
  solver.set("phase", 0);
  if (freeze)
    for (unsigned v = 1; v <= s.vars; ++v) solver.freeze(int(v));
  for (const std::vector<int>& c : s.base) {
    for (int l : c) solver.add(l);
    solver.add(0);
  }
  int next_var = int(s.vars);
  long satisfiable = 0;
  std::vector<int> units;
  for (const dimacs_cnf& q : s.queries) {
    int selector = ++next_var;
    units.clear();
    for (const std::vector<int>& c : q) {
      if (c.size() == 1) {
        units.push_back(c[0]);
        continue;
      }
      for (int l : c) solver.add(l);
      solver.add(selector);
      solver.add(0);
    }
    for (int u : units) solver.assume(u);
    solver.assume(-selector);
    if (solver.solve() == 10) {
      ++satisfiable;
      for (int v = 0; v < 16; ++v) model_bits += solver.val(v + 1) > 0;
    }
    solver.add(selector);
    solver.add(0);
  }
  return satisfiable;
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

void report(const char* what, double facade, double plain) {
  printf("%-34s facade %8.3f s   plain CaDiCaL %8.3f s   ratio %.3f\n", what, facade, plain, facade / plain);
}

}  // namespace

int main(int argc, char** argv) {
  unsigned rounds = argc > 1 ? unsigned(atoi(argv[1])) : 3;
  if (rounds == 0) rounds = 1;
  std::string which = argc > 2 ? argv[2] : "all";
  if (which != "incremental") {
    std::mt19937 rng(4711);
    threshold_set t;
    t.vars = 180;
    for (int i = 0; i < 30; ++i) t.instances.push_back(random_3sat(t.vars, 767, rng));  // ratio 4.26
    int sat_f = 0, sat_p = 0;
    double tf = best_of(rounds, [&] { sat_f = facade_threshold(t); });
    double tp = best_of(rounds, [&] { sat_p = plain_threshold(t, false); });
    double tpf = best_of(rounds, [&] { plain_threshold(t, true); });
    if (sat_f != sat_p) printf("answers differ: %d / %d satisfiable\n", sat_f, sat_p);
    printf("3-SAT, %u vars, ratio 4.26: %d of %zu satisfiable\n", t.vars, sat_p, t.instances.size());
    report("one-shot 3-SAT near threshold", tf, tp);
    report("one-shot, plain freezes too", tf, tpf);
  }
  if (which != "threshold") {
    std::mt19937 rng(815);
    incremental_script s;
    s.vars = 400;
    s.base = random_3sat(s.vars, 1400, rng);  // ratio 3.5: satisfiable with room for constraints
    for (int i = 0; i < 1000; ++i) {
      dimacs_cnf q = random_3sat(s.vars, 6, rng);
      for (int k = 0; k < 3; ++k) {
        int v = int(rng() % s.vars) + 1;
        q.push_back({rng() % 2 ? v : -v});
      }
      s.queries.push_back(q);
    }
    long cf = 0, cp = 0;
    double inc_f = best_of(rounds, [&] { cf = facade_incremental(s); });
    double inc_p = best_of(rounds, [&] { cp = plain_incremental(s, false); });
    double inc_pf = best_of(rounds, [&] { plain_incremental(s, true); });
    report("incremental, plain freezes too", inc_f, inc_pf);
    if (cf != cp) printf("answers differ: %ld / %ld satisfiable\n", cf, cp);
    printf("incremental: %zu group solves over %u vars, %ld satisfiable\n", s.queries.size(), s.vars, cp);
    report("incremental group solves", inc_f, inc_p);
  }
  printf("(model bits read: %ld)\n", model_bits);
  return 0;
}
