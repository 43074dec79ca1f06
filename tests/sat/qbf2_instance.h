// Test reference for 2QBF solvers: small random forall-exists instances (universal and
// existential variables, gates over them, clauses over every signal, a universal side with its
// own auxiliary variables), their truth by brute force straight from the meaning of the gates,
// their construction in a pair of solvers for every 2QBF variant, and what a solve left on a
// recording back end. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gate_oracle.h"
#include "recording_backend.h"
#include "sat/qbf2_complete_constraint.h"
#include "sat/qbf2_critical_signals.h"
#include "sat/qbf2_hitting_set.h"
#include "sat/sat_solver.h"

namespace qbf2_test {

enum variant_kind {
  HITTING_SET,
  NON_CRITICAL,
  NON_CRITICAL_HS,
  NON_CRITICAL_HS_OPTPO,
  COMPLETE,
  UNIVERSAL_CIRCUIT,
};
const variant_kind all_variants[] = {HITTING_SET,     NON_CRITICAL,      NON_CRITICAL_HS, NON_CRITICAL_HS_OPTPO,
                                     COMPLETE,        UNIVERSAL_CIRCUIT};

inline const char* variant_name(variant_kind v) {
  static const char* names[] = {"hitting_set", "non_critical", "non_critical_hs", "non_critical_hs_optpo",
                                "complete",    "universal_circuit"};
  return names[v];
}

inline std::unique_ptr<QBF2_solver> make_variant(variant_kind v, SAT_solver* e, SAT_solver* u) {
  switch (v) {
    case HITTING_SET: return std::make_unique<QBF2_solver_hitting_set>(e, u);
    case NON_CRITICAL: return std::make_unique<QBF2_solver_non_critical_signals>(e, u);
    case NON_CRITICAL_HS: return std::make_unique<QBF2_solver_non_critical_signals_hitting_set>(e, u);
    case NON_CRITICAL_HS_OPTPO: return std::make_unique<QBF2_solver_non_critical_signals_hitting_set_optpo>(e, u);
    case COMPLETE: return std::make_unique<QBF2_solver_complete_constraint>(e, u);
    case UNIVERSAL_CIRCUIT: return std::make_unique<QBF2_solver_universal_circuit>(e, u);
  }
  return nullptr;
}

// Signals are numbered: universal variables 0 .. nu - 1, existential ones nu .. nu + ne - 1, then
// one per gate. A signal literal is 2 * signal + sign, or LITERAL_TRUE / LITERAL_FALSE.
struct gate_plan {
  unsigned kind;
  std::vector<uint32_t> inputs;
  Gate::PHASE phase;  // the gate's literal implies its function (1), is implied (-1), or both
};
struct clause_plan {
  std::vector<uint32_t> lits;
  bool in_group;  // in the caller's group of slot 1, else persistent
};
// On the universal side: variables 0 .. nu - 1 are the counterparts, then ny auxiliary ones.
struct instance {
  unsigned nu = 0, ne = 0, ny = 0;
  std::vector<gate_plan> gates;
  std::vector<clause_plan> esat;
  std::vector<std::vector<uint32_t>> usat;

