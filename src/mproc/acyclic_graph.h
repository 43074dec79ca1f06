// acyclic_formula_generator: the graph of a merged process in which its cycles are sought (the
// mp-conditions that are not post-cut-off, the mp-events that are not cut-offs, their arcs and the
// no-gap arcs), cut into the component graphs that can hold a cycle, and the eager pass over them.
// The graphs built for one rebuilding live only for it; the component graphs are the generator's.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/error.h"
#include "core/scc.h"
#include "mproc/acyclic_formula.h"
#include "net/mp_order.h"

template <class MP>
void acyclic_formula_generator<MP>::clear_components() {
  for (node_graph* g : scc_graphs) delete g;
  scc_graphs.clear();
}

template <class MP>
literal acyclic_formula_generator<MP>::get_vertex_literal(const vertex* v) const {
  if (is_condition_vertex(v)) return literal::LITERAL_TRUE;
  return ec_group->get_lit(ev_cond_group::EV_LITS, v->data->number - 1);
}

template <class MP>
void acyclic_formula_generator<MP>::add_nogap_arcs(net_graph& graph) const {
  std::vector<std::pair<C*, vertex*>> conditions;
  for (vertex* v : graph.vertices)
    if (is_condition_vertex(v)) conditions.push_back({static_cast<C*>(v->data), v});
  std::stable_sort(conditions.begin(), conditions.end(),
                   [](const auto& a, const auto& b) { return cmp_MPconditions<C>::less(a.first, b.first); });
  for (std::size_t i = 1; i < conditions.size(); ++i)
    if (conditions[i - 1].first->label->number == conditions[i].first->label->number)
      node_graph::add_arc(conditions[i - 1].second, conditions[i].second);
}

template <class MP>
void acyclic_formula_generator<MP>::re_init(ev_cond_group& g, clause_group cg) {
  typedef SCC_computer<pro_node*> components;
  ec_group = &g;
  constraint_group = cg;

  dyn_arr<pro_node*> conditions, events;
  {
    std::unique_ptr<dyn_arr<C*>> c(process->get_non_postcutoffs());
    std::unique_ptr<dyn_arr<E*>> e(process->get_non_cutoffs());
    for (C* x : *c) conditions.append(x);
    for (E* x : *e) events.append(x);
  }
  net_graph graph(process);
  graph.init_graph(&conditions, &events);
  add_nogap_arcs(graph);

  clear_components();
  components::VERTEX_ARRAY component_of;
  std::unique_ptr<components::CONDENSATION_GRAPH_TYPE> condensation(build_condensation_graph(graph, component_of));
  node_graph::VERTEX_ARRAY members;
  for (components::COMPONENT* k : condensation->vertices) {
    if (k->data.size() == 1) continue;
    members = k->data;
    members.template sort<cmp_numbers<vertex>>();
    auto* part = new net_graph(process);
    for (vertex* m : members) part->new_vertex(m->data);
    // The member numbered n becomes the vertex at n's position among the sorted members.
    auto copy_of = [&](const vertex* m) {
      return part->vertices[lower_bound_by_number(members.data(), members.size(), m->number)];
    };
    for (unsigned i = 0; i < members.size(); ++i) {
      vertex* m = members[i];
      vertex* x = part->vertices[i];
      for (vertex* p : m->pred)
        if (component_of[p->number] == k) x->pred.append(copy_of(p));
      for (vertex* s : m->succ)
        if (component_of[s->number] == k) x->succ.append(copy_of(s));
    }
    part->eliminate_places_conn();
    scc_graphs.append(part);
  }
  condensation.reset();

  for (node_graph* part : scc_graphs)
    for (vertex* v : part->vertices)
      if (!is_condition_vertex(v)) ec_group->get_lit(ev_cond_group::EV_LITS, v->data->number - 1);
}

template <class MP>
void acyclic_formula_generator<MP>::run() {
  for (node_graph* part : scc_graphs) {
    if (verbosity_level(-1) > 2)
      verbose_aux("\nExceeded the threshold on the number of chordless cycles: |SCC|=%u, threshold=%llu",
                  part->size(), 0ULL);
    generate_SCC_constraint(*part);
  }
}
