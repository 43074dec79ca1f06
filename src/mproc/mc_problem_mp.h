// mc_problem_mp: the SAT checking problem over a merged process. Besides causality and conflicts,
// a set of mp-events is a configuration only when it leaves no gap in the depths of a place and
// its causal relation has no cycle; the acyclicity constraints come from the generator the
// problem holds, added with each group (eager) or after each solve for the cycles found (lazy).
// The problem owns its groups, solver and generator as its base does; the merged process is the
// caller's.
#pragma once

#include <cstdio>

#include "check/mc_problem.h"
#include "mproc/acyclic_formula.h"
#include "mproc/merged_process.h"

// "\nInstance size: cl/vars/lits=%u/%u/%u..." with the back end's clause, variable and literal
// counts, on the standard error stream at every verbosity.
void print_instance_size(const SAT_solver& s);

// Reads the options "backward_conflict_constraints" and "incremental_acyclic_constraint" (non-zero
// means on) besides those of its base; a caller sets both.
template <class MP>
class mc_problem_mp : public mc_problem_templ<MP> {
 public:
  typedef mc_problem_templ<MP> base;
  typedef typename base::E E;
  typedef typename base::C C;

  acyclic_formula_generator_REACH<MP> acyclic_generator;

  // The generator starts unbound and follows the problem's solver pointer.
  mc_problem_mp(MP* mp, const mc_opt& opt) : base(mp, opt), acyclic_generator(mp, &this->solver) {}
  ~mc_problem_mp() override {}

  // Causality, conflicts (backward ones too when asked), no gaps and, in eager mode, acyclicity
  // (the generator is rebound to this group first).
  void add_event_group(ev_cond_group& g, clause_group cg) override;
  // The selected mp-events in a topological order, or in number order when they hold a cycle.
  void store_trace(ev_cond_group& g, dyn_arr<E*>& path) const override;
  // The base's replay, then acyclicity and no gaps, path by path.
  bool check_solution(const solution_paths<E>* s) const override;
  // Solves group 0, adding the corrections of lazy mode until a solution needs none.
  bool run() override;
  // Every solution, at most "all_solutions"; in lazy mode a model that needed a correction is no
  // solution and does not count.
  bool run_all() override;

  // A produced mp-condition needs the mp-condition of its place at the next smaller depth.
  virtual void generate_nogap_formula(ev_cond_group& g, clause_group cg);
  // Checks of a trace in causal order; a failure is reported as an Error.
  virtual bool check_acyclicity(const dyn_arr<E*>& trace) const;
  virtual bool check_no_gap_condition(const dyn_arr<E*>& trace) const;
  // Lazy mode, after a satisfiable solve: adds a constraint against a cycle among the group's
  // selected mp-events; true when it added one, so that the caller solves again.
  virtual bool generate_correction_constraints(ev_cond_group& g);

 protected:
  bool lazy() const { return this->options.get("incremental_acyclic_constraint") != 0; }
  // add_event_group with backward conflicts or without, whatever the option says.
  void add_configuration_formula(ev_cond_group& g, clause_group cg, bool backward);
  // Group 0, created first when there is none, bound to the generator for lazy mode.
  void bind_lazy_generator();
  // A copy of the mp-conditions sorted by place number, then depth.
  dyn_arr<C*> conditions_by_place() const;
};

#include "mproc/mc_problem_mp_formulas.h"
#include "mproc/mc_problem_mp_solving.h"
#include "mproc/mc_problem_mp_traces.h"

extern template class mc_problem_templ<ll_merged_process>;
extern template class mc_problem_templ<stg_merged_process>;
extern template class mc_problem_mp<ll_merged_process>;
extern template class mc_problem_mp<stg_merged_process>;
