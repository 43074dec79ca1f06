// Shared pieces of the checking-problem tests: the options a problem reads, the problem over
// low-level prefixes, a problem that takes extra constraints, and the configurations a problem's
// solutions and the brute-force oracle give, as sets of event numbers.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "check/mc_problem.h"
#include "support/prefix_oracle.h"
#include "unfold/unfold_nets.h"

typedef mc_problem_templ<ll_prefix> ll_problem;

inline constexpr clause_group PERSISTENT = clause_group::CLAUSE_GROUP_PERSISTENT;

// Every key the problem reads: one solution by default, the default back end.
inline mc_opt problem_options(int all_solutions = 0, int min_cost = 0, int solver = 1) {
  mc_opt o;
  o.set("solver", solver)
      .set("restrict_branching", 0)
      .set("store_cnf_formula", 0)
      .set("all_solutions", all_solutions)
      .set("min_cost", min_cost)
      .set("output_configurations", 0);
  return o;
}

// A problem over any prefix kind whose configurations must also satisfy extra, given group 0 and
// the clause group (the persistent one when reached through run and run_all).
template <class P>
struct constrained_problem : mc_problem_templ<P> {
  typedef mc_problem_templ<P> base;
  std::function<void(constrained_problem&, ev_cond_group&, clause_group)> extra;

  using base::base;
  void add_event_group(ev_cond_group& g, clause_group cg) override {
    base::add_event_group(g, cg);
    if (extra) extra(*this, g, cg);
  }
};

// The configurations in the solutions stored, path 0 of each, in storing order.
template <class Problem>
std::vector<event_set> solution_sets(const Problem& p) {
  std::vector<event_set> out;
  for (solution* s : p.solutions) {
    auto* paths = static_cast<solution_paths<typename Problem::E>*>(s);
    event_set x;
    for (auto* e : *paths->paths[0]) x.insert(e->number);
    out.push_back(x);
  }
  return out;
}

// Every configuration of the prefix that holds no cut-off, by trying every subset of the other
// events (for prefixes of up to about 16 events), with the filter applied.
inline std::set<event_set> oracle_configurations(const prefix_oracle& o,
                                                 const std::function<bool(const event_set&)>& keep = nullptr) {
  std::vector<unsigned> free;
  for (unsigned e = 1; e <= o.event_count(); ++e)
    if (!o.prefix().events[e].cutoff) free.push_back(e);
  std::set<event_set> out;
  for (unsigned long m = 0; m < (1ul << free.size()); ++m) {
    event_set s;
    for (unsigned j = 0; j < free.size(); ++j)
      if (m >> j & 1) s.insert(free[j]);
    if (o.is_configuration(s) && (!keep || keep(s))) out.insert(s);
  }
  return out;
}

// The places (numbers from 1) that hold a token after the configuration.
inline std::set<unsigned> oracle_marked_places(const prefix_oracle& o, const event_set& s) {
  std::set<unsigned> out;
  for (unsigned c : o.cut(s)) out.insert(o.prefix().conditions[c].place);
  return out;
}
