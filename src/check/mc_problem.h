// mc_problem_templ: the SAT-based model-checking problem over a prefix or a merged process P. It
// makes the literals of configuration groups describe configurations of P (causality, conflicts,
// markings, enabledness), solves for one solution, all of them or one of least cost, and keeps
// each as event sequences. It owns its solver, its groups, the solutions it stores and a copy of
// the options; P is the caller's. Subclasses add constraints through the virtual operations.
#pragma once

#include <cstdio>
#include <memory>

#include "check/ev_cond_group.h"
#include "check/solution.h"
#include "core/bit_array.h"
#include "core/dyn_arr.h"
#include "core/mc_opt.h"
#include "net/pro_node.h"
#include "sat/gate.h"
#include "sat/sat_solver.h"
#include "sat/sat_types.h"

class BoolCube;

class mc_problem_abstract {
 public:
  virtual ~mc_problem_abstract() {}
  virtual void print_results(FILE* f) = 0;
  virtual bool solve_problem() = 0;
  virtual void print_statistics(FILE* f) const = 0;
};

// P is a process kind (a prefix or a merged process): its events are P::EVENT, its conditions
// P::CONDITION, the original net's transitions P::TRANSITION. The producers of a condition are
// read through preset_items, so a condition may have any number of them.
template <class P>
class mc_problem_templ : public mc_problem_abstract {
 public:
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;
  typedef typename P::TRANSITION T;

  dyn_arr<ev_cond_group*> groups;  // owned; group 0 is the configuration generate constrains
  P* prefix;                       // not owned
  std::unique_ptr<SAT_solver> solver;
  solution_list solutions;  // the problem deletes the solutions it holds
  mc_opt options;

  // Reads "solver", "restrict_branching", "store_cnf_formula" and "all_solutions".
  mc_problem_templ(P* p, const mc_opt& opt);
  mc_problem_templ(const mc_problem_templ&) = delete;
  mc_problem_templ& operator=(const mc_problem_templ&) = delete;
  ~mc_problem_templ() override;

  void print_results(FILE*) override {}
  // All solutions ("all_solutions" not 0), one of least cost ("min_cost" not 0), or one.
  bool solve_problem() override;
  // A blank line, then the solver's formula statistics.
  void print_statistics(FILE* f) const override;
  // A new group "ecg<index>" over P; returns its index.
  virtual unsigned new_ec_group();
  // Makes the group's event literals describe exactly the configurations of P.
  virtual void add_event_group(ev_cond_group& g, clause_group cg);

  // Neighbourhoods of e by number, without repeats or cut-offs: producers of its preset, consumers
  // of its postset, consumers of its preset (e itself among them), producers of its postset.
  virtual void get_event_direct_predecessors(E* e, dyn_arr<E*>& out);
  virtual void get_event_direct_successors(E* e, dyn_arr<E*>& out);
  virtual void get_event_direct_conflicts(E* e, dyn_arr<E*>& out);
  virtual void get_event_direct_backward_conflicts(E* e, dyn_arr<E*>& out);
  // The places that label a condition not produced by a cut-off.
  virtual void compute_reachable_places(BitArray& places);

  // Causal closure of the group's configuration: every event implies each of its direct
  // predecessors; the linear form implies the produced literal of each preset condition instead.
  virtual void generate_causality_formula(ev_cond_group& g, clause_group cg);
  virtual void generate_causality_formula_linear(ev_cond_group& g, clause_group cg);
  virtual void generate_inclusion_constraints(ev_cond_group&, ev_cond_group&, clause_group) {}

  // Derived literals, defined once per group by gates in cg (both phases) and remembered there:
  // produced condition, marked condition, marked place (an OR over the conditions given, read on
  // the first request only), enabled transition (any of its events), enabled event.
  virtual literal generate_cond_plus_constraints(C* c, ev_cond_group& g, clause_group cg);
  virtual literal generate_cond_constraints(C* c, ev_cond_group& g, clause_group cg);
  virtual literal generate_place_constraints(pro_node* p, const dyn_arr<C*>& conditions, ev_cond_group& g,
                                             clause_group cg);
  virtual literal generate_transition_enabledness_constraints(T* t, ev_cond_group& g, clause_group cg);
  virtual literal generate_event_enabledness_constraints(E* e, ev_cond_group& g, clause_group cg);

  // Results of the last satisfiable solve: the events whose literal is true, in number order.
  virtual void store_trace(ev_cond_group& g, dyn_arr<E*>& path) const;
  virtual void store_traces(solution_paths<E>* s) const;
  // The marking of the original net that the run reaches (for runs of safe nets).
  virtual void compute_final_marking(const dyn_arr<E*>& run, BitArray& marking) const;
  // Replays the run on the conditions: every condition is marked at most once. A violation is
  // reported as an Error naming the condition.
  virtual bool check_safe_run(const dyn_arr<E*>& run) const;
  virtual bool check_solution(const solution_paths<E>* s) const;
  virtual void store_solution();

