// mc_problem_pref_templ: the checking problem over a prefix, with a count formula that uses the
// prefix's structure. Events are grouped into clusters of pairwise conflicting events (one
// summand each: a configuration holds at most one of their events), clusters into chains along
// causality (whose summands can only be true as a leading run, so each chain is counted by a
// cheap sort counter), and the chains' numbers are added. Clusters and chains are made afresh on
// every call and belong to whoever asked for them.
#pragma once

#include <algorithm>

#include "check/mc_problem.h"
#include "sat/arithmetic_factory.h"
#include "unfold/hl_prefix.h"
#include "unfold/ll_prefix.h"
#include "unfold/stg_prefix.h"

template <class P>
class mc_problem_pref_templ : public mc_problem_templ<P> {
 public:
  typedef mc_problem_templ<P> base;
  typedef typename base::E E;
  typedef typename base::C C;

  struct ConfCluster {
    dyn_arr<E*> events;                      // in the order they joined
    unsigned index = 0;                      // position in the cluster list
    dyn_arr<ConfCluster*>* chain = nullptr;  // the chain holding the cluster, once there is one
  };
  typedef dyn_arr<ConfCluster*> cluster_chain;  // clusters not owned, in chain order

  using base::base;
  ~mc_problem_pref_templ() override {}

  // Empties both lists (without releasing what they held) and fills them from the prefix: every
  // non-cut-off event in one cluster, any two events of a cluster in conflict, every event of a
  // chain's cluster caused by an event of the cluster before it. The caller owns what it gets.
  void compute_count_clusters(dyn_arr<ConfCluster*>& clusters, dyn_arr<cluster_chain*>& chains);
  // One literal per cluster, at its index: true when the group's configuration holds an event of
  // the cluster. The caller owns the set.
  lit_set* generate_conf_summands(ev_cond_group& g, dyn_arr<ConfCluster*>& clusters, clause_group cg);
  // The number of non-cut-off events of all the groups' configurations; null (nothing added)
  // when the prefix has no event that is not a cut-off.
  lit_set* generate_count_formula(dyn_arr<ev_cond_group*>& gs, clause_group cg, Gate::PHASE phase) override;

  // Deletes the clusters and chains that compute_count_clusters handed out, and empties the lists.
  static void release_count_clusters(dyn_arr<ConfCluster*>& clusters, dyn_arr<cluster_chain*>& chains);

 private:
  struct cmp_index {
    static bool less(const ConfCluster* a, const ConfCluster* b) { return a->index < b->index; }
    static bool eq(const ConfCluster* a, const ConfCluster* b) { return a->index == b->index; }
  };
  // A direct predecessor of an event and its cluster.
  struct cause {
    E* event;
    ConfCluster* cluster;
  };
  struct cmp_cause {
    static bool less(const cause& a, const cause& b) { return a.cluster->index < b.cluster->index; }
    static bool eq(const cause& a, const cause& b) { return a.cluster == b.cluster; }
  };

  // Whether e may join cluster k: every event of k competes with e directly (it is in x, the
  // direct conflicts of e) or through two different events of one cluster that cause them.
  bool admits(const ConfCluster& k, const dyn_arr<E*>& x, const dyn_arr<cause>& causes_of_e,
              const dyn_arr<ConfCluster*>& cluster_of);
  // The causes of e with their clusters (causes without one are left out).
  void causes(E* e, const dyn_arr<ConfCluster*>& cluster_of, dyn_arr<cause>& out);
  void make_clusters(dyn_arr<ConfCluster*>& clusters);
  void make_chains(const dyn_arr<ConfCluster*>& clusters, dyn_arr<cluster_chain*>& chains);
};

template <class P>
void mc_problem_pref_templ<P>::causes(E* e, const dyn_arr<ConfCluster*>& cluster_of, dyn_arr<cause>& out) {
  dyn_arr<E*> pre;
  this->get_event_direct_predecessors(e, pre);
  out.clear();
  for (E* p : pre)
    if (ConfCluster* k = cluster_of[p->number - 1]) out.append(cause{p, k});
}

template <class P>
bool mc_problem_pref_templ<P>::admits(const ConfCluster& k, const dyn_arr<E*>& x, const dyn_arr<cause>& causes_of_e,
                                      const dyn_arr<ConfCluster*>& cluster_of) {
  dyn_arr<cause> both;
  for (E* f : k.events) {
    if (std::binary_search(x.begin(), x.end(), f, cmp_numbers<E>::less)) continue;
    // Two different causes in one cluster are in conflict, and so are the events they cause.
    causes(f, cluster_of, both);
    both.append(causes_of_e);
    both.template sort<cmp_cause>();
    bool inherited = false;
    for (unsigned i = 1; i < both.size() && !inherited; ++i)
      inherited = both[i].cluster == both[i - 1].cluster && both[i].event != both[i - 1].event;
    if (!inherited) return false;
  }
  return true;
}

