// mc_problem_templ: construction, configuration groups and the solving modes (one solution, all
// of them, one solve replacing the last solution). Every solving operation stops once the
// process-wide error level is 2 or more.
#pragma once

#include <string>

#include "check/check_messages.h"
#include "check/mc_problem.h"
#include "core/error.h"

template <class P>
mc_problem_templ<P>::mc_problem_templ(P* p, const mc_opt& opt) : prefix(p), options(opt) {
  // One key after the other, so that missing keys are reported in this order.
  unsigned kind = unsigned(opt.get("solver"));
  bool restrict_branching = opt.get("restrict_branching") != 0;
  bool store_cnf_formula = opt.get("store_cnf_formula") != 0;
  solver = std::make_unique<SAT_solver>(kind, restrict_branching, store_cnf_formula);
  // A nonzero value keeps every solution; run_all also passes the same option to solve_all as its
  // limit.
  solutions.all_solutions = uint32_t(opt.get("all_solutions"));
}

template <class P>
mc_problem_templ<P>::~mc_problem_templ() {
  solutions.delete_solutions();
  solver.reset();
  for (ev_cond_group* g : groups) delete g;
  groups.clear();
}

template <class P>
void mc_problem_templ<P>::print_statistics(FILE* f) const {
  print_message(f, "\n");
  solver->print_formula_statistics(f);
}

template <class P>
unsigned mc_problem_templ<P>::new_ec_group() {
  // The new group's index names it, e.g. the first is "ecg0". The signal count starts at 0, and
  // subclasses such as mc_STG_basic set it afterwards.
  unsigned index = groups.size();
  auto* net = prefix->get_original_net();
  groups.append(new ev_cond_group("ecg" + std::to_string(index), *solver, prefix->transitions.size(),
                                  prefix->places.size(), net->places.size(), net->transitions.size(), 0, false));
  return index;
}

template <class P>
void mc_problem_templ<P>::generate(clause_group cg) {
  // Only group 0 receives the clauses; it is created on demand when no group exists yet.
  if (groups.empty()) new_ec_group();
  add_event_group(*groups[0], cg);
}

template <class P>
void mc_problem_templ<P>::backup_ec_groups() {
  for (ev_cond_group* g : groups) g->backup();
}

template <class P>
void mc_problem_templ<P>::rollback_ec_groups() {
  for (ev_cond_group* g : groups) g->rollback();
}

template <class P>
void mc_problem_templ<P>::delete_clause_group(clause_group g) {
  solver->delete_clause_group(g);
  // The solver drops the clauses first; then every group forgets the definitions it made in g, so
  // peek_lit will not return their literals again.
  for (ev_cond_group* x : groups) x->forget_clause_group(g);
}

template <class P>
clause_group mc_problem_templ<P>::reallocate_clause_group(clause_group g) {
  for (ev_cond_group* x : groups) x->forget_clause_group(g);
  // The groups forget the old id before the solver hands out the reallocated one, which the caller
  // must use from now on.
  return solver->reallocate_clause_group(g);
}

template <class P>
bool mc_problem_templ<P>::run() {
  generate(clause_group::CLAUSE_GROUP_PERSISTENT);
  // Taken after generation, so a rollback returns to the state with the persistent clauses in
  // place. The error level is checked both before and after solve, since solving can raise it.
  backup_ec_groups();
  if (error_level(0) >= 2) return false;
  bool sat = solver->solve(true, true);
  if (error_level(0) >= 2 || !sat) return false;
  store_solution();
  return true;
}

template <class P>
void mc_problem_templ<P>::get_projection_literals(lit_set& out) {
  out.clear();
  for (ev_cond_group* g : groups)
    for (unsigned i = 0; i < prefix->transitions.size(); ++i) {
      literal l = g->peek_lit(ev_cond_group::EV_LITS, i);
      // Only real event literals take part in the projection; constants and events with no literal
      // in a group are left out.
      if (l != literal::LITERAL_UNINITIALIZED && !l.is_const()) out.append(l);
    }
}

template <class P>
void mc_problem_templ<P>::process_solution_stat(const BoolCube&, void* problem) {
  // problem is the this pointer that run_all hands to solve_all; store_solution reads the solver's
  // current model, so the cube is not used.
  static_cast<mc_problem_templ*>(problem)->store_solution();
}

template <class P>
bool mc_problem_templ<P>::run_all() {
  generate(clause_group::CLAUSE_GROUP_PERSISTENT);
  backup_ec_groups();
  lit_set projection;
  get_projection_literals(projection);
  if (error_level(0) >= 2) return false;
  solver->solve_all(projection, solver->groups[0], &process_solution_stat, this,
                    unsigned(options.get("all_solutions")));
  // True only when at least one solution was stored through the callback.
  return !solutions.empty();
}

template <class P>
bool mc_problem_templ<P>::solve_problem() {
  // "all_solutions" takes precedence over "min_cost", which takes precedence over a single run.
  if (options.get("all_solutions")) return run_all();
  if (options.get("min_cost")) return run_min_cost();
  return run();
}

template <class P>
bool mc_problem_templ<P>::solve_aux(const lit_set& cost_lits, BitArray& cost_bits) {
  if (error_level(0) >= 2) return false;
  bool sat = solver->solve(true, true);
  if (error_level(0) >= 2 || !sat) return false;
  // The previous solution is popped and deleted, so repeated calls keep only the latest one.
  if (!solutions.empty()) delete solutions.pop();
  store_solution();
  cost_bits.clear();
  for (unsigned i = 0; i < cost_lits.size(); ++i)
    if (solver->get_lit_assignment(cost_lits[i]) == 1) cost_bits.set(i);
  return true;
}
