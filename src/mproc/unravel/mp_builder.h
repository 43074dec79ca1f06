// MPbuilder: the SAT-based unraveller that grows the merged process of a safe net directly, base
// event after base event, each new mp-event found as a satisfying assignment of the main
// configuration group. It creates the merged process and never deletes it: build_unravelling
// hands it to the caller. It owns its solver, groups and cut-off constraint generator, and the
// lists below; the net stays the caller's (changed during a build, restored at its end).
#pragma once

#include <list>

#include "core/bit_array.h"
#include "core/dyn_arr.h"
#include "core/mc_opt.h"
#include "mproc/mc_problem_mp.h"

// The cut-off constraint generator over a builder kind B; owned by the builder.
template <class B>
class Cutoff_constraint_generator;

// MP is ll_merged_process or stg_merged_process. Reads "solver", "restrict_branching",
// "store_cnf_formula", "all_solutions", "optimistic_successors", "incremental_acyclic_constraint",
// "backward_conflict_constraints" and "output_configurations": a caller sets all of them.
template <class MP>
class MPbuilder : public mc_problem_mp<MP> {
 public:
  typedef mc_problem_mp<MP> base;
  typedef typename base::E E;
  typedef typename base::C C;
  typedef typename MP::TRANSITION T;
  typedef typename MP::PLACE PL;
  typedef typename MP::NET N;
  typedef void (*callback_t)(const char*);

  // Owned; made by the constructor with make_cutoff_generator and bound to every base-event
  // search (rebind_cutoff_generator); freed with the builder.
  Cutoff_constraint_generator<MPbuilder<MP>>* cutoff_generator;
  callback_t callback;  // running statistics; may be null
  // Per net transition (number - 1): the transitions that may follow it; owned lists.
  dyn_arr<dyn_arr<T*>*> successor_lists;
  // The base events still to be processed; a null entry is an iteration without base event.
  // Queued mp-events (and the unnumbered mp-conditions they made) belong to the builder until
  // they are inserted; those left after an early stop are freed when the build hands out its
  // result (hand_out).
  std::list<E*> queue;
  // Per net place (number - 1): its mp-conditions by increasing depth; owned lists whose last
  // entry may be the unnumbered mp-condition of a queued mp-event. Emptied when a build hands out
  // its result: the numbered entries belong to the merged process, which may go first.
  dyn_arr<dyn_arr<C*>*> place_conditions;
  // Transitions (of the net as it stands during a build, number - 1) that lost a preset place
  // with the dead nodes: they never fire and are never tried.
  BitArray dead_transitions;
  // The live transitions of the net during a build, in its order: the full candidate set.
  dyn_arr<T*> live_transitions;

  // Creates a new empty merged process over the net; the caller receives it from
  // build_unravelling.
  MPbuilder(N* net, const mc_opt& opt, callback_t cb);
  ~MPbuilder() override;

  void print_results(FILE*) override {}
  // Acyclicity corrections first (lazy mode), then cut-off configurations.
  bool generate_correction_constraints(ev_cond_group& g) override;

  // "|B|=%u |E|=%u |Q|=%u" to the callback, when there is one.
  virtual void print_runing_statistics() const;
  // Validates a new extension against the configuration that enabled it (an Error and false on
  // the first failure), and against the expected merged process when a file names one.
  virtual bool check_solution_mp(ev_cond_group& g, E* base_event, E* ext) const;
  // The loop; returns the merged process, also after an early stop (error level 2), or null
  // (after the Error) when the net is refused or an extension would make it unsafe.
  virtual MP* build_unravelling();

  // ---- the loop's steps ----
  void preprocess_net();
  // False (after the Error) when a place holds more than one token, or when the first firings
  // would put a second one on a place (initial_firings_are_safe): nothing more is built.
  bool insert_init_marking();
  // False (after the Error) when an initially enabled transition, or two of them with disjoint
  // presets, would mark a place that is marked or that the other marks too. No SAT search sees
  // these: the initial mp-events are never the extension of a configuration.
  bool initial_firings_are_safe() const;
  void insert_initially_enabled_transitions();
  void insert_event(E* x);
  E* extract_from_the_queue();
  // One of successor_lists or the net's transition array; not the caller's.
  const dyn_arr<T*>& get_potential_successors(E* e);
  // Writes "error_assignment", "error_trace" and "error.mp" and ends the process.
  [[noreturn]] void report_comparison_error(ev_cond_group& g, E* x);

