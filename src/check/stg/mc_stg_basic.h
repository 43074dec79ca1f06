// mc_STG_basic: the checking problem over the prefix of a signal transition graph. It adds to each
// configuration group the signals' code values (through tracers: extra conditions marked while a
// signal is 1), their enabledness and next-state values, constrains dummy events, and keeps the
// coding-conflict cores of searches for encoding conflicts. It owns its tracers, its cores and
// its per-event tables; the prefix is the caller's.
#pragma once

#include <cstdint>

#include "check/coding_core.h"
#include "check/mc_problem_pref.h"
#include "core/bit_array.h"
#include "core/ptr_set.h"
#include "unfold/stg_prefix.h"

class mc_STG_basic : public mc_problem_pref_templ<STGPrefix> {
 public:
  typedef mc_problem_pref_templ<STGPrefix> base;
  typedef dyn_arr<STGcondition*> tracer_list;

  // One tracer list per signal of the STG, at the signal's index; null until first needed.
  // Tracer conditions belong to none of the prefix's lists (number 0, no place).
  dyn_arr<tracer_list*>* signal_tracers = nullptr;
  // Per event (number - 1): its complementary-set literal, LITERAL_UNINITIALIZED until made.
  dyn_arr<literal> cs_vars;
  unordered_set_ptr<Core> cores;  // owns its cores
  // Bit k - 1 set when event number k belongs to a dummy signal.
  BitArray_templ<unsigned int> dummies;
  // Per signal index: its value before any event, 0 or 1 (see derive_initial_values).
  dyn_arr<unsigned> initial_values;
  // Per signal index: set by build_signal_tracers for a signal whose toggles occur side by side
  // (it stays set while the prefix grows); its code is the parity of its events, and it has no
  // tracers.
  BitArray parity_coded;

  // Reads the options of the base problem and none of its own.
  mc_STG_basic(STGPrefix* prefix, const mc_opt& options);
  ~mc_STG_basic() override;

  void print_results(FILE*) override {}
  // The group with num_signals set to the number of non-dummy signals.
  unsigned new_ec_group() override;
  // Causality, conflicts and the dummy clauses.
  void add_event_group(ev_cond_group& g, clause_group cg) override;
  // e is enabled after the configuration, dummy events on its way looked through.
  literal generate_event_enabledness_constraints(STGevent* e, ev_cond_group& g, clause_group cg) override;

  virtual bool in_encoding_conflict(const dyn_arr<STGevent*>&, const dyn_arr<STGevent*>&) const { return false; }
  // The code value of one signal in g.
  virtual literal generate_partial_code_constraints1(STGsignal* s, ev_cond_group& g, clause_group cg);
  // A non-cut-off dummy event occurs only with one of its non-cut-off direct successors.
  virtual void generate_dummy_constraints(ev_cond_group& g, clause_group cg);
  // The enabledness literals of the signals listed (null: every output and internal signal).
  virtual void generate_constraints_computing_partial_outputs(const dyn_arr<STGsignal*>* signals, ev_cond_group& g,
                                                              clause_group cg);
  virtual literal generate_constraints_computing_signal_enabledness1(STGsignal* s, ev_cond_group& g,
                                                                     clause_group cg);
  // The code value exclusive-or the enabledness.
  virtual literal generate_constraints_nxt1(STGsignal* s, ev_cond_group& g, clause_group cg);
  virtual void generate_oneoff_constraints(clause_group) {}
  // Clauses over the complementary-set literals of g1 and g2 that restrict how a later pair's
  // difference may hold the core's outermost events.
  virtual void generate_complementary_set_constraints(Core* core, ev_cond_group& g1, ev_cond_group& g2,
                                                      clause_group cg);
  // Null, or new cores (the array and the cores the caller's) that core splits into besides other.
  virtual dyn_arr<Core*>* is_composite_due_to(const Core* core, const Core* other) const;
  // Stores core unless an equal one is stored; no clause. An unstored core stays the caller's.
  virtual void add_core(Core* core);
  // Feeds every stored core through process_new_core again, for the groups given.
  virtual void process_existing_cores(ev_cond_group& g1, ev_cond_group& g2, clause_group cg);
  // Takes core over and integrates it: stored cores it proves composite are replaced by their
  // remainders, and every newly stored core gets its complementary-set clauses.
  virtual void process_new_core(Core* core, ev_cond_group& g1, ev_cond_group& g2, clause_group cg);
  virtual void transfer_cores() {}
  virtual uintptr_t iterator_end() { return 0; }
  virtual void generate_tmp(clause_group) {}

