// Random scripts of group creation, clause addition, group deletion and solving, run in lockstep
// on both back ends: every answer agrees with brute force (so the two agree), every model
// satisfies the live formula, and each back end's listing and clause count are its own.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "sat/group_formula.h"
#include "sat/sat_wrapper_mscg.h"
#include "sat/sat_wrapper_zchaff.h"

namespace {

const int SCRIPT_PERSISTENT = clause_group::CLAUSE_GROUP_PERSISTENT;

// One back end under the script. Script variable k is back-end variable vars[k]; script groups
// are numbered in order of creation and mapped to the back end's identifiers.
struct backend_run {
  bool zchaff;
  std::unique_ptr<sat_wrapper> w;
  std::vector<variable> vars;
  std::vector<clause_group> groups;

  backend_run(bool zchaff, unsigned n) : zchaff(zchaff) {
    if (zchaff)
      w = std::make_unique<sat_wrapper_zchaff>();
    else
      w = std::make_unique<sat_wrapper_mscg_unit>();
    for (unsigned i = 0; i < n; ++i) vars.push_back(w->new_variable(false));
  }
  const char* name() const { return zchaff ? "zchaff" : "default"; }
  literal to_backend(uint32_t l) const { return literal(vars[l >> 1], l & 1); }
  uint32_t to_script(literal l) const { return uint32_t(l) - 2 * uint32_t(vars[0]); }
  clause_group group(int g) const { return g == SCRIPT_PERSISTENT ? clause_group(SCRIPT_PERSISTENT) : groups[g]; }
};

// Every clause given, with its script group, in order of addition; zChaff keeps them all.
struct given_clause {
  int group;
  cnf_clause lits;
};

// zChaff lists the recorded units of the live groups, sorted and once each, then every live
// clause as it was given; it counts every live clause.
void expect_zchaff_listing(backend_run& b, const group_formula& ref, const std::vector<given_clause>& given,
                           const std::string& where) {
  std::vector<cnf_clause> live;
  cnf_clause units;
  for (const given_clause& c : given)
    if (ref.is_live(c.group)) {
      live.push_back(c.lits);
      if (c.lits.size() == 1) units.push_back(c.lits[0]);
    }
  std::sort(units.begin(), units.end());
  units.erase(std::unique(units.begin(), units.end()), units.end());
  std::vector<cnf_clause> expect;
  for (uint32_t u : units) expect.push_back({u});
  expect.insert(expect.end(), live.begin(), live.end());
  lit_set records, reported;
  b.w->get_active_clauses(records);
  b.w->get_unit_clauses(reported);
  std::vector<cnf_clause> listed = listing_clauses(records);
  for (cnf_clause& c : listed)
    for (uint32_t& l : c) l = b.to_script(literal(l));
  EXPECT_EQ(listed, expect) << where;
  cnf_clause got;
  for (literal l : reported) got.push_back(b.to_script(l));
  EXPECT_EQ(got, units) << where;
  EXPECT_EQ(b.w->num_clauses(), int(live.size())) << where;
}

}  // namespace

TEST(BackendScripts, BothBackEndsAgreeWithBruteForce) {
  std::mt19937 rng(20240611);
  for (int script = 0; script < 150; ++script) {
    unsigned n = 3 + rng() % 10;
    backend_run runs[] = {backend_run(false, n), backend_run(true, n)};
    group_formula ref;
    std::vector<given_clause> given;
    std::vector<int> groups;  // live script groups
    int created = 0;
    for (int step = 0; step < 40; ++step) {
      std::string where = "script " + std::to_string(script) + " step " + std::to_string(step);
      unsigned op = rng() % 10;
      if (op == 0 || groups.empty()) {
        for (backend_run& b : runs) b.groups.push_back(b.w->new_clause_group());
        ref.live[created] = true;
        groups.push_back(created++);
      } else if (op == 1 && groups.size() > 1) {
        unsigned k = rng() % groups.size();
        for (backend_run& b : runs) b.w->delete_clause_group(b.group(groups[k]));
        ref.remove(groups[k]);
        groups.erase(groups.begin() + k);
      } else if (op <= 6) {
        int g = rng() % 4 == 0 ? SCRIPT_PERSISTENT : groups[rng() % groups.size()];
        unsigned r = rng() % 40, len = r == 0 ? 0 : r < 12 ? 1 : 2 + r % 3;
        if (len == 0 && g == SCRIPT_PERSISTENT) len = 1;
        cnf_clause c;
        for (unsigned i = 0; i < len; ++i) c.push_back(uint32_t(rng() % (2 * n)));
        for (backend_run& b : runs) {
          lit_set s;
          for (uint32_t l : c) s.append(b.to_backend(l));
          b.w->add_clause(s.size(), s.data(), b.group(g));
        }
        ref.add(g, c);
        given.push_back({g, c});
      } else if (op <= 8) {
        cnf f = ref.live_cnf(n);
        int expect = cnf_satisfiable(f) ? SAT_RESULT_SAT : SAT_RESULT_UNSAT;
        for (backend_run& b : runs) {
          int r = b.w->solve(true, op == 8);
          ASSERT_EQ(r, expect) << where << " " << b.name();
          if (r != SAT_RESULT_SAT) continue;
          std::vector<int> m(n);
          for (unsigned v = 0; v < n; ++v) {
            m[v] = b.w->get_var_assignment(b.vars[v]);
            ASSERT_NE(m[v], -1) << where << " " << b.name();
          }
          EXPECT_TRUE(cnf_satisfied_by(f, m)) << where << " " << b.name();
        }
      } else {
        expect_listing_agrees(*runs[0].w, ref.live_cnf(n), where);
        EXPECT_EQ(runs[0].w->num_clauses(), ref.counted_clauses()) << where;
        expect_zchaff_listing(runs[1], ref, given, where);
      }
    }
    std::string end = "script " + std::to_string(script) + " end";
    expect_listing_agrees(*runs[0].w, ref.live_cnf(n), end);
    expect_zchaff_listing(runs[1], ref, given, end);
  }
}
