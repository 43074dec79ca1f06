// acyclic_formula_generator_REACH: cycles excluded through reach literals. A cycle of selected
// vertices in a component passes through its lowest-numbered vertex, a feedback vertex, inside
// that vertex's rooted component; the reach clauses of that vertex make it contradictory. Eagerly
// every feedback vertex gets them, lazily only the first one on a cycle of a found selection.
#pragma once

#include <memory>
#include <vector>

#include "core/scc.h"
#include "mproc/acyclic_formula.h"

template <class MP>
void acyclic_formula_generator_REACH<MP>::re_init(ev_cond_group& g, clause_group cg) {
  base::re_init(g, cg);
  for (node_graph* part : this->scc_graphs) part->sort_min_vfeedback();
}

template <class MP>
void acyclic_formula_generator_REACH<MP>::generate_SCC_constraint(node_graph& component) {
  for (vertex* v : component.vertices)
    if (base::is_feedback_vertex(v)) generate_feedback_vertex_constraint(component, v);
}

template <class MP>
void acyclic_formula_generator_REACH<MP>::generate_feedback_vertex_constraint(const node_graph& component,
                                                                               vertex* v) {
  SAT_solver& s = this->sat();
  const clause_group cg = this->constraint_group;
  std::vector<literal> reach(component.size(), literal::LITERAL_UNINITIALIZED);
  auto r = [&](const vertex* x) {
    literal& l = reach[x->number];
    if (l == literal::LITERAL_UNINITIALIZED) l = s.new_literal(s.restrict_branching);
    return l;
  };

  node_graph::VERTEX_SET region(component.size());
  component.compute_rooted_SCC(v, region);
  bool closes = false;
  for (vertex* u : v->pred) closes = closes || region.contains(u);
  if (!closes) return;

  s.add_clause(~this->get_vertex_literal(v), r(v), cg);
  for (vertex* u : v->pred)
    if (region.contains(u)) s.add_clause(~r(u), cg);
  for (vertex* x : region)
    for (vertex* y : x->succ)
      if (y != v && region.contains(y)) s.add_clause(~r(x), ~this->get_vertex_literal(y), r(y), cg);
}

template <class MP>
bool acyclic_formula_generator_REACH<MP>::run1(dyn_arr<E*>& events) {
  typedef SCC_computer<pro_node*> components;
  auto selected = [&](const pro_node* n) {
    unsigned k = lower_bound_by_number(events.data(), events.size(), n->number);
    return k < events.size() && events[k] == n;
  };
  for (node_graph* part : this->scc_graphs) {
    // The selected mp-events of the component and the mp-conditions next to them.
    node_graph::VERTEX_SET chosen(part->size()), next_to(part->size());
    for (vertex* v : part->vertices)
      if (!this->is_condition_vertex(v) && selected(v->data)) chosen.add(v);
    for (vertex* v : chosen) {
      for (vertex* u : v->pred)
        if (this->is_condition_vertex(u)) next_to.add(u);
      for (vertex* u : v->succ)
        if (this->is_condition_vertex(u)) next_to.add(u);
    }
    node_graph::VERTEX_ARRAY subset;
    for (vertex* v : chosen) subset.append(v);
    for (vertex* v : next_to) subset.append(v);
    node_graph induced(*part, subset);  // subset is now sorted by number, as induced's vertices

    components::VERTEX_ARRAY component_of;
    std::unique_ptr<components::CONDENSATION_GRAPH_TYPE> condensation(
        build_condensation_graph(induced, component_of));
    auto on_cycle = [&](const vertex* v) {
      unsigned k = lower_bound_by_number(subset.data(), subset.size(), v->number);
      return k < subset.size() && subset[k] == v && component_of[k]->data.size() > 1;
    };
    for (vertex* v : part->vertices)
      if (base::is_feedback_vertex(v) && on_cycle(v)) {
        generate_feedback_vertex_constraint(*part, v);
        return true;
      }
  }
  return false;
}