  // ---- dummy events ----
  void find_dummies(BitArray_templ<unsigned int>& bits);
  bool is_downward_closed(const dyn_arr<STGevent*>& events) const;
  // Sorts by number and removes the maximal dummy events, repeatedly from the top.
  void strip_max_dummies(dyn_arr<STGevent*>& events) const;

  // ---- signals ----
  // Per event position: its signal predecessor (the greatest event of its signal in its local
  // configuration besides it) or null.
  void build_signal_predecessors(dyn_arr<STGevent*>& preds);
  // Builds signal_tracers. The value before an event is the initial value flipped by each event
  // of its signal below it; a toggle rises or falls as that value says. Reports "the STG is
  // inconsistent" for a rise at 1, a fall at 0, or an edge side by side with another edge of its
  // signal that is not both toggles.
  void build_signal_tracers();
  // The code literals of the signals listed (null: every non-dummy signal).
  void generate_partial_code_constraints(const dyn_arr<STGsignal*>* signals, ev_cond_group& g, clause_group cg);
  // The complementary-set literal of e for g1 and g2: e lies in exactly one of their
  // configurations. Made once per event for one pair of groups of one solver.
  literal gen_CS_var(STGevent* e, ev_cond_group& g1, ev_cond_group& g2, clause_group cg);

  // Brings the per-event and per-signal tables up to the prefix as it is now (it may have grown
  // since the problem was made): dummies, an empty complementary-set cache, initial values, and
  // the tracers dropped to be built again on demand. Call it after resetting the solver.
  void refresh_prefix_tables();
  // The value of every non-dummy signal before any event, from its first rise or fall in the
  // event list and the events of the signal below it; the STG's value for a signal that only
  // toggles or has no events.
  void derive_initial_values();
  // Whether some configuration holds both events and neither lies below the other.
  bool concurrent(STGevent* e, STGevent* f) const;

  // The number of non-dummy signals (outputs, internal signals and inputs).
  unsigned non_dummy_signals() const;
  bool is_dummy(const STGevent* e) const { return e->label && e->label->is_dummy(); }

 private:
  void delete_tracers();
  // Per event position, for the events analysed so far: its signal predecessor and the number
  // of events of its signal below it. Events never change, and the prefix only grows, so an
  // analysis is extended, not made again; another prefix starts it afresh.
  dyn_arr<STGevent*> signal_preds;
  dyn_arr<unsigned> signal_below;
  const STGevent* last_analysed = nullptr;
  // The number of events whose signals' order build_signal_tracers has checked.
  unsigned order_checked = 0;
  void update_signal_history();
  // Checks that the events of one signal (in list order) follow one another, or marks the signal
  // parity_coded when only toggles are side by side; pairs of events checked before are passed
  // over. False after reporting an inconsistency.
  bool check_signal_order(const dyn_arr<STGevent*>& events);
  // What the complementary-set literals were made for: the pair of groups, their solver and per
  // event the two event literals they rest on, so that other groups or a reset never see them.
  const ev_cond_group *cs_g1 = nullptr, *cs_g2 = nullptr;
  const SAT_solver* cs_solver = nullptr;
  dyn_arr<uint64_t> cs_inputs;
  void reset_cs_vars();
};