  unsigned signals() const { return nu + ne + unsigned(gates.size()); }
};

inline bool is_constant(uint32_t l) { return literal(l).is_const(); }

// The value of a signal literal when bit s of a is the value of signal s.
inline bool value_of(uint32_t l, uint64_t a) {
  if (l == uint32_t(literal::LITERAL_TRUE)) return true;
  if (l == uint32_t(literal::LITERAL_FALSE)) return false;
  return ((a >> (l >> 1)) & 1) != (l & 1);
}

inline bool clause_holds(const std::vector<uint32_t>& c, uint64_t a) {
  for (uint32_t l : c)
    if (value_of(l, a)) return true;
  return false;
}

// Whether the universal values u extend to the existential variables and gate signals so that
// every gate relation and every live clause holds.
inline bool extends(const instance& q, const std::vector<bool>& live, uint64_t u) {
  const unsigned free_signals = q.ne + unsigned(q.gates.size());
  for (uint64_t x = 0; x < (uint64_t(1) << free_signals); ++x) {
    uint64_t a = u | (x << q.nu);
    bool ok = true;
    for (size_t k = 0; k < q.gates.size() && ok; ++k) {
      const gate_plan& g = q.gates[k];
      bool in[8];
      for (size_t i = 0; i < g.inputs.size(); ++i) in[i] = value_of(g.inputs[i], a);
      bool f = gate_oracle::function_of(g.kind, in, g.inputs.size());
      bool out = (a >> (q.nu + q.ne + k)) & 1;
      ok = g.phase == Gate::PHASE_BOTH ? out == f : g.phase == Gate::PHASE_POSITIVE ? (!out || f) : (!f || out);
    }
    for (size_t c = 0; c < q.esat.size() && ok; ++c) ok = !live[c] || clause_holds(q.esat[c].lits, a);
    if (ok) return true;
  }
  return false;
}

// True when every universal assignment that some model of the universal side projects to
// extends on the existential side.
inline bool brute_force(const instance& q, const std::vector<bool>& live) {
  const unsigned n = q.nu + q.ny;
  for (uint64_t a = 0; a < (uint64_t(1) << n); ++a) {
    bool model = true;
    for (const auto& c : q.usat) model = model && clause_holds(c, a);
    if (model && !extends(q, live, a & ((uint64_t(1) << q.nu) - 1))) return false;
  }
  return true;
}

// A random instance. With one_way_gates some gates define their literal in one direction only;
// those get inputs of distinct variables (no gate signals, which may have folded into another
// signal's literal) and no constants, so that no folding can turn them into a fully defined
// literal, and no four-input parity (which is always fully defined).
inline instance random_instance(std::mt19937& rng, bool one_way_gates) {
  auto pick = [&](unsigned n) { return unsigned(rng() % n); };
  instance q;
  q.nu = 1 + pick(4);
  q.ne = pick(5);
  q.ny = pick(3);
  const unsigned ngates = pick(4);
  for (unsigned k = 0; k < ngates; ++k) {
    gate_plan g;
    const unsigned avail = q.nu + q.ne + k;
    g.phase = one_way_gates && pick(2) ? (pick(2) ? Gate::PHASE_POSITIVE : Gate::PHASE_NEGATIVE) : Gate::PHASE_BOTH;
    const bool strict = g.phase != Gate::PHASE_BOTH;
    g.kind = 1 + pick(Gate::GATE_KINDS - 1);
    unsigned n;
    switch (g.kind) {
      case Gate::GATE_BUFFER: n = 1; break;
      case Gate::GATE_IMP_XOR: n = 4; break;
      case Gate::GATE_MAJ: case Gate::GATE_OR_XOR: case Gate::GATE_ITE: case Gate::GATE_MAJ_NEG:
      case Gate::GATE_AND_EQ: n = 3; break;
      default: n = 1 + pick(5); break;
    }
    const unsigned vars = q.nu + q.ne;
    if (strict && (n == 1 || n > vars || (g.kind == Gate::GATE_XOR && n == 4))) g.phase = Gate::PHASE_BOTH;
    std::vector<unsigned> order(vars);
    for (unsigned i = 0; i < vars; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (unsigned i = 0; i < n; ++i) {
      if (g.phase == Gate::PHASE_BOTH && pick(8) == 0) {
        g.inputs.push_back(pick(2) ? uint32_t(literal::LITERAL_TRUE) : uint32_t(literal::LITERAL_FALSE));
        continue;
      }
      unsigned s = g.phase == Gate::PHASE_BOTH ? pick(avail) : order[i];
      g.inputs.push_back(2 * s + pick(2));
    }
    q.gates.push_back(g);
  }
  const unsigned nclauses = 1 + pick(6);
  for (unsigned c = 0; c < nclauses; ++c) {
    clause_plan cl;
    cl.in_group = pick(2);
    const unsigned len = 1 + pick(3);
    for (unsigned i = 0; i < len; ++i) {
      if (pick(12) == 0)
        cl.lits.push_back(pick(2) ? uint32_t(literal::LITERAL_TRUE) : uint32_t(literal::LITERAL_FALSE));
      else
        cl.lits.push_back(2 * pick(q.signals()) + pick(2));
    }
    q.esat.push_back(cl);
  }
  const unsigned nu_clauses = pick(4);
  for (unsigned c = 0; c < nu_clauses; ++c) {
    std::vector<uint32_t> cl;
    const unsigned len = 1 + pick(3);
    for (unsigned i = 0; i < len; ++i) cl.push_back(2 * pick(q.nu + q.ny) + pick(2));
    q.usat.push_back(cl);
  }
  return q;
}

inline std::string describe(const instance& q) {
  auto lit = [](uint32_t l) {
    if (l == uint32_t(literal::LITERAL_TRUE)) return std::string("T");
    if (l == uint32_t(literal::LITERAL_FALSE)) return std::string("F");
    return std::string(l & 1 ? "~" : "") + std::to_string(l >> 1);
  };
  std::string s = "nu=" + std::to_string(q.nu) + " ne=" + std::to_string(q.ne) + " ny=" + std::to_string(q.ny);
  for (size_t k = 0; k < q.gates.size(); ++k) {
    s += "\n g" + std::to_string(q.nu + q.ne + k) + " = kind " + std::to_string(q.gates[k].kind) + " phase " +
         std::to_string(q.gates[k].phase) + " (";
    for (uint32_t l : q.gates[k].inputs) s += " " + lit(l);
    s += " )";
  }
  for (const clause_plan& c : q.esat) {
    s += c.in_group ? "\n E[1]" : "\n E";
    for (uint32_t l : c.lits) s += " " + lit(l);
  }
  for (const auto& c : q.usat) {
    s += "\n U";
    for (uint32_t l : c) s += " " + lit(l);
  }
  return s;
}

// An instance built into two fresh solvers of one back-end kind, for one 2QBF variant. USAT's
// back end gives up after a number of solves (usat_solves->left), so that a solve that would go
// round for ever ends.
struct built {
  SAT_solver esat, usat;
  std::unique_ptr<QBF2_solver> qbf;
  lit_set signal;   // ESAT literal of each signal
  lit_set uside;    // USAT literal of each universal-side variable
  capped_backend* usat_solves;  // owned by usat

  built(unsigned kind, variant_kind v, const instance& q)
      : esat(kind, false, false), usat(kind, false, false), qbf(make_variant(v, &esat, &usat)) {
    auto cap = std::make_unique<capped_backend>(std::move(usat.backend), 1000);
    usat_solves = cap.get();
    usat.backend = std::move(cap);
    qbf->prepare();
    esat.add_new_literals(signal, q.nu + q.ne, false);
    for (const gate_plan& g : q.gates) {
      lit_set in;
      for (uint32_t l : g.inputs) in.append(esat_literal(l));
      Gate gate;
      gate.set_inputs(Gate::TGateType(g.kind), in.data(), in.size());
      signal.append(gate.emit(esat, P, g.phase));
    }
    for (const clause_plan& c : q.esat) add_esat_clause(c);
    usat.add_new_literals(uside, q.nu + q.ny, false);
    for (const auto& c : q.usat) add_usat_clause(c);
    lit_set e(signal.data(), q.nu), u(uside.data(), q.nu);
    qbf->add_uvars(e, u);
  }
  ~built() { qbf->done(); }

  literal esat_literal(uint32_t l) const {
    if (is_constant(l)) return literal(l);
    return (l & 1) ? ~signal[l >> 1] : signal[l >> 1];
  }
  void add_esat_clause(const clause_plan& c) {
    lit_set lits;
    for (uint32_t l : c.lits) lits.append(esat_literal(l));
    esat.add_clause(lits, c.in_group ? esat.groups[1] : P);
  }
  void add_usat_clause(const std::vector<uint32_t>& c) {
    lit_set lits;
    for (uint32_t l : c) lits.append((l & 1) ? ~uside[l >> 1] : uside[l >> 1]);
    usat.add_clause(lits, P);
  }
};

// The clauses recorded on a back end in groups the solver no longer holds: the units and
// blocking clauses of a 2QBF solve.
inline std::vector<std::vector<literal>> round_clauses(const recording_backend& r, const SAT_solver& s) {
  std::vector<std::vector<literal>> out;
  for (const auto& c : r.clauses)
    if (c.group != P && s.groups.linear_search(c.group) < 0) out.push_back(c.lits);
  return out;
}

}  // namespace qbf2_test
