// Shared pieces of the tests of the checking problem over merged processes: the options it
// reads, the solving modes, and what its stored solutions say (the configurations as event
// indices, the final markings by place names) in the forms the brute-force oracles give.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "mproc/mc_problem_mp.h"

// How the acyclicity and backward-conflict constraints are added, and which back end solves.
struct mp_mode {
  bool lazy;
  bool backward;
  int solver;
  std::string name() const {
    return std::string(lazy ? "lazy" : "eager") + (backward ? ", backward conflicts" : "") +
           (solver == 0 ? ", second back end" : "");
  }
};

inline const std::vector<mp_mode>& mp_modes() {
  static const std::vector<mp_mode> modes{
      {false, false, 1}, {true, false, 1}, {false, true, 1}, {true, true, 1}, {true, false, 0}, {false, true, 0}};
  return modes;
}

// Every key the problem reads.
inline mc_opt mp_problem_options(const mp_mode& m, int all_solutions = 0) {
  mc_opt o;
  o.set("solver", m.solver)
      .set("restrict_branching", 0)
      .set("store_cnf_formula", 0)
      .set("all_solutions", all_solutions)
      .set("min_cost", 0)
      .set("output_configurations", 1)
      .set("incremental_acyclic_constraint", m.lazy)
      .set("backward_conflict_constraints", m.backward);
  return o;
}

// Path 0 of each stored solution, in storing order.
template <class MP>
std::vector<const dyn_arr<typename MP::EVENT*>*> solution_traces(const mc_problem_mp<MP>& p) {
  std::vector<const dyn_arr<typename MP::EVENT*>*> out;
  for (solution* s : p.solutions) out.push_back(static_cast<solution_paths<typename MP::EVENT>*>(s)->paths[0]);
  return out;
}

// The event indices (number minus one) of a trace, ascending.
template <class E>
std::vector<unsigned> trace_members(const dyn_arr<E*>& trace) {
  std::vector<unsigned> m;
  for (E* e : trace) m.push_back(e->number - 1);
  std::sort(m.begin(), m.end());
  return m;
}

// The places the trace leaves marked, by name, sorted.
template <class MP>
std::vector<std::string> final_marking_names(const mc_problem_mp<MP>& p, const dyn_arr<typename MP::EVENT*>& trace) {
  BitArray marking;
  p.compute_final_marking(trace, marking);
  std::vector<std::string> names;
  auto* net = p.prefix->get_original_net();
  for (unsigned i = 0; i < net->places.size(); ++i)
    if (marking.test(i)) names.push_back(net->places[i]->get_name());
  std::sort(names.begin(), names.end());
  return names;
}
