#include "unfold/ltl/ltl_checkers.h"

#include <vector>

#include "check/nonlocal/nonloc_cutoff.h"
#include "sat/arithmetic_factory.h"
#include "unfold/ltl/ltl_pe_computer.h"

namespace {

// A non-local checker (Checker) of an LTL net (over N) that accepts a configuration C as the
// correspondent of [e] only where the table's rule between two events of one final state
// (LTL_PE_computer::handle_potential_cutoff) would make e the cut-off:
// - [e] without an L-event: C smaller than [e] with at least as many I-events, so a return
//   through an I-event is never cut off against a way round it;
// - [e] with its L-event Le: C holds an L-event Ls that comes before Le by the size of its local
//   configuration, then its transition, then its number (Le not yet in the prefix after all), or
//   C holds Le itself, is as large as [e] and smaller in the order.
// [e] holds an L-event exactly when the unfolder takes the slice of an L-event or of the events
// after one (its second mode), so the mode need not be asked. The count of C's I-events is made
// once a slice, the rest of the constraints per event in the check group.
template <class Checker, class N>
class ltl_cutoff_checker : public Checker {
 public:
  typedef typename Checker::P P;
  typedef typename P::EVENT E;

  ltl_cutoff_checker(P* prefix, mc_opt& options, Final_State<P>* state)
      : Checker(prefix, options, state), net_(ltl_net_of<N>(prefix->original_net)), scratch_(prefix, 0) {}

  void re_init(unsigned bound) override {
    Checker::re_init(bound);
    const P* prefix = this->problem.prefix;
    i_count_.clear();
    for (unsigned i = 1; i < prefix->transitions.size(); ++i)
      if (is_I(prefix->transitions[i])) i_count_.append(this->ecg0().get_lit(ev_cond_group::EV_LITS, i));
    i_events_ = i_count_.size();
    if (i_events_)
      ArithmeticFactory::current->add_Counter(*this->problem.solver, i_count_, clause_group::CLAUSE_GROUP_PERSISTENT,
                                              Gate::PHASE_BOTH);
  }

  void prepare() override {
    Checker::prepare();
    SAT_solver& solver = *this->problem.solver;
    const clause_group cg = this->check_group();
    leading_ = nullptr;
    unsigned need = 0;
    for (E* x : *this->event_conf) {
      if (is_L(x)) leading_ = x;
      if (is_I(x)) ++need;
    }
    if (!leading_) {
      if (need > i_events_)
        solver.add_clause(lit_set(), cg);
      else if (need)
        ArithmeticFactory::current->add_GTn(solver, i_count_, need - 1, cg);
      return;
    }
    const P* prefix = this->problem.prefix;
    const key le = key_of(leading_);
    lit_set allowed;
    for (unsigned i = 1; i < prefix->transitions.size(); ++i) {
      E* s = prefix->transitions[i];
      if (is_L(s) && (s == leading_ || key_of(s) < le)) allowed.append(this->ecg0().get_lit(ev_cond_group::EV_LITS, i));
    }
    solver.add_clause(allowed, cg);  // none: no configuration is accepted
  }

  bool accepts_found() override {
    if (!this->found_is_smaller()) return false;
    if (!leading_ || !leading_->number) return true;
    for (E* x : this->found_conf)
      if (x == leading_) return this->found_conf.size() >= this->event_conf->size();
    return true;
  }

 private:
  // The order of L-events: size of local configuration, transition number, event number (0, not
  // yet in the prefix, after every number).
  struct key {
    unsigned size, transition, number;
    bool operator<(const key& o) const {
      if (size != o.size) return size < o.size;
      if (transition != o.transition) return transition < o.transition;
      return number < o.number;
    }
  };

  const LTL_Net<N>& net_;
  TLocal_conf<P> scratch_;        // for the sizes of L-events' local configurations
  std::vector<unsigned> sizes_;   // by event number minus one; 0 not known yet
  lit_set i_count_;               // the number of C's I-events, made by re_init
  unsigned i_events_ = 0;         // the I-events of the prefix at re_init
  E* leading_ = nullptr;          // the L-event of the event under check, if any

  bool is_L(const E* x) const { return x->label && net_.L_transitions.test(x->label->number - 1); }
  bool is_I(const E* x) const { return x->label && net_.I_transitions.test(x->label->number - 1); }

  // A prefix event's local configuration never changes, so its size is computed once; lc_size is
  // not read, other workers write it.
  key key_of(E* x) {
    if (!x->number) return {this->event_conf->size(), x->label->number, ~0u};
    if (sizes_.size() < x->number) sizes_.resize(x->number, 0);
    unsigned& n = sizes_[x->number - 1];
    if (!n) {
      scratch_.clear();
      scratch_.compute_transition_vector(x);
      n = scratch_.size();
    }
    return {n, x->label->number, x->number};
  }
};

}  // namespace

mc_problem_cutoff_holder* ltl_cutoff_LL_factory(void* prefix, mc_opt& options) {
  typedef LLMCIProcess<event, LLNet> P;
  return make_cutoff_checker<ltl_cutoff_checker<mc_cutoff_LL_checker, LLNet>,
                             ltl_final_state<Final_State_LL_safe<P>, LLNet>>(prefix, options);
}

mc_problem_cutoff_holder* ltl_cutoff_STG_factory(void* prefix, mc_opt& options) {
  return make_cutoff_checker<ltl_cutoff_checker<mc_cutoff_STG_checker, STGNet>,
                             ltl_final_state<Final_State_STG_safe<STGPrefix>, STGNet>>(prefix, options);
}

mc_problem_cutoff_holder* ltl_cutoff_HL_factory(void* prefix, mc_opt& options) {
  return make_cutoff_checker<ltl_cutoff_checker<mc_cutoff_HL_checker, HLNet>,
                             ltl_final_state<Final_State_HL_strictly_safe<HLPrefix>, HLNet>>(prefix, options);
}