  // Numbers of events in the groups' configurations, cut-offs not counted, in the encoding of
  // ArithmeticFactory::current and exact in the phase given; the caller owns each set returned.
  // The inputs are one literal per cluster of events that cannot occur together, per group.
  virtual lit_set* generate_count_formula_inputs(dyn_arr<ev_cond_group*>& gs, clause_group cg, Gate::PHASE phase);
  virtual lit_set* generate_count_formula_inputs(ev_cond_group& g, clause_group cg, Gate::PHASE phase);
  // The count over every group given; null only where a subclass finds nothing to count.
  virtual lit_set* generate_count_formula(dyn_arr<ev_cond_group*>& gs, clause_group cg, Gate::PHASE phase);
  virtual lit_set* generate_count_formula1(ev_cond_group& g, clause_group cg, Gate::PHASE phase);
  // The count over all groups, persistent and exact: the cost that run_min_cost minimises.
  virtual lit_set* generate_cost_formula();

  // Generates group 0 (created first when there is none) in cg.
  virtual void generate(clause_group cg);
  virtual void backup_ec_groups();
  virtual void rollback_ec_groups();
  // One solution; true when it was stored.
  virtual bool run();
  // The created, non-constant event literals of every group, group by group.
  virtual void get_projection_literals(lit_set& out);
  // Every solution that differs on the projection, at most "all_solutions" of them.
  virtual bool run_all();
  // One solve that replaces the last stored solution; cost_bits gets the values of cost_lits.
  virtual bool solve_aux(const lit_set& cost_lits, BitArray& cost_bits);
  // The minimum-cost search: a first solution, then the cost lowered bit by bit from the most
  // significant one; true when a solution of least cost is stored. find_first leaves cost_lits
  // null when there is no solution; otherwise the caller owns it.
  virtual void run_min_cost_find_first(lit_set*& cost_lits, BitArray& cost_bits);
  virtual void run_min_cost_aux(const lit_set& cost_lits, BitArray& cost_bits);
  virtual bool run_min_cost();

  // At-most-one constraints over the non-cut-off consumers (producers, for the backward form) of
  // every condition whose constraint is not implied by another one; marks holds those left out.
  void mark_unnecessary_conditions(BitArray& marks);
  void generate_conflict_formula_linear(ev_cond_group& g, clause_group cg);
  void mark_unnecessary_conditions_backward(BitArray& marks);
  void generate_backward_conflict_formula_linear(ev_cond_group& g, clause_group cg);
  // Every non-cut-off event chosen in a is chosen in b.
  void generate_inclusion_constraints_symmetric(ev_cond_group& a, ev_cond_group& b, clause_group cg);
  // The group's literals of the events, one per entry, created on demand.
  void compute_evset_lits(ev_cond_group& g, const dyn_arr<E*>& events, lit_set& out);

  // The per-solution callback of the enumeration: stores a solution of the problem given.
  static void process_solution_stat(const BoolCube& cube, void* problem);

  // Deleting a clause group through the problem also makes every group forget the derived
  // literals defined in it, which would otherwise stay stored without their clauses.
  void delete_clause_group(clause_group g);
  clause_group reallocate_clause_group(clause_group g);

 protected:
  // The producers of a condition as events of P.
  static E* producer(const C* c, unsigned i) { return static_cast<E*>(c->preset_items()[i]); }
  // Marks the conditions whose at-most-one constraint over their non-cut-off neighbours (consumers
  // when forward, producers otherwise) is implied by another condition's.
  void mark_implied(BitArray& marks, bool forward);
  // card1 over the non-cut-off neighbours of every unmarked condition.
  void generate_at_most_one(ev_cond_group& g, clause_group cg, bool forward);
  // The event's non-cut-off neighbours two arcs away through its preset (backward) or postset
  // (forward) conditions, then through their producers or consumers.
  void neighbours(E* e, bool through_preset, bool to_producers, dyn_arr<E*>& out);
  // Emits the gate over the inputs in cg, both phases, and stores its output at entry i of
  // array k with what it rests on.
  literal define(ev_cond_group& g, unsigned k, unsigned i, unsigned kind, const lit_set& inputs, ecg_definition& def,
                 clause_group cg);
  // The gate of kind over the marked-condition literals of the conditions, stored likewise.
  literal define_over_marked(ev_cond_group& g, unsigned k, unsigned i, unsigned kind, const dyn_arr<C*>& conditions,
                             clause_group cg);
};

#include "check/mc_problem_causality.h"
#include "check/mc_problem_conflicts.h"
#include "check/mc_problem_count.h"
#include "check/mc_problem_inclusion.h"
#include "check/mc_problem_marking.h"
#include "check/mc_problem_min_cost.h"
#include "check/mc_problem_results.h"
#include "check/mc_problem_solving.h"

// Last: the instances compiled in the library, declared once every member is defined.
#include "check/mc_problem_instances.h"
