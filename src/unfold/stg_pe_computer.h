// STG_PE_computer: the possible-extensions computer of STG prefixes, with the final states that
// hold the signal values and the cut-off rule for events of dummy transitions: such an event
// (option "dummy_cutoffs" 0) stays a cut-off only when the smaller of the two configurations
// lies inside the larger one together with its event and everything else in the larger one is
// dummy. Owns what PE_computer owns.
#pragma once

#include "unfold/final_state.h"
#include "unfold/pe_computer.h"
#include "unfold/stg_prefix.h"

class STG_PE_computer : public PE_computer<STGPrefix, Final_State_STG_safe<STGPrefix>> {
  typedef PE_computer<STGPrefix, Final_State_STG_safe<STGPrefix>> base;

 public:
  STG_PE_computer(STGPrefix* prefix, const mc_opt& opts, dyn_arr<unsigned>* place_counts,
                  const place_condition_lists* conditions, Concurrency_Relation<STGPrefix>* relation,
                  TaskManager* tasks, hashtbl<STGevent>& table, const dyn_arr<index_set_tree*>* trees)
      : base(prefix, opts, place_counts, conditions, relation, tasks, table, trees),
        dummy_rule(options.get("dummy_cutoffs") == 0) {}

  // The dummy rule can leave events with equal final states side by side under any order.
  bool multiple_final_state_instances() override { return dummy_rule || base::multiple_final_state_instances(); }

  // The base rule; for a new dummy event whose cut-off the dummy rule does not let stand, both
  // events stay what they were: no cut-off, and the stored one keeps its slot.
  int handle_potential_cutoff(STGevent* e, STGevent*& slot) override {
    STGevent* s = slot;
    const int r = base::handle_potential_cutoff(e, slot);
    if (r == 0 || !dummy_rule || !e->label->is_dummy()) return r;
    if (r == 1 && dummy_cutoff_stands(s, *lc_A, *lc_B)) return r;
    if (r == -1 && dummy_cutoff_stands(e, *lc_B, *lc_A)) return r;
    e->correspondent.reset();
    s->correspondent.reset();
    slot = s;
    --cutoffs_found;
    return 0;
  }

 private:
  const bool dummy_rule;

  // Whether the cut-off of the larger configuration stands against the smaller one, that of
  // event w: the sizes differ, w lies in the larger one (the virtual initial event, whose
  // configuration is empty, lies in every one) and every event of the larger one outside the
  // smaller one is dummy. Both hold the marks compute leaves: the numbered events of the
  // configuration and, for any but the empty one, the virtual initial event.
  static bool dummy_cutoff_stands(const STGevent* w, const TLocal_conf<STGPrefix>& smaller,
                                  const TLocal_conf<STGPrefix>& larger) {
    if (smaller.size() >= larger.size()) return false;
    if (!w->number || !larger.ev_marks.test(w->number - 1)) return false;
    for (const STGevent* f : larger)
      if (!f->label->is_dummy() && !(f->number && smaller.ev_marks.test(f->number - 1))) return false;
    return true;
  }
};