template <class P>
void mc_problem_pref_templ<P>::make_clusters(dyn_arr<ConfCluster*>& clusters) {
  dyn_arr<ConfCluster*> cluster_of;  // by event number - 1
  cluster_of.extend(this->prefix->transitions.size());
  for (ConfCluster*& k : cluster_of) k = nullptr;
  dyn_arr<E*> pre, x, succ;
  dyn_arr<cause> causes_of_e;
  dyn_arr<ConfCluster*> candidates;
  for (E* e : this->prefix->transitions) {
    if (e->is_cutoff()) continue;
    this->get_event_direct_predecessors(e, pre);
    this->get_event_direct_conflicts(e, x);
    // Clusters that may hold an event in conflict with e: those of the successors of the events
    // in the clusters of e's causes, and, when e consumes an initial condition, those of its
    // direct conflicts.
    candidates.clear();
    for (E* p : pre) {
      ConfCluster* kp = cluster_of[p->number - 1];
      if (!kp) continue;
      for (E* g : kp->events) {
        this->get_event_direct_successors(g, succ);
        for (E* s : succ)
          if (ConfCluster* ks = cluster_of[s->number - 1]) candidates.append(ks);
      }
    }
    bool initial = false;
    for (C* c : e->preset) initial = initial || c->preset_numit() == 0;
    if (initial)
      for (E* f : x)
        if (ConfCluster* kf = cluster_of[f->number - 1]) candidates.append(kf);
    // Tried by index, so that the clusters do not depend on anything but the prefix.
    candidates.template sort<cmp_index>();
    candidates.template remove_duplicates<cmp_index>();

    causes(e, cluster_of, causes_of_e);
    ConfCluster* home = nullptr;
    for (ConfCluster* k : candidates)
      if (admits(*k, x, causes_of_e, cluster_of)) {
        home = k;
        break;
      }
    if (!home) {
      home = new ConfCluster;
      home->index = clusters.size();
      clusters.append(home);
    }
    home->events.append(e);
    cluster_of[e->number - 1] = home;
  }
}

template <class P>
void mc_problem_pref_templ<P>::make_chains(const dyn_arr<ConfCluster*>& clusters, dyn_arr<cluster_chain*>& chains) {
  dyn_arr<ConfCluster*> cluster_of;
  cluster_of.extend(this->prefix->transitions.size());
  for (ConfCluster*& k : cluster_of) k = nullptr;
  for (ConfCluster* k : clusters)
    for (E* e : k->events) cluster_of[e->number - 1] = k;
  dyn_arr<E*> pre;
  dyn_arr<ConfCluster*> ends, common;  // clusters ending a chain below one event; below all so far
  for (ConfCluster* k : clusters) {
    common.clear();
    for (unsigned i = 0; i < k->events.size(); ++i) {
      this->get_event_direct_predecessors(k->events[i], pre);
      ends.clear();
      for (E* p : pre) {
        ConfCluster* kp = cluster_of[p->number - 1];
        if (kp && kp->chain && kp->chain->last() == kp) ends.append(kp);
      }
      ends.template sort<cmp_index>();
      ends.template remove_duplicates<cmp_index>();
      if (i == 0)
        common = ends;
      else
        common.template intersect<cmp_index>(ends);
      if (common.empty()) break;
    }
    if (common.empty()) {
      k->chain = new cluster_chain;
      chains.append(k->chain);
    } else {
      k->chain = common.last()->chain;
    }
    k->chain->append(k);
  }
}

template <class P>
void mc_problem_pref_templ<P>::compute_count_clusters(dyn_arr<ConfCluster*>& clusters,
                                                      dyn_arr<cluster_chain*>& chains) {
  clusters.clear();
  chains.clear();
  make_clusters(clusters);
  make_chains(clusters, chains);
}

template <class P>
void mc_problem_pref_templ<P>::release_count_clusters(dyn_arr<ConfCluster*>& clusters,
                                                      dyn_arr<cluster_chain*>& chains) {
  for (ConfCluster* k : clusters) delete k;
  for (cluster_chain* c : chains) delete c;
  clusters.clear();
  chains.clear();
}

template <class P>
lit_set* mc_problem_pref_templ<P>::generate_conf_summands(ev_cond_group& g, dyn_arr<ConfCluster*>& clusters,
                                                          clause_group cg) {
  auto* summands = new lit_set(clusters.size());
  summands->extend(clusters.size());
  lit_set inputs;
  for (ConfCluster* k : clusters) {
    inputs.clear();
    for (E* e : k->events) inputs.append(g.get_lit(ev_cond_group::EV_LITS, e->number - 1));
    if (inputs.size() == 1) {
      (*summands)[k->index] = inputs[0];
      continue;
    }
    Gate gate;
    gate.set_inputs(Gate::GATE_OR, inputs.data(), inputs.size());
    (*summands)[k->index] = gate.emit(*this->solver, cg, Gate::PHASE_BOTH);
  }
  return summands;
}

template <class P>
lit_set* mc_problem_pref_templ<P>::generate_count_formula(dyn_arr<ev_cond_group*>& gs, clause_group cg,
                                                          Gate::PHASE phase) {
  dyn_arr<ConfCluster*> clusters;
  dyn_arr<cluster_chain*> chains;
  compute_count_clusters(clusters, chains);
  if (chains.empty()) return nullptr;
  const ArithmeticFactory* factory = ArithmeticFactory::current;
  const Gate::PHASE counter_phase = factory->counters_are_monotonic() ? phase : Gate::PHASE_BOTH;
  dyn_arr<lit_set*> numbers(gs.size() * chains.size());
  for (ev_cond_group* g : gs) {
    lit_set* summands = generate_conf_summands(*g, clusters, cg);
    for (const cluster_chain* chain : chains) {
      auto* number = new lit_set(chain->size());
      for (const ConfCluster* k : *chain) number->append((*summands)[k->index]);
      factory->add_SortCounter(*this->solver, *number, cg, counter_phase);
      numbers.append(number);
    }
    delete summands;
  }
  release_count_clusters(clusters, chains);
  auto* result = new lit_set;
  factory->add_Sum(*this->solver, numbers, cg, *result, phase);
  for (lit_set* number : numbers) delete number;
  return result;
}

extern template class mc_problem_pref_templ<LLMCIProcess<event, LLNet>>;
extern template class mc_problem_pref_templ<STGPrefix>;
extern template class mc_problem_pref_templ<HLPrefix>;
