/*
 * Brute-force checks of small CNF formulas, with literals coded as 2 * variable + sign and
 * variable values 1, 0 or -1 for unassigned. Satisfiability and entailment both go through
 * each_model, which tries every assignment and keeps those cnf_satisfied_by accepts, so their cost
 * doubles with each variable.
 */
#include "support/cnf_oracle.h"

// The low bit is the sign and is XORed onto the variable's value, while an unassigned variable
// stays -1; for example, l = 5 is variable 2 negated, so val[2] = 1 makes it 0.
static int lit_value(uint32_t l, const std::vector<int>& val) {
  int v = val[l >> 1];
  return v < 0 ? -1 : v ^ int(l & 1);
}

bool cnf_satisfied_by(const cnf& f, const std::vector<int>& values) {
  for (const cnf_clause& c : f.clauses) {
    bool sat = false;
    for (uint32_t l : c) sat = sat || lit_value(l, values) == 1;
    if (!sat) return false;
  }
  return true;
}

// Calls fn(values) for every model.
template <class F>
static void each_model(const cnf& f, F&& fn) {
  std::vector<int> values(f.vars);
  // Bit v of the counter is variable v, so all 2^vars assignments are tried; the shift allows at
  // most 63 variables, and the loop is only practical far below that.
  for (uint64_t bits = 0; bits < (uint64_t(1) << f.vars); ++bits) {
    for (unsigned v = 0; v < f.vars; ++v) values[v] = int((bits >> v) & 1);
    if (cnf_satisfied_by(f, values)) fn(values);
  }
}

bool cnf_satisfiable(const cnf& f) {
  bool any = false;
  each_model(f, [&](const std::vector<int>&) { any = true; });
  return any;
}

std::vector<int> cnf_entailed(const cnf& f) {
  // The value 2 means no model has been seen yet: the first model copies its values, and any later
  // model that differs turns the entry into -1; with no model at all, every entry stays 2.
  std::vector<int> ent(f.vars, 2);
  each_model(f, [&](const std::vector<int>& m) {
    for (unsigned v = 0; v < f.vars; ++v)
      if (ent[v] == 2)
        ent[v] = m[v];
      else if (ent[v] != m[v])
        ent[v] = -1;
  });
  return ent;
}

bool cnf_unit_propagate(const cnf& f, std::vector<int>& val) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const cnf_clause& c : f.clauses) {
      bool sat = false;
      int open = 0;
      uint32_t last = 0;
      for (uint32_t l : c) {
        int x = lit_value(l, val);
        if (x == 1) sat = true;
        if (x == -1) {
          ++open;
          last = l;
        }
      }
      if (sat) continue;
      // Every literal is false, so the clause is violated.
      if (open == 0) return false;
      if (open == 1) {
        // The only open literal is made true: a positive literal (sign 0) sets its variable to 1,
        // a negative one to 0.
        val[last >> 1] = int((last & 1) ^ 1);
        changed = true;
      }
    }
  }
  return true;
}

cnf_clause cnf_reduce(const cnf_clause& c, const std::vector<int>& val, bool& satisfied) {
  cnf_clause out;
  satisfied = false;
  for (uint32_t l : c) {
    int x = lit_value(l, val);
    if (x == 1) satisfied = true;
    if (x == -1) out.push_back(l);
  }
  return out;
}
