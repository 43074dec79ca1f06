// STG_PE_computer: the possible-extensions computer of STG prefixes, with the final states that
// hold the signal values and the cut-off rule for STGs with dummy transitions (option
// "dummy_cutoffs" 0). Owns what PE_computer owns.
//
// What the prefix of an STG with dummies must show. A state of the STG is the marking and code
// of a configuration with no maximal dummy event, and the checks read, at a configuration C, a
// signal as enabled when some event e of it extends C through dummy events alone (C u [e] is a
// configuration and [e] \ C \ {e} holds only dummies). The checks use the configurations of
// non-cut-off events without a maximal dummy, so the prefix must hold every state as such a
// configuration, and at each of them every signal enabled through dummies in the STG must have
// its event e in the prefix.
//
// The rule. The base rule makes x a cut-off with correspondent y, [y] smaller than [x] in the
// adequate order and with the same final state. Let L = [x] \ [y].
//  1. x is no dummy: the cut-off stands when y is no dummy either (the empty configuration
//     counts as none).
//  2. x is a dummy: it stands when y lies in [x] and L holds only dummies; when y is a dummy
//     too, the places of x's postset are also among those of y's; and when some event of L
//     other than x leaves a condition in the cut of [x] (a left token), no event concurrent with
//     x can take such a token on its way to a signal event (the test is structural, below).
//  Otherwise neither event is a cut-off.
//
// Why the states stay. Take a configuration K = [x] + E of the unfolding without a maximal
// dummy, and shift it to K' = [y] + I(E), I the isomorphism of the two futures, as the proof of
// completeness does; K' is smaller and has the same marking and code, and an event of I(E) is
// maximal in K' exactly when its image is maximal in K. So K' has no maximal dummy unless y is a
// dummy left maximal. Under 1 y is no dummy. Under 2 with y a dummy: x is no maximal event of K
// (it is a dummy), so E consumes a condition of x's postset; I maps it to the condition of the
// cut of [y] with the same place, which lies in y's postset since x's places are among y's: y
// is not maximal in K' either. Repeating the shift ends at a smallest configuration with the
// state, which holds no cut-off and so lies in the prefix.
//
// Why enabledness through dummies stays. Let C be a configuration of non-cut-off events without
// a maximal dummy, and K = C u [e] with D = [e] \ C \ {e} all dummies, where D holds a cut-off x
// (a dummy, as only dummies lie in D). First, C and L are disjoint: an event of L in C is a
// dummy, so some non-dummy n in C lies above it, and n is not in [x] (L holds only dummies); on
// the causal path from that event to n the first event outside [x] consumes a condition left in
// the cut of [x] by an event of L other than x, and it lies in C with n, concurrent with x,
// which is what the test of 2 excludes. So C meets [x] only in [y], and the events of C beyond
// [x] consume no condition of x or of L: I leaves them as they are. Shifting K gives
// [y] + I(K \ [x]), which holds C, reaches an event I(e) of e's transition, and whose events
// outside C besides I(e) are dummies (those of [y] \ C lie in D); it has |L| fewer events
// outside C. Repeating ends with a run from C through non-cut-off dummies to an event of e's
// transition, all in the prefix.
//
// The structural test. The events concurrent with x that continue [x] fire from the places of
// the cut of [x] without x's postset; the test closes those places under every transition whose
// preset they cover, and follows the left tokens through the transitions that consume one: if
// a signal transition is reached, a signal event could need a left token, and the test fails.
//
// Finiteness. Rules 1 and 2 without the structural test give a finite prefix: a chain of
// non-cut-off events holds at most as many non-dummy events as there are states (two with equal
// states would make the later one a cut-off of the earlier), so a local configuration holds a
// bounded number of non-dummy events (its antichains are co-sets, at most one event per place),
// and along a long chain of dummies a long stretch adds dummies only, where two events of one
// transition with equal final states meet 2. The structural test can fail on every such pair:
// there are STGs whose look-through enabledness no finite prefix shows exactly. So an event may
// be kept by the test only while fewer events of its past were kept by it than the STG has
// dummy transitions; past that bound the cut-off stands, the prefix stays finite, and the
// unfolder reports with a warning that signals enabled through dummy cycles may be missed.
#pragma once

#include "core/bit_array.h"
#include "unfold/final_state.h"
#include "unfold/pe_computer.h"
#include "unfold/stg_prefix.h"

class STG_PE_computer : public PE_computer<STGPrefix, Final_State_STG_safe<STGPrefix>> {
  typedef PE_computer<STGPrefix, Final_State_STG_safe<STGPrefix>> base;

 public:
  // Cut-offs that the bound on kept dummy events made stand although the structural test failed.
  unsigned forced_dummy_cutoffs = 0;

  STG_PE_computer(STGPrefix* prefix, const mc_opt& opts, dyn_arr<unsigned>* place_counts,
                  const place_condition_lists* conditions, Concurrency_Relation<STGPrefix>* relation,
                  TaskManager* tasks, hashtbl<STGevent>& table, const dyn_arr<index_set_tree*>* trees)
      : base(prefix, opts, place_counts, conditions, relation, tasks, table, trees),
        dummy_rule(options.get("dummy_cutoffs") == 0),
        left_places(prefix->original_net->places.size()),
        reached_places(prefix->original_net->places.size()),
        fired(prefix->original_net->transitions.size()),
        passed_on(prefix->original_net->transitions.size()) {
    for (const STGtransition* t : prefix->original_net->transitions) kept_bound += t->is_dummy() ? 1 : 0;
  }

