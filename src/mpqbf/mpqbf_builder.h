// MPQBFbuilder: the 2QBF-based unraveller. It grows the merged process of a safe net level by
// level (level k: the mp-events that some configuration of k-1 mp-events enables) and drops from
// each level, by a 2QBF check under the adequate order "order", the candidates that are cut-offs.
// Like the SAT builder it makes the merged process and gives it away from build_unravelling; it
// owns its two extra solvers, and the queued candidates until they are inserted or disposed of.
#pragma once

#include <memory>

#include "mproc/unravel/mp_builder.h"
#include "sat/qbf2_hitting_set.h"

// MP is ll_merged_process or stg_merged_process. Reads the SAT builder's options except
// "output_configurations", and "order" (0 to 4) and "no_cutoffs": a caller sets all of them.
template <class MP>
class MPQBFbuilder : public MPbuilder<MP> {
 public:
  typedef MPbuilder<MP> base;
  typedef typename base::E E;
  typedef typename base::C C;
  typedef typename base::T T;
  typedef typename base::PL PL;
  typedef typename base::N N;
  typedef typename base::callback_t callback_t;

  // The universal side of the cut-off check; swapped with the main solver while the universal
  // formula is written, so that the shared encoders write into it.
  std::unique_ptr<SAT_solver> aux_solver;
  // Over the main solver (existential side) and aux_solver (universal side); released first.
  std::unique_ptr<QBF2_solver_hitting_set> qbf_solver;
  unsigned conf_size;  // the current level k; 0 before the first pass

  MPQBFbuilder(N* net, const mc_opt& opt, callback_t cb);
  ~MPQBFbuilder() override;

  // Every configuration this builder encodes is kept acyclic by the eager constraints: its
  // searches read a model without correcting it, so lazily added constraints would never come.
  void add_event_group(ev_cond_group& g, clause_group cg) override;
  // "conf_size=%u |B|=%u |E|=%u |Q|=%u" to the callback, when there is one.
  void print_runing_statistics() const override;
  // The level loop; the merged process is the caller's (null when the net or the options were
  // refused, after the Error).
  MP* build_unravelling() override;

  // Moves the slice's candidates (null entries skipped) into the merged process and out of the
  // queue.
  void increase_mp(const dyn_arr<E*>& slice);

  // ---- candidates and slices ----
  // Appends to the queue every new mp-event that a configuration of the merged process enables.
  // An Error and no further candidate when one would put a second token on a place.
  void compute_new_candidates();
  // The queued candidates that a configuration of exactly k-1 mp-events enables, in queue order.
  void compute_slice_candidates(dyn_arr<E*>& slice);
  // Whether a queued candidate is enabled by some configuration of at least k-1 mp-events.
  bool exist_future_candidates();
  // Under guard g: e's preset is marked after the group's configuration, and that configuration
  // has produced e's output places exactly up to the depth below e's output mp-conditions.
  void generate_external_event_enabledness_constraint(ev_cond_group& g, E* e, clause_group cg, literal guard);
  // Every non-cut-off mp-event of the configuration is not maximal, or feeds a listed event whose
  // selection literal (same index) holds, or is that listed event itself.
  void generate_lconf_constraint_external_selected_e(const dyn_arr<E*>& events, const lit_set& selected,
                                                     ev_cond_group& g, clause_group cg);

  // ---- the cut-off check of a slice ----
  // Leaves in the slice only its candidates that are not cut-offs: those accepted without a check
  // first, then those the 2QBF kept. Stops checking at a solver failure (error level 2).
  void filter_noncutoffs(dyn_arr<E*>& slice);
  // The universal formula in aux_solver: a configuration of k-1 mp-events that enables the
  // selected candidate and whose maximal mp-events feed it; its mp-event literals into P.
  void generate_persistent_cutoff_constraints_usat(const dyn_arr<E*>& slice, const lit_set& U, lit_set& P);
  // The existential formula in the main solver: an event f of that configuration (or the
  // candidate), a configuration of f and a correspondent configuration with the same marking,
  // smaller in the order; the copy of the universal literals into P.
  void generate_persistent_cutoff_constraints_esat(const dyn_arr<E*>& slice, const lit_set& A, const lit_set& X,
                                                   lit_set& P);
  // One literal per place of the net, in place order: marked after the group's configuration.
  // The caller deletes the result.
  lit_set* generate_marking_calculation_constraints(ev_cond_group& g, clause_group cg);
  // The marking after also firing the slice candidate whose selector holds (at most one does).
  void amend_marking_by_extensions(const dyn_arr<E*>& slice, const lit_set& selectors, lit_set& marking,
                                   clause_group cg);

 protected:
  // False (after the Error) when "order" names no adequate order or a transition consumes
  // nothing; the net is left as it was.
  bool accept_input();
  // The candidates left in the queue at the end: cut-off mp-events, or, with "no_cutoffs", deleted
  // together with the new mp-conditions that only they had.
  void dispose_of_waiting_candidates();
  // The base formula of the slice (exact size k-1) and termination (at least k-1) searches.
  std::unique_ptr<ev_cond_group> search_base_formula(bool exact_size);
  // The test of one candidate against the base formula; rolls back unless keep is set.
  bool candidate_enabled(ev_cond_group& g, E* e, bool keep);
  // A new configuration group over the current main solver with the sizes of the moment.
  std::unique_ptr<ev_cond_group> new_group(const char* name, bool no_branch);
};

#include "mpqbf/mpqbf_builder_core.h"
#include "mpqbf/mpqbf_candidates.h"
#include "mpqbf/mpqbf_filter.h"
#include "mpqbf/mpqbf_esat.h"
#include "mpqbf/mpqbf_loop.h"

extern template class MPQBFbuilder<ll_merged_process>;
extern template class MPQBFbuilder<stg_merged_process>;
