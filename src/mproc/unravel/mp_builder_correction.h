// MPbuilder: the cut-off side of the correction of a satisfying configuration: the builder owns
// and rebinds the cut-off constraint generator, finds the first cut-off event of a configuration
// from the markings of local configurations inside it, and lets the generator exclude it.
#pragma once

#include <memory>

#include "core/error.h"
#include "mproc/unravel/mp_builder.h"
#include "mproc/unravel/mp_cutoff_constraints.h"
#include "net/net_graph.h"

template <class MP>
Cutoff_constraint_generator<MPbuilder<MP>>* MPbuilder<MP>::make_cutoff_generator() {
  return new Cutoff_constraint_generator<MPbuilder<MP>>(this);
}

template <class MP>
void MPbuilder<MP>::delete_cutoff_generator() {
  delete cutoff_generator;
  cutoff_generator = nullptr;
}

template <class MP>
void MPbuilder<MP>::rebind_cutoff_generator(ev_cond_group& g, clause_group cg) {
  if (cutoff_generator) cutoff_generator->re_init(&g, cg);
}

template <class MP>
void MPbuilder<MP>::generate_lconf_formula(ev_cond_group& g, E* e, const dyn_arr<E*>& R, clause_group cg) {
  lit_set clause;
  for (E* x : R) {
    if (x == e || x->is_cutoff()) continue;
    // e consumes what x produces: x precedes e whenever both are in.
    if (cutoff_detail::share(x->postset, e->preset)) continue;
    clause.clear();
    clause.append(~g.get_lit(ev_cond_group::EV_LITS, x->number - 1));
    for (C* c : x->postset) clause.append(~this->generate_cond_constraints(c, g, cg));
    this->solver->add_clause(clause, cg);
  }
}

template <class MP>
bool MPbuilder<MP>::handle_cutoff_configuraiton(ev_cond_group& g) {
  dyn_arr<E*> trace;
  this->store_trace(g, trace);
  trace.template sort<cmp_numbers<E>>();
  dyn_arr<pro_node*> nodes;
  for (E* e : trace) nodes.append(e);
  net_graph_tr graph(this->prefix, &nodes);
  graph.topsort();  // the configuration is acyclic here

  BitArray initial;
  this->compute_final_marking(dyn_arr<E*>(), initial);
  if (trace.empty()) return false;

  typedef node_graph::vertex vertex;
  const unsigned n = graph.vertices.size();
  std::unique_ptr<BitArray[]> reached(new BitArray[n]);
  dyn_arr<vertex*> local, stack;
  dyn_arr<E*> events;
  BitArray collected(n), stacked(n);
  auto event_of = [](const vertex* v) { return static_cast<E*>(v->data); };
  // Asks the generator for the constraints of e (and its correspondent f); an internal error
  // when it has nothing new, which would otherwise bring the same configuration back for ever.
  auto constrain = [&](E* e, E* f) {
    if (cutoff_generator && cutoff_generator->run1(e, f)) return true;
    Error(cutoff_constraint_not_added(e->number, f ? f->number : 0));
    return false;
  };

  for (unsigned k = 0; k < n; ++k) {
    vertex* v = graph.vertices[k];
    E* e = event_of(v);
    // The local configuration of e inside the configuration: a depth-first search backwards.
    local.clear();
    collected.clear();
    stacked.clear();
    stack.append(v);
    stacked.set(v->number);
    while (!stack.empty()) {
      vertex* x = stack.pop();
      stacked.reset(x->number);
      if (collected.test(x->number)) continue;
      collected.set(x->number);
      local.append(x);
      for (vertex* p : x->pred)
        if (!collected.test(p->number) && !stacked.test(p->number)) {
          stack.append(p);
          stacked.set(p->number);
        }
    }
    events.clear();
    for (vertex* x : local) events.append(event_of(x));
    this->compute_final_marking(events, reached[k]);

    if (reached[k] == initial) {
      print_message(stderr, "\nGenerating cut-off constraint for e%u and the initial marking", e->number);
      return constrain(e, nullptr);
    }
    for (vertex* w : local) {
      if (w == v || !(reached[w->number] == reached[k])) continue;
      print_message(stderr, "\nGenerating cut-off constraint for e%u and e%u", e->number, event_of(w)->number);
      return constrain(e, event_of(w));
    }
  }
  return false;
}

extern template class Cutoff_constraint_generator<MPbuilder<ll_merged_process>>;
extern template class Cutoff_constraint_generator<MPbuilder<stg_merged_process>>;