  // The dummy rule can leave events with equal final states side by side under any order.
  bool multiple_final_state_instances() override { return dummy_rule || base::multiple_final_state_instances(); }

  // The base rule, then the dummy rule; a cut-off the dummy rule does not let stand leaves both
  // events what they were: no cut-off, and the stored one keeps its slot.
  int handle_potential_cutoff(STGevent* e, STGevent*& slot) override {
    STGevent* s = slot;
    const int r = base::handle_potential_cutoff(e, slot);
    if (r == 0 || !dummy_rule) return r;
    // A stored event that the new one would make a cut-off: the new one lies in no configuration
    // of it, so the cut-off stands only when neither is a dummy.
    if (r == 1 ? new_cutoff_stands(e, s) : !is_dummy(s) && !is_dummy(e)) return r;
    e->correspondent.reset();
    s->correspondent.reset();
    slot = s;
    --cutoffs_found;
    return 0;
  }

 private:
  const bool dummy_rule;
  unsigned kept_bound = 0;  // the STG's dummy transitions
  // Scratch of the structural test: places and transitions of the original net.
  BitArray left_places, reached_places, fired, passed_on;

  static bool is_dummy(const STGevent* e) { return e->label && e->label->is_dummy(); }

  // Whether the new event x stays a cut-off with the stored correspondent y (the virtual initial
  // event stands for the empty configuration); B holds x's configuration and state, A y's.
  bool new_cutoff_stands(STGevent* x, const STGevent* y) {
    if (!is_dummy(x)) return !is_dummy(y);
    const TLocal_conf<STGPrefix>& lx = *lc_B;
    if (!dummy_loop(y, *lc_A, lx)) return false;
    if (is_dummy(y) && !postset_places_within(x->label, y->label)) return false;
    if (!left_tokens_reach_signals(x, lx, *fs_B, *lc_A)) return true;
    unsigned kept = 0;
    for (const STGevent* f : lx) kept += f != x && f->kept_in_dummy_cycle ? 1 : 0;
    if (kept >= kept_bound) {
      ++forced_dummy_cutoffs;
      return true;
    }
    x->kept_in_dummy_cycle = true;
    return false;
  }

  // Whether the smaller configuration, that of event w, lies inside the larger one with w and
  // everything else in the larger one is dummy (the virtual initial event, whose configuration
  // is empty, lies in every one; an event made in this phase, still unnumbered, in none). Both
  // hold the marks compute leaves: the numbered events of the configuration and, for any but
  // the empty one, the virtual initial event.
  static bool dummy_loop(const STGevent* w, const TLocal_conf<STGPrefix>& smaller,
                         const TLocal_conf<STGPrefix>& larger) {
    if (smaller.size() >= larger.size()) return false;
    if (!w->number || !larger.ev_marks.test(w->number - 1)) return false;
    for (const STGevent* f : larger)
      if (!is_dummy(f) && !(f->number && smaller.ev_marks.test(f->number - 1))) return false;
    return true;
  }

  static bool postset_places_within(const STGtransition* a, const STGtransition* b) {
    for (const STGplace* p : a->postset)
      if (b->postset.linear_search(const_cast<STGplace*>(p)) < 0) return false;
    return true;
  }

  // Whether an event of [x] \ [y] other than x leaves a condition in the cut of [x] that an
  // event concurrent with x could consume on its way to a signal event: the places of the cut
  // without x's postset are closed under the transitions whose presets they cover, and the
  // left tokens are followed through the transitions of that closure that consume one.
  bool left_tokens_reach_signals(const STGevent* x, const TLocal_conf<STGPrefix>& lx,
                                 const Final_State_STG_safe<STGPrefix>& fx, const TLocal_conf<STGPrefix>& ly) {
    left_places.clear();
    bool any = false;
    for (const STGevent* f : lx) {
      if (f == x || (f->number && ly.ev_marks.test(f->number - 1))) continue;
      for (const STGcondition* c : f->postset)
        if (!consumed_within(c, x, lx)) {
          left_places.set(c->label->number - 1);
          any = true;
        }
    }
    if (!any) return false;
    const STGNet& net = *prefix->original_net;
    reached_places.clear();
    for (unsigned i = 0; i < fx.marking.size(); ++i)
      if (fx.marking[i]) reached_places.set(i);
    for (const STGplace* p : x->label->postset) reached_places.reset(p->number - 1);
    fired.clear();
    passed_on.clear();
    for (bool changed = true; changed;) {
      changed = false;
      for (const STGtransition* t : net.transitions) {
        const unsigned i = t->number - 1;
        if (!fired.test(i)) {
          bool covered = true;
          for (const STGplace* p : t->preset) covered = covered && reached_places.test(p->number - 1);
          if (!covered) continue;
          fired.set(i);
          for (const STGplace* p : t->postset) reached_places.set(p->number - 1);
          changed = true;
        }
        if (passed_on.test(i)) continue;
        bool takes_left = false;
        for (const STGplace* p : t->preset) takes_left = takes_left || left_places.test(p->number - 1);
        if (!takes_left) continue;
        if (!t->is_dummy()) return true;
        passed_on.set(i);
        for (const STGplace* p : t->postset) left_places.set(p->number - 1);
        changed = true;
      }
    }
    return false;
  }

  // Whether some event of [x] consumes c (x itself is not linked to its preset yet).
  static bool consumed_within(const STGcondition* c, const STGevent* x, const TLocal_conf<STGPrefix>& lx) {
    if (x->preset.linear_search(const_cast<STGcondition*>(c)) >= 0) return true;
    for (const STGevent* g : c->postset)
      if (g->number && lx.ev_marks.test(g->number - 1)) return true;
    return false;
  }
};
