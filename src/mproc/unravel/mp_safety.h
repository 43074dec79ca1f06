// MPbuilder: unsafety that the unravellers' configurations show. A run of mp-events in causal
// order is fired on the net with token counts; two producers of one mp-condition in one
// configuration are fired together with their causal pasts. On a safe net neither ever shows a
// second token; on an unsafe one the first witness found is reported as "the net is not safe".
// The final check asks one SAT question of the finished merged process: is there a
// configuration with two producers of one mp-condition, or two marked mp-conditions of a place.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/error.h"
#include "core/messages.h"
#include "mproc/unravel/mp_builder.h"

template <class MP>
bool MPbuilder<MP>::run_is_safe(const dyn_arr<E*>& run, T* t) const {
  // Tokens are counted, not flipped as in a marking of bits: a second token must show.
  N* n = net();
  std::vector<unsigned> tokens(n->places.size(), 0);
  for (PL* p : n->places) tokens[p->number - 1] = p->is_initially_marked() ? 1 : 0;
  auto fire = [&](T* u) {
    for (PL* p : u->preset)
      if (tokens[p->number - 1] > 0) --tokens[p->number - 1];
    PL* second = nullptr;
    for (PL* q : u->postset)
      if (++tokens[q->number - 1] > 1 && !second) second = q;
    return second;
  };
  dyn_arr<E*> fired;
  auto unsafe = [&](PL* q, const std::string& last) {
    std::string trace = get_trace_string(fired);
    Error(non_safe_net(q->get_name(), trace + (trace.empty() || last.empty() ? "" : ",") + last));
    return false;
  };
  for (E* e : run) {
    PL* q = fire(e->label);
    fired.append(e);
    if (q) return unsafe(q, "");
  }
  if (t)
    if (PL* q = fire(t)) return unsafe(q, t->get_name());
  return true;
}

template <class MP>
bool MPbuilder<MP>::configuration_is_safe(const dyn_arr<E*>& run, T* t) const {
  if (!run_is_safe(run, t)) return false;
  // A consumer between the two producers of an mp-condition hides the second token from the
  // whole run; the producers' pasts alone (which cannot hold that consumer) show it.
  std::unordered_set<const E*> in_run(run.begin(), run.end());
  for (C* b : this->prefix->places) {
    dyn_arr<E*> producers;
    for (E* x : b->preset)
      if (in_run.count(x)) producers.append(x);
    if (producers.size() < 2) continue;
    std::unordered_set<const E*> past;
    dyn_arr<E*> stack;
    for (unsigned i = 0; i < 2; ++i) stack.append(producers[i]);
    while (!stack.empty()) {
      E* x = stack.pop();
      if (!past.insert(x).second) continue;
      for (C* c : x->preset)
        for (E* y : c->preset)
          if (in_run.count(y) && !past.count(y)) stack.append(y);
    }
    dyn_arr<E*> witness;
    for (E* x : run)
      if (past.count(x)) witness.append(x);
    if (!run_is_safe(witness, nullptr)) return false;
  }
  return true;
}

template <class MP>
bool MPbuilder<MP>::extension_is_safe(ev_cond_group& g, T* t) {
  dyn_arr<E*> run;
  this->store_trace(g, run);
  return configuration_is_safe(run, t);
}

namespace mp_safety_detail {

// A literal that implies that at least two of the literals hold (one direction only: the
// search asks for it to be true).
inline literal at_least_two(SAT_solver& s, const lit_set& lits, clause_group cg) {
  literal any = lits[0];  // some literal before position i holds
  lit_set pairs;
  for (unsigned i = 1; i < lits.size(); ++i) {
    literal pair = s.new_literal(false);
    s.add_clause(~pair, any, cg);
    s.add_clause(~pair, lits[i], cg);
    pairs.append(pair);
    if (i + 1 == lits.size()) break;
    literal next = s.new_literal(false);
    s.add_clause(~next, any, lits[i], cg);
    any = next;
  }
  literal two = s.new_literal(false);
  lit_set clause(pairs);
  clause.append(~two);
  s.add_clause(clause, cg);
  return two;
}

}  // namespace mp_safety_detail

template <class MP>
bool MPbuilder<MP>::merged_process_is_safe() {
  using mp_safety_detail::at_least_two;
  const clause_group persistent = clause_group::CLAUSE_GROUP_PERSISTENT;
  MP* mp = this->prefix;
  N* n = net();
  SAT_solver& s = *this->solver;
  s.reset();
  std::unique_ptr<ev_cond_group> g(new ev_cond_group("ec_group_safety", s, mp->transitions.size(),
                                                     mp->places.size(), n->places.size(),
                                                     n->transitions.size(), 0, false));
  // Backward conflicts would rule out the very configurations looked for.
  this->add_configuration_formula(*g, persistent, false);
  if (this->lazy()) this->acyclic_generator.re_init(*g, persistent);

  lit_set witnesses, lits;
  // Two producers of one mp-condition.
  for (C* b : mp->places) {
    lits.clear();
    for (E* x : b->preset)
      if (!x->is_cutoff()) lits.append(g->get_lit(ev_cond_group::EV_LITS, x->number - 1));
    if (lits.size() >= 2) witnesses.append(at_least_two(s, lits, persistent));
  }
  // Two marked mp-conditions of one place.
  std::vector<dyn_arr<C*>> of_place(n->places.size());
  for (C* b : mp->places) of_place[b->label->number - 1].append(b);
  for (const dyn_arr<C*>& l : of_place) {
    if (l.size() < 2) continue;
    lits.clear();
    for (C* b : l) lits.append(this->generate_cond_constraints(b, *g, persistent));
    witnesses.append(at_least_two(s, lits, persistent));
  }
  if (witnesses.empty() || error_level(0) >= 2) return true;
  s.add_clause(witnesses, persistent);
  for (;;) {
    if (!s.solve(true, true) || error_level(0) >= 2) return true;
    // Only cycles are corrected here: a configuration with a cut-off event is still one.
    if (!this->mc_problem_mp<MP>::generate_correction_constraints(*g)) break;
    if (error_level(0) >= 2) return true;
  }
  dyn_arr<E*> run;
  this->store_trace(*g, run);
  return configuration_is_safe(run, nullptr);
}
