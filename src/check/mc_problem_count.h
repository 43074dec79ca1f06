// mc_problem_templ: the number of events in the groups' configurations as a number of the current
// arithmetic encoding. Events that cannot occur together (consumers of one condition, producers
// of one condition) share one counter input, the OR of their literals; the clusters come from a
// greedy hitting set over the conditions around each event. Cut-off events are never counted.
#pragma once

#include "check/mc_problem.h"
#include "sat/arithmetic_factory.h"
#include "sat/hitting_set.h"

// The list of the one group given.
inline dyn_arr<ev_cond_group*> single_group(ev_cond_group& g) {
  dyn_arr<ev_cond_group*> one(1);
  one.append(&g);
  return one;
}

template <class P>
lit_set* mc_problem_templ<P>::generate_count_formula_inputs(dyn_arr<ev_cond_group*>& gs, clause_group cg,
                                                            Gate::PHASE phase) {
  // Condition n stands as 2n in the preset of an event and as 2n + 1 in its postset; an element
  // names the events that compete for it: the consumers of n (even) or its producers (odd).
  hitting_set_solver<unsigned> hs;
  dyn_arr<E*> lone;  // events beside no condition: each is a cluster of its own
  for (E* e : prefix->transitions) {
    if (e->is_cutoff()) continue;
    auto* set = new dyn_arr<unsigned>(e->preset.size() + e->postset.size());
    for (C* c : e->preset) set->append(2 * c->number);
    for (C* c : e->postset) set->append(2 * c->number + 1);
    if (set->size() == 1) hs.singletons.append((*set)[0]);
    if (set->size() == 0) lone.append(e);
    if (set->size() >= 2)
      hs.sets.append(set);
    else
      delete set;
  }
  dyn_arr<unsigned> chosen;
  hs.solve_greedy(chosen);

  dyn_arr<dyn_arr<E*>*> clusters;
  BitArray placed(prefix->transitions.size());
  auto take = [&](E* e, dyn_arr<E*>& cluster) {
    if (e->is_cutoff() || placed.test(e->number - 1)) return;
    placed.set(e->number - 1);
    cluster.append(e);
  };
  for (unsigned x : chosen) {
    const C* c = prefix->places[x / 2 - 1];
    auto* cluster = new dyn_arr<E*>;
    if (x & 1) {
      for (unsigned k = 0; k < c->preset_numit(); ++k) take(producer(c, k), *cluster);
    } else {
      for (E* f : c->postset) take(f, *cluster);
    }
    if (cluster->empty())
      delete cluster;
    else
      clusters.append(cluster);
  }
  for (E* e : lone) {
    clusters.append(new dyn_arr<E*>);
    take(e, *clusters.last());
  }

  const Gate::PHASE gate_phase = ArithmeticFactory::current->counters_are_monotonic() ? phase : Gate::PHASE_BOTH;
  auto* result = new lit_set(clusters.size() * gs.size());
  lit_set inputs;
  for (ev_cond_group* g : gs)
    for (const dyn_arr<E*>* cluster : clusters) {
      inputs.clear();
      for (E* e : *cluster) inputs.append(g->get_lit(ev_cond_group::EV_LITS, e->number - 1));
      Gate gate;
      gate.set_inputs(Gate::GATE_OR, inputs.data(), inputs.size());
      result->append(gate.emit(*solver, cg, gate_phase));
    }
  for (dyn_arr<E*>* cluster : clusters) delete cluster;
  return result;
}

template <class P>
lit_set* mc_problem_templ<P>::generate_count_formula_inputs(ev_cond_group& g, clause_group cg, Gate::PHASE phase) {
  dyn_arr<ev_cond_group*> one = single_group(g);
  return generate_count_formula_inputs(one, cg, phase);
}

template <class P>
lit_set* mc_problem_templ<P>::generate_count_formula(dyn_arr<ev_cond_group*>& gs, clause_group cg,
                                                     Gate::PHASE phase) {
  lit_set* count = generate_count_formula_inputs(gs, cg, phase);
  ArithmeticFactory::current->add_Counter(*solver, *count, cg, phase);
  return count;
}

template <class P>
lit_set* mc_problem_templ<P>::generate_count_formula1(ev_cond_group& g, clause_group cg, Gate::PHASE phase) {
  dyn_arr<ev_cond_group*> one = single_group(g);
  return generate_count_formula(one, cg, phase);
}
