// The SAT-based non-local cut-off checkers: for a new event e they look for any configuration C
// of the prefix built so far that reaches the final state of [e] and is smaller than [e] in the
// adequate order, and make it e's correspondent. One checker per worker thread, made by the
// factory of its prefix kind; a checker owns its problem (and so its solver), its two
// configurations and its final state. The prefix and the events checked are the unfolder's.
#pragma once

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "check/mc_problem_pref.h"
#include "check/stg/mc_stg_basic.h"
#include "unfold/cond_label.h"
#include "unfold/cutoff_check.h"
#include "unfold/final_state.h"
#include "unfold/final_state_hl.h"
#include "unfold/local_conf.h"

// Condition labels compared by token value: conditions of one place that carry equal colours
// (distinct token objects) and the tokens a final state computes are one label.
struct cond_label_value_eq {
  bool operator()(const CondLabel& a, const CondLabel& b) const {
    return a.place == b.place && (a.token == b.token || PNToken::compare_pn_tokens(a.token, b.token) == 0);
  }
};
typedef std::unordered_map<CondLabel, literal, std::hash<CondLabel>, cond_label_value_eq> label_literal_map;
typedef std::unordered_map<CondLabel, lit_set, std::hash<CondLabel>, cond_label_value_eq> label_literals_sets;

template <class X>
class mc_problem_cutoff_implementation_general : public mc_problem_cutoff_implementation {
 public:
  typedef std::remove_pointer_t<decltype(std::declval<X&>().prefix)> P;
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;

  X problem;
  unsigned size_bound = 0;
  std::unique_ptr<TLocal_conf<P>> event_conf;  // [e] of the event under check
  std::unique_ptr<Final_State<P>> final_state;
  TLocal_conf<P> found_conf;  // the configuration the solver found; its counters are ours

  // Reads "order" (its low eight bits); the problem reads its own keys. Takes the final state.
  mc_problem_cutoff_implementation_general(P* prefix, mc_opt& options, Final_State<P>* state);

  void re_init(unsigned bound) override;
  void check_cutoff(void* event) override;
  unsigned get_num_comparisons_set_inclusion() const override { return found_conf.SetIncl; }
  unsigned get_num_comparisons_McM() const override { return found_conf.McM; }
  unsigned get_num_comparisons_SL() const override { return found_conf.SL; }
  unsigned get_num_comparisons_ERV() const override { return found_conf.ERV; }
  unsigned get_num_comparisons_SAT() const override { return found_conf.SAT; }

  // One literal per condition label, true when a condition with the label is in the cut of C.
  virtual void generate_label_constraints(const label_literals_sets& labels) = 0;
  // The per-event constraints, in the check group.
  virtual void prepare() {}
  // Whether C (found_conf), which the solver found, becomes e's correspondent; otherwise C and
  // every configuration that holds it are blocked. Here: C is smaller than [e].
  virtual bool accepts_found() { return found_is_smaller(); }

  // The group describing C, and the clause group of the per-event constraints.
  ev_cond_group& ecg0() { return *problem.groups[0]; }
  clause_group check_group() const { return problem.solver->groups[1]; }

 protected:
  // Whether C (found_conf) is smaller than [e] (event_conf) in the order "order" gives.
  bool found_is_smaller();
};

// Safe nets: the marking of C must hold exactly the labels that [e]'s marking holds.
template <class X>
class mc_problem_cutoff_implementation_safe : public mc_problem_cutoff_implementation_general<X> {
  typedef mc_problem_cutoff_implementation_general<X> base;

 public:
  typedef typename base::P P;
  label_literal_map label_literals;

  using base::base;
  void generate_label_constraints(const label_literals_sets& labels) override;
  void prepare() override;
};

// STG prefixes: also the code of C must be the code [e] reaches, and no dummy event of C is
// maximal, so that shifting a configuration from [e] to C leaves none maximal either. Dummy
// events are left to the unfolder's own rule: a non-local correspondent of one could let the
// prefix miss signals enabled through dummies.
template <class X>
class mc_problem_cutoff_implementation_STG : public mc_problem_cutoff_implementation_safe<X> {
  typedef mc_problem_cutoff_implementation_safe<X> base;

 public:
  using base::base;
  void re_init(unsigned bound) override;
  void check_cutoff(void* event) override;
  void prepare() override;
};

typedef mc_problem_cutoff_implementation_STG<mc_STG_basic> mc_cutoff_STG_checker;
typedef mc_problem_cutoff_implementation_safe<mc_problem_pref_templ<LLMCIProcess<event, LLNet>>> mc_cutoff_LL_checker;
typedef mc_problem_cutoff_implementation_safe<mc_problem_pref_templ<HLPrefix>> mc_cutoff_HL_checker;

extern template class mc_problem_cutoff_implementation_general<mc_STG_basic>;
extern template class mc_problem_cutoff_implementation_safe<mc_STG_basic>;
extern template class mc_problem_cutoff_implementation_STG<mc_STG_basic>;
extern template class mc_problem_cutoff_implementation_general<mc_problem_pref_templ<LLMCIProcess<event, LLNet>>>;
extern template class mc_problem_cutoff_implementation_safe<mc_problem_pref_templ<LLMCIProcess<event, LLNet>>>;
extern template class mc_problem_cutoff_implementation_general<mc_problem_pref_templ<HLPrefix>>;
extern template class mc_problem_cutoff_implementation_safe<mc_problem_pref_templ<HLPrefix>>;

// A holder with a new checker of class Checker over the prefix (untyped), whose final states are
// of class FS; the holder and its checker belong to the caller.
template <class Checker, class FS>
mc_problem_cutoff_holder* make_cutoff_checker(void* prefix, mc_opt& options) {
  typedef typename Checker::P P;
  P* p = static_cast<P*>(prefix);
  auto* holder = new mc_problem_cutoff_holder;
  holder->checker = std::make_unique<Checker>(p, options, new FS(p));
  return holder;
}

// The factories of the three prefix kinds (mc_problem_cutoff_factory): the prefix, untyped, and
// the options. The holder returned and its checker belong to the caller.
mc_problem_cutoff_holder* mc_problem_cutoff_STG_safe_factory(void* prefix, mc_opt& options);
mc_problem_cutoff_holder* mc_problem_cutoff_LL_safe_factory(void* prefix, mc_opt& options);
mc_problem_cutoff_holder* mc_problem_cutoff_HL_strictly_safe_factory(void* prefix, mc_opt& options);