  // ---- extension search ----
  void generate_transition_independent_constraints(ev_cond_group& g, E* e, clause_group cg);
  void generate_enabling_constraint(ev_cond_group& g, E* e, T* t, clause_group cg);
  // Defines, once per base-event search, the marked literal of every mp-condition that a
  // candidate's clauses ask for, so that the candidate groups only reuse them.
  void define_marked_conditions(ev_cond_group& g, clause_group cg);
  void generate_lconf_constraint_external(ev_cond_group& g, T* t, clause_group cg);
  void generate_nonredundancy_constraint(ev_cond_group& g, E* x, clause_group cg);
  void generate_nonredundancy_constraints(ev_cond_group& g, T* t, clause_group cg);
  // A new mp-event of t from the last satisfying assignment; the caller's until inserted.
  E* extract_possible_extension(ev_cond_group& g, T* t);

  // ---- cut-off constraints (the generator's side) ----
  // True when a cut-off event of the group's configuration was found and constraints added.
  bool handle_cutoff_configuraiton(ev_cond_group& g);
  // Makes the group's configuration one whose only maximal mp-event is e (over the relevant
  // mp-events R, sorted by number).
  void generate_lconf_formula(ev_cond_group& g, E* e, const dyn_arr<E*>& R, clause_group cg);
  // The generator this builder uses, or null to build without cut-off constraints.
  Cutoff_constraint_generator<MPbuilder<MP>>* make_cutoff_generator();
  void delete_cutoff_generator();
  // Binds the generator (when there is one) to a new base-event search.
  void rebind_cutoff_generator(ev_cond_group& g, clause_group cg);

  N* net() const { return this->prefix->get_original_net(); }

 protected:
  // The candidate clause group: slot 1 of the solver's group list.
  clause_group candidate_group() const { return this->solver->groups[1]; }
  bool is_dead(const T* t) const { return t->number <= dead_transitions.size() && dead_transitions.test(t->number - 1); }
  // The list of a place's mp-conditions.
  dyn_arr<C*>& conditions_of(const PL* p) const { return *place_conditions[p->number - 1]; }
  // Frees the queued mp-events and the unnumbered mp-conditions of the place lists.
  void release_unbuilt_nodes();
  // False (after the Error) when some transition of the net consumes nothing: neither builder
  // takes such a net.
  bool presets_accepted() const;
  // After a satisfying model of a search for an extension by t (or null): false (after the
  // Error, with the firings up to the second token as the trace) when firing the configuration
  // in causal order, and then t, puts two tokens on a place. A configuration that does so, met
  // by any search, shows that the net is unsafe; on a safe net this never fails.
  bool extension_is_safe(ev_cond_group& g, T* t);
  // The same for a run given in causal order: fired with token counts, and the pasts of every
  // two producers of one mp-condition in it fired on their own.
  bool configuration_is_safe(const dyn_arr<E*>& run, T* t) const;
  // The firing of the run (and then t, when not null) with token counts only.
  bool run_is_safe(const dyn_arr<E*>& run, T* t) const;
  // At the end of a build (cut-off mp-events marked, the other marks clear): false (after the
  // Error) when some configuration of the merged process has two producers of one mp-condition or
  // two marked mp-conditions of one place and its firing shows the second token. One solve.
  bool merged_process_is_safe();
  // The end of every build: frees what was not built and lets go of the place lists, whose
  // mp-conditions the merged process owns. Returns the merged process when accepted; otherwise
  // keeps it in discarded (freed with the builder) and returns null.
  MP* hand_out(bool accepted);
  // The finish: restores the net, sorts and renumbers the merged process, clears the marks.
  void finish();
  // The quick rejection of a candidate, without SAT work: a dead transition, or a preset place
  // whose latest mp-condition is missing or consumed by the base event.
  bool may_follow(T* t, E* e) const;
  // One solve of the current instance, with its size and time written to stderr; true when
  // satisfiable.
  bool solve_reporting();
  // Whether the last satisfying assignment puts x into the group's configuration (an mp-event
  // without literal, marked or not yet inserted, is not in it).
  bool chosen(ev_cond_group& g, const E* x) const;

  MP* discarded = nullptr;  // a merged process refused by build_unravelling; freed with the builder
};

#include "mproc/unravel/mp_builder_core.h"
#include "mproc/unravel/mp_builder_cutoffs.h"
#include "mproc/unravel/mp_unravel_loop.h"
#include "mproc/unravel/mp_extension_search.h"
#include "mproc/unravel/mp_validation.h"
#include "mproc/unravel/mp_error_dump.h"
#include "mproc/unravel/mp_safety.h"

extern template class MPbuilder<ll_merged_process>;
extern template class MPbuilder<stg_merged_process>;

