// Acyclicity constraints over a merged process: a set of mp-events can satisfy causality, conflict
// and no-gap constraints and still run in a circle. The generator keeps the strongly connected
// components of the merged process's graph (mp-conditions, mp-events and no-gap arcs) and forbids,
// for each feedback vertex of a component, that it reaches one of its predecessors through selected
// mp-events. It owns its component graphs; the merged process, the solver and the configuration
// group are its problem's.
#pragma once

#include <memory>

#include "check/ev_cond_group.h"
#include "core/dyn_arr.h"
#include "mproc/merged_process.h"
#include "net/net_graph.h"
#include "sat/sat_solver.h"
#include "sat/sat_types.h"

template <class MP>
class acyclic_formula_generator {
 public:
  typedef typename MP::EVENT E;
  typedef typename MP::CONDITION C;
  typedef node_graph::vertex vertex;

  MP* process;  // not owned
  // The problem's solver pointer, read at every use so that the generator follows it.
  const std::unique_ptr<SAT_solver>* solver;
  clause_group constraint_group = clause_group::CLAUSE_GROUP_UNINITIALIZED;  // receives every clause
  ev_cond_group* ec_group = nullptr;  // whose event literals the constraints use; not owned
  // One graph per strongly connected component of more than one vertex, owned.
  dyn_arr<node_graph*> scc_graphs;

  acyclic_formula_generator(MP* p, const std::unique_ptr<SAT_solver>* s) : process(p), solver(s) {}
  acyclic_formula_generator(const acyclic_formula_generator&) = delete;
  acyclic_formula_generator& operator=(const acyclic_formula_generator&) = delete;

  // The constraints of one component graph.
  virtual void generate_SCC_constraint(node_graph& component) = 0;
  // Binds the generator to the group and the clause group and rebuilds the component graphs
  // from the merged process as it is now. Clauses added before stay.
  virtual void re_init(ev_cond_group& g, clause_group cg);
  // Eager mode: the constraints of every component at once.
  virtual void run();
  // Lazy mode: given the mp-events of a satisfying assignment by number, adds the constraint of
  // one feedback vertex on a cycle among them; false when they are acyclic. None here.
  virtual bool run1(dyn_arr<E*>&) { return false; }
  virtual ~acyclic_formula_generator() { clear_components(); }

  // LITERAL_TRUE for an mp-condition (always counted as present); the group's literal of an
  // mp-event, created on demand.
  literal get_vertex_literal(const vertex* v) const;
  // An arc from each mp-condition vertex to the vertex of the same place with the next greater
  // depth present in the graph.
  void add_nogap_arcs(net_graph& graph) const;
  bool is_condition_vertex(const vertex* v) const { return process->is_place_node(v->data); }
  // A vertex with a predecessor numbered at or above it closes a cycle in the vertex order.
  static bool is_feedback_vertex(const vertex* v) {
    for (const vertex* u : v->pred)
      if (u->number >= v->number) return true;
    return false;
  }

 protected:
  SAT_solver& sat() const { return **solver; }
  void clear_components();
};

template <class MP>
class acyclic_formula_generator_REACH : public acyclic_formula_generator<MP> {
 public:
  typedef acyclic_formula_generator<MP> base;
  typedef typename base::E E;
  typedef typename base::vertex vertex;

  using base::base;

  // Every feedback vertex of the component (one with a predecessor numbered at or above it) gets
  // its constraint.
  void generate_SCC_constraint(node_graph& component) override;
  // The base's rebuilding, then each component ordered for few feedback vertices.
  void re_init(ev_cond_group& g, clause_group cg) override;
  bool run1(dyn_arr<E*>& events) override;

  // Reach literals over v's rooted component: a selected v is reached, reach spreads along the
  // arcs into selected vertices but not back into v, and no predecessor of v may be reached.
  void generate_feedback_vertex_constraint(const node_graph& component, vertex* v);
};

#include "mproc/acyclic_graph.h"
#include "mproc/acyclic_reach.h"

extern template class acyclic_formula_generator<ll_merged_process>;
extern template class acyclic_formula_generator<stg_merged_process>;
extern template class acyclic_formula_generator_REACH<ll_merged_process>;
extern template class acyclic_formula_generator_REACH<stg_merged_process>;
