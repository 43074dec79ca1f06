// Test reference for formulas with clause groups: which clauses are live after a script of
// group creation, clause addition and deletion, as the clause-group back ends define it (a group
// holding the empty clause ignores further clauses; the empty clause of the persistent group
// makes every later addition a no-op). Also the checks of a back end's active-clause listing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "sat/sat_wrapper.h"
#include "support/cnf_oracle.h"

struct group_formula {
  struct entry {
    int group;
    cnf_clause lits;
  };
  std::vector<entry> clauses;  // in order of addition
  std::map<int, bool> live;    // group -> live
  std::map<int, bool> empty;   // group -> received the empty clause (while live)
  bool persistent_empty = false;

  bool is_live(int g) const { return g == clause_group::CLAUSE_GROUP_PERSISTENT || (live.count(g) && live.at(g)); }
  // Mirrors add_clause; false when the back end ignores the clause.
  bool add(int g, const cnf_clause& c) {
    if (persistent_empty || (empty.count(g) && empty[g])) return false;
    if (c.empty()) {
      if (g == clause_group::CLAUSE_GROUP_PERSISTENT) persistent_empty = true;
      empty[g] = true;
    }
    clauses.push_back({g, c});
    return true;
  }
  void remove(int g) {
    live[g] = false;
    empty[g] = false;
  }
  cnf live_cnf(unsigned vars) const {
    cnf f;
    f.vars = vars;
    for (const entry& e : clauses)
      if (is_live(e.group)) f.clauses.push_back(e.lits);
    return f;
  }
  // Live clauses of two or more literals plus live groups holding the empty clause.
  int counted_clauses() const {
    int n = 0;
    for (const entry& e : clauses)
      if (is_live(e.group) && e.lits.size() >= 2) ++n;
    for (const auto& [g, has] : empty)
      if (has && is_live(g)) ++n;
    return n;
  }
};

// The records (length, literals) of a listing as clauses.
inline std::vector<cnf_clause> listing_clauses(const lit_set& records) {
  std::vector<cnf_clause> out;
  for (unsigned i = 0; i < records.size(); i += 1 + records[i])
    out.push_back(cnf_clause(records.begin() + i + 1, records.begin() + i + 1 + records[i]));
  return out;
}

// Checks a clause-group back end's listing and unit report against the live formula f:
// the lone empty clause exactly when f is unsatisfiable and propagation shows it (or the back end
// knows it), else one-literal records I with UP(f) <= I <= entailed(f), I closed under
// propagation, then f's clauses reduced by I in order of addition.
inline void expect_listing_agrees(sat_wrapper& w, const cnf& f, const std::string& where) {
  lit_set records, units;
  w.get_active_clauses(records);
  w.get_unit_clauses(units);
  std::vector<cnf_clause> listed = listing_clauses(records);
  std::vector<int> up(f.vars, -1);
  bool up_ok = cnf_unit_propagate(f, up);
  bool sat = cnf_satisfiable(f);
  if (listed.size() == 1 && listed[0].empty()) {
    EXPECT_FALSE(sat) << where << ": empty clause listed for a satisfiable formula";
    EXPECT_TRUE(units.empty()) << where;
    return;
  }
  EXPECT_TRUE(up_ok) << where << ": propagation conflicts but the listing is not the empty clause";
  if (!up_ok) return;
  std::vector<int> implied(f.vars, -1);
  cnf_clause unit_lits;
  size_t k = 0;
  for (; k < listed.size() && listed[k].size() == 1; ++k) {
    uint32_t l = listed[k][0];
    ASSERT_LT(l >> 1, f.vars) << where;
    EXPECT_EQ(implied[l >> 1], -1) << where << ": variable listed twice";
    implied[l >> 1] = int((l & 1) ^ 1);
    unit_lits.push_back(l);
  }
  std::vector<int> ent = cnf_entailed(f);
  for (unsigned v = 0; v < f.vars; ++v) {
    if (up[v] >= 0) {
      EXPECT_EQ(implied[v], up[v]) << where << ": propagation implies variable " << v;
    }
    if (implied[v] >= 0 && ent[v] != 2) {
      EXPECT_EQ(implied[v], ent[v]) << where << ": not entailed: " << v;
    }
  }
  std::vector<int> closed = implied;
  EXPECT_TRUE(cnf_unit_propagate(f, closed) && closed == implied) << where << ": units not closed";
  std::vector<cnf_clause> expect;
  for (const cnf_clause& c : f.clauses) {
    bool satisfied;
    cnf_clause r = cnf_reduce(c, implied, satisfied);
    if (!satisfied) expect.push_back(r);
  }
  EXPECT_EQ(std::vector<cnf_clause>(listed.begin() + k, listed.end()), expect) << where;
  std::sort(unit_lits.begin(), unit_lits.end());
  EXPECT_EQ(cnf_clause(units.begin(), units.end()), unit_lits) << where << ": get_unit_clauses";
  cnf rest;
  rest.vars = f.vars;
  rest.clauses = listed;
  EXPECT_EQ(cnf_satisfiable(rest), sat) << where << ": listing not equisatisfiable";
}
