// The unfolder classes of the three net kinds, which differ in how an added event gets its
// postset conditions: STGLL_PE_computer_set for low-level nets and STGs (one condition per output
// place), HL_PE_computer_set_templ for high-level nets (each condition coloured with the value of
// its arc's expression over the preset's colours), and STG_PE_computer_set, which also turns on
// the dummy cut-off rule's relaxation for STGs that drive no signal. Ownership as in
// PE_computer_set.
#pragma once

#include "netio/stg/stg_net.h"
#include "unfold/hl_pe_computer.h"
#include "unfold/ll_prefix.h"
#include "unfold/stg_pe_computer.h"
#include "unfold/unfolder/pe_computer_set.h"

template <class C>
class STGLL_PE_computer_set : public PE_computer_set<C> {
  typedef PE_computer_set<C> base;

 public:
  using typename base::CND;
  using typename base::E;
  using base::base;

  void compute_postset(E* e) override {
    auto make = [&](auto* place) {
      CND* c = new CND(this->prefix->places.size() + 1, place, e);
      this->add_condition(c);
      e->postset.append(c);
    };
    if (e == this->prefix->transitions[0]) {
      for (auto* p : this->net->places) {
        const unsigned tokens = p->get_init_marking();
        if (tokens > 1) {
          Error(non_safe_ini_mark(p->get_name()));
          return;
        }
        if (tokens == 1) make(p);
      }
      return;
    }
    for (auto* p : e->label->postset) make(p);
  }
};

template <class C>
class HL_PE_computer_set_templ : public PE_computer_set<C> {
  typedef PE_computer_set<C> base;

 public:
  using typename base::CND;
  using typename base::E;
  using base::base;

  void compute_postset(E* e) override {
    auto make = [&](auto* place, PNToken* colour) {
      CND* c = new CND(this->prefix->places.size() + 1, place, e, colour);
      this->add_condition(c);
      e->postset.append(c);
    };
    if (e == this->prefix->transitions[0]) {
      for (auto* p : this->net->places) {
        const unsigned tokens = p->initial_marking.size();
        if (tokens > 1) {
          Error(non_safe_ini_mark(p->get_name()));
          return;
        }
        if (tokens == 1) make(p, p->initial_marking[0]->copy());
      }
      return;
    }
    const auto* t = e->label;
    dyn_arr<const PNToken*> colours(e->preset.size());
    for (CND* c : e->preset) colours.append(c->get_color());
    for (unsigned k = 0; k < t->postset.size(); ++k) {
      PNToken* v = k < t->tp_exprs.size() ? t->tp_exprs[k]->value(colours.data()) : PNToken::dot.copy();
      make(t->postset[k], v ? v : new PNToken(PNToken::TOK_ERROR));
    }
  }
};

typedef PE_computer<LLMCIProcess<event, LLNet>, Final_State_LL_safe<LLMCIProcess<event, LLNet>>> LL_PE_computer;

class STG_PE_computer_set : public STGLL_PE_computer_set<STG_PE_computer> {
 public:
  STG_PE_computer_set(STGPrefix* p, const mc_opt& opts, TESKAL_print_callback progress,
                      TESKAL_print_callback statistics, mc_problem_cutoff_factory checker_factory = nullptr);
  // The sums of the base, and a warning when cut-offs on dummy events had to end dummy cycles
  // whose look-through enabledness the prefix may then show short.
  void compute_calc_statistics() override;
};
