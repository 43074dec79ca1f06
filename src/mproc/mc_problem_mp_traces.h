// mc_problem_mp: the traces of a solution in causal order and the checks that a trace is a run of
// the merged process: no mp-event consumes what it or a later one produces, and every produced
// mp-condition comes after all the shallower ones of its place.
#pragma once

#include <algorithm>

#include "core/bit_array.h"
#include "core/error.h"
#include "mproc/mc_problem_mp.h"
#include "mproc/mp_messages.h"
#include "net/mp_order.h"

template <class MP>
void mc_problem_mp<MP>::store_trace(ev_cond_group& g, dyn_arr<E*>& path) const {
  base::store_trace(g, path);
  dyn_arr<pro_node*> chosen;
  for (E* e : path) chosen.append(e);
  net_graph_tr graph(this->prefix, &chosen);
  graph.topsort();  // a cyclic selection keeps its order
  path.clear();
  for (node_graph::vertex* v : graph.vertices) path.append(static_cast<E*>(v->data));
}

template <class MP>
bool mc_problem_mp<MP>::check_solution(const solution_paths<E>* s) const {
  if (!base::check_solution(s)) return false;
  for (const dyn_arr<E*>* path : s->paths)
    if (!check_acyclicity(*path) || !check_no_gap_condition(*path)) return false;
  return true;
}

template <class MP>
bool mc_problem_mp<MP>::check_acyclicity(const dyn_arr<E*>& trace) const {
  BitArray seen(this->prefix->transitions.size());
  for (E* e : trace) {
    seen.set(e->number - 1);
    for (C* c : e->postset)
      for (E* f : c->postset)
        if (seen.test(f->number - 1)) {
          Error(acyclicity_check_failed());
          return false;
        }
  }
  return true;
}

template <class MP>
bool mc_problem_mp<MP>::check_no_gap_condition(const dyn_arr<E*>& trace) const {
  dyn_arr<C*> sorted = conditions_by_place();
  BitArray present(sorted.size());
  for (unsigned i = 0; i < sorted.size(); ++i)
    if (sorted[i]->is_initially_marked()) present.set(i);
  auto fail = [] {
    Error(nogap_check_failed());
    return false;
  };
  for (E* e : trace)
    for (C* c : e->postset) {
      C** at = std::lower_bound(sorted.begin(), sorted.end(), c, cmp_MPconditions<C>::less);
      const unsigned lo = unsigned(at - sorted.begin());
      if (lo == sorted.size() || !cmp_MPconditions<C>::eq(sorted[lo], c)) return fail();
      present.set(lo);
      for (unsigned k = lo; k-- > 0 && sorted[k]->label->number == c->label->number;)
        if (sorted[k]->depth >= c->depth || !present.test(k)) return fail();
    }
  return true;
}
