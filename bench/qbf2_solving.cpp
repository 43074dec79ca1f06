// Timing of the 2QBF solvers: every variant on both back ends (zChaff, kind 0, and the default,
// kind 1) over random forall-exists instances whose matrix is a random circuit of AND, OR, XOR
// and majority gates over the universal and existential variables plus random clauses over all
// signals, and whose universal side is a few random clauses. Prints per variant and kind the
// time, the number of refinement rounds (USAT solves) and the average blocking-clause length;
// the answers of all variants and kinds must agree.
// Usage: bench_qbf2_solving [instances, default 20] [universal variables, default 10]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "sat/qbf2_complete_constraint.h"
#include "sat/qbf2_critical_signals.h"
#include "sat/qbf2_hitting_set.h"

namespace {

const clause_group P = clause_group::CLAUSE_GROUP_PERSISTENT;

struct gate_plan {
  Gate::TGateType kind;
  std::vector<int> inputs;  // signal numbers, negative for a negated signal (-s - 1)
};
struct instance {
  unsigned nu, ne;
  std::vector<gate_plan> gates;
  std::vector<std::vector<int>> esat, usat;  // usat over the counterparts
};

int random_signal(std::mt19937& rng, unsigned n) {
  int s = int(rng() % n);
  return rng() % 2 ? s : -s - 1;
}

instance random_instance(std::mt19937& rng, unsigned nu) {
  instance q;
  q.nu = nu;
  q.ne = 2 * nu;
  const Gate::TGateType kinds[] = {Gate::GATE_AND, Gate::GATE_OR, Gate::GATE_XOR, Gate::GATE_MAJ};
  for (unsigned k = 0; k < 3 * nu; ++k) {
    gate_plan g{kinds[rng() % 4], {}};
    unsigned n = g.kind == Gate::GATE_MAJ ? 3 : 2 + rng() % 2;
    for (unsigned i = 0; i < n; ++i) g.inputs.push_back(random_signal(rng, q.nu + q.ne + k));
    q.gates.push_back(g);
  }
  const unsigned signals = q.nu + q.ne + unsigned(q.gates.size());
  for (unsigned c = 0; c < 3 * nu; ++c) {
    std::vector<int> cl;
    for (unsigned i = 0; i < 3; ++i) cl.push_back(random_signal(rng, signals));
    q.esat.push_back(cl);
  }
  for (unsigned c = 0; c < nu / 2; ++c) {
    std::vector<int> cl;
    for (unsigned i = 0; i < 3; ++i) cl.push_back(random_signal(rng, nu));
    q.usat.push_back(cl);
  }
  return q;
}

const char* names[] = {"hitting_set", "non_critical", "non_critical_hs", "non_critical_hs_optpo", "complete",
                       "universal_circuit"};

std::unique_ptr<QBF2_solver> make_variant(unsigned v, SAT_solver* e, SAT_solver* u) {
  switch (v) {
    case 0: return std::make_unique<QBF2_solver_hitting_set>(e, u);
    case 1: return std::make_unique<QBF2_solver_non_critical_signals>(e, u);
    case 2: return std::make_unique<QBF2_solver_non_critical_signals_hitting_set>(e, u);
    case 3: return std::make_unique<QBF2_solver_non_critical_signals_hitting_set_optpo>(e, u);
    case 4: return std::make_unique<QBF2_solver_complete_constraint>(e, u);
    default: return std::make_unique<QBF2_solver_universal_circuit>(e, u);
  }
}

literal signal_literal(const lit_set& s, int x) { return x >= 0 ? s[unsigned(x)] : ~s[unsigned(-x - 1)]; }

bool solve(const instance& q, unsigned kind, unsigned v) {
  SAT_solver esat(kind, false, false), usat(kind, false, false);
  std::unique_ptr<QBF2_solver> qbf = make_variant(v, &esat, &usat);
  qbf->prepare();
  lit_set sig, u;
  esat.add_new_literals(sig, q.nu + q.ne, false);
  for (const gate_plan& g : q.gates) {
    lit_set in;
    for (int x : g.inputs) in.append(signal_literal(sig, x));
    Gate gate;
    gate.set_inputs(g.kind, in.data(), in.size());
    sig.append(gate.emit(esat, P, Gate::PHASE_BOTH));
  }
  for (const auto& c : q.esat) {
    lit_set lits;
    for (int x : c) lits.append(signal_literal(sig, x));
    esat.add_clause(lits, P);
  }
  usat.add_new_literals(u, q.nu, false);
  for (const auto& c : q.usat) {
    lit_set lits;
    for (int x : c) lits.append(signal_literal(u, x));
    usat.add_clause(lits, P);
  }
  qbf->add_uvars(lit_set(sig.data(), q.nu), u);
  bool r = qbf->solve();
  qbf->done();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned count = argc > 1 ? unsigned(atoi(argv[1])) : 20;
  const unsigned nu = argc > 2 ? unsigned(atoi(argv[2])) : 10;
  std::mt19937 rng(2024);
  std::vector<instance> family;
  for (unsigned i = 0; i < count; ++i) family.push_back(random_instance(rng, nu));
  std::vector<int> answers(count, -1);
  bool agree = true;
  unsigned true_count = 0;
  printf("%u instances, %u universal and %u existential variables, %u gates\n", count, nu, 2 * nu, 3 * nu);
  printf("%-22s %4s %10s %8s %8s\n", "variant", "kind", "seconds", "rounds", "avg len");
  for (unsigned v = 0; v < 6; ++v)
    for (unsigned kind : {0u, 1u}) {
      const unsigned aux = QBF2_solver::slv_aux_calls, len = QBF2_solver::total_blocking_clause_len;
      auto start = std::chrono::steady_clock::now();
      for (unsigned i = 0; i < count; ++i) {
        int r = solve(family[i], kind, v);
        if (answers[i] < 0) {
          answers[i] = r;
          true_count += r;
        } else if (answers[i] != r) {
          agree = false;
        }
      }
      double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      unsigned rounds = QBF2_solver::slv_aux_calls - aux, blocking = QBF2_solver::total_blocking_clause_len - len;
      unsigned blocked = rounds > count ? rounds - count : 0;
      printf("%-22s %4u %10.3f %8u %8.2f\n", names[v], kind, t, rounds, blocked ? double(blocking) / blocked : 0.0);
    }
  printf("%u of %u instances true; answers %s\n", true_count, count, agree ? "agree" : "DISAGREE");
  return agree ? 0 : 1;
}
