// mc_problem_mp: solving with corrections. In lazy mode a satisfying assignment may still select
// a cycle; the generator then adds the constraint of one feedback vertex on it and the problem
// solves again, until an assignment needs no correction or none is left. Every step stops once
// the process-wide error level is 2 or more.
#pragma once

#include "core/error.h"
#include "mproc/mc_problem_mp.h"

template <class MP>
void mc_problem_mp<MP>::bind_lazy_generator() {
  if (this->groups.empty()) this->new_ec_group();
  acyclic_generator.re_init(*this->groups[0], clause_group::CLAUSE_GROUP_PERSISTENT);
}

template <class MP>
bool mc_problem_mp<MP>::generate_correction_constraints(ev_cond_group& g) {
  if (!lazy()) return false;
  dyn_arr<E*> events;
  base::store_trace(g, events);
  events.template sort<cmp_numbers<E>>();
  bool added = acyclic_generator.run1(events);
  if (added) print_message(stderr, "\nThe configuration contains a CYCLE, new constraints have been added");
  return added;
}

template <class MP>
bool mc_problem_mp<MP>::run() {
  if (lazy()) bind_lazy_generator();
  this->generate(clause_group::CLAUSE_GROUP_PERSISTENT);
  this->groups[0]->backup();
  if (error_level(0) >= 2) return false;
  for (;;) {
    print_instance_size(*this->solver);
    bool sat = this->solver->solve(true, true);
    if (error_level(0) >= 2 || !sat) return false;
    bool corrected = generate_correction_constraints(*this->groups[0]);
    if (error_level(0) >= 2) return false;
    if (!corrected) break;
  }
  this->store_solution();
  return true;
}

template <class MP>
bool mc_problem_mp<MP>::run_all() {
  if (!lazy()) return base::run_all();
  bind_lazy_generator();
  this->generate(clause_group::CLAUSE_GROUP_PERSISTENT);
  this->backup_ec_groups();
  lit_set projection, blocking;
  this->get_projection_literals(projection);
  if (error_level(0) >= 2) return false;
  SAT_solver& s = *this->solver;
  const unsigned cap = unsigned(this->options.get("all_solutions"));
  for (unsigned found = 0; found < cap;) {
    if (!s.solve(true, true) || error_level(0) >= 2) break;
    bool corrected = generate_correction_constraints(*this->groups[0]);
    if (error_level(0) >= 2) break;
    if (corrected) continue;
    this->store_solution();
    ++found;
    blocking.clear();
    for (literal l : projection) blocking.append(s.get_lit_assignment(l) == 1 ? ~l : l);
    s.add_clause(blocking, s.groups[0]);
  }
  return !this->solutions.empty();
}
