// Cutoff_constraint_generator: the SAT unraveller's lazy constraints against cut-off events, over
// per-event groups that describe local configurations inside the main one. The builder owns it;
// it owns its per-event groups and graphs, never the builder, the main group or the process.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "check/ev_cond_group.h"
#include "core/bit_array.h"
#include "core/dyn_arr.h"
#include "core/scc.h"
#include "net/mp_order.h"
#include "net/net_graph.h"
#include "sat/gate.h"
#include "sat/sat_solver.h"
#include "sat/sat_types.h"

// "internal error: ..." when a caught cut-off event yields no constraint that the configuration
// violates: the encoding and the markings computed from the trace disagree.
std::string cutoff_constraint_not_added(unsigned event, unsigned correspondent);

// B is the SAT builder (MPbuilder over one merged-process kind). Every clause and gate goes to
// `clauses`; the main group's mp-event literals are shared, not copied.
template <class B>
class Cutoff_constraint_generator {
 public:
  typedef typename B::E E;
  typedef typename B::C C;
  typedef node_graph::vertex vertex;
  typedef SCC_computer<pro_node*> components;
  typedef components::CONDENSATION_GRAPH_TYPE condensation_graph;
  typedef components::COMPONENT component;

  B* builder;  // not owned
  clause_group clauses;
  ev_cond_group* main_group;             // not owned; null until the first re_init
  dyn_arr<ev_cond_group*> event_groups;  // by mp-event number - 1; owned, null when not built
  net_graph* graph;                      // owned
  condensation_graph* condensation;      // owned
  dyn_arr<component*> event_components;  // by mp-event number - 1; null for a marked mp-event

  explicit Cutoff_constraint_generator(B* b)
      : builder(b),
        clauses(clause_group::CLAUSE_GROUP_UNINITIALIZED),
        main_group(nullptr),
        graph(nullptr),
        condensation(nullptr) {}
  Cutoff_constraint_generator(const Cutoff_constraint_generator&) = delete;
  Cutoff_constraint_generator& operator=(const Cutoff_constraint_generator&) = delete;
  virtual ~Cutoff_constraint_generator();

  // Binds the generator to a new base-event search: per-event groups dropped, graph and
  // components rebuilt from the merged process and its marks as they are now.
  void re_init(ev_cond_group* group, clause_group cg);
  // The constraints of e1 alone (e2 null: its local configuration reaches the initial marking) or
  // of the pair (e2 in the local configuration of e1, both reaching one marking). True when the
  // call added the constraint it is for and that constraint is new in this base-event search;
  // false means that the configuration that caught the mp-events is not excluded.
  bool run1(E* e1, E* e2);

  // S: the mp-events of component v; R: those of v and of every component that reaches v, by
  // number.
  void compute_relevant_events(component* v, dyn_arr<E*>& S, dyn_arr<E*>& R);
  // Records the marks in marks and marks every mp-event outside R (sorted by number).
  void exclude_unrelevant_events(const dyn_arr<E*>& R, BitArray_templ<unsigned>& marks);
  void restore_cutoff_flags(const BitArray_templ<unsigned>& marks);
  // Builds e's per-event group and its clause against the initial marking; true when that clause
  // was added. Nothing happens (false) when e has its group already.
  bool process_event(E* e, const dyn_arr<E*>& R);
  // The pair clause; true when it was added. Both groups must exist.
  bool process_event_pair(E* e1, E* e2);

 private:
  B& problem() const { return *builder; }
  SAT_solver& sat() const { return *builder->solver; }
  literal main_lit(const E* e) const { return main_group->get_lit(ev_cond_group::EV_LITS, e->number - 1); }
  static literal event_lit(ev_cond_group& g, const E* e) { return g.get_lit(ev_cond_group::EV_LITS, e->number - 1); }
  // Adds the clause unless it folds into a tautology; true when it went to the solver.
  bool add_constraint(const lit_set& clause);
  // Builds the per-event group of e unless it has one.
  bool build_event_group(E* e, dyn_arr<E*>& S, dyn_arr<E*>& R, BitArray_templ<unsigned>& marks);
  void drop_event_groups();

  // The (e1, e2) numbers of the constraints added in this base-event search, (e, 0) for e alone.
  std::set<std::pair<unsigned, unsigned>> constrained;
};

namespace cutoff_detail {

// Whether two node lists share a node; neither has to be sorted.
template <class X>
bool share(const dyn_arr<X*>& a, const dyn_arr<X*>& b) {
  dyn_arr<X*> x(a), y(b);
  x.template sort<cmp_numbers<X>>();
  y.template sort<cmp_numbers<X>>();
  return x.template overlap<cmp_numbers<X>>(y);
}

}  // namespace cutoff_detail

template <class B>
Cutoff_constraint_generator<B>::~Cutoff_constraint_generator() {
  drop_event_groups();
  delete graph;
  delete condensation;
  event_components.clear();
}

template <class B>
void Cutoff_constraint_generator<B>::drop_event_groups() {
  for (ev_cond_group* g : event_groups) delete g;
  event_groups.clear();
}

template <class B>
void Cutoff_constraint_generator<B>::re_init(ev_cond_group* group, clause_group cg) {
  auto* mp = builder->prefix;
  main_group = group;
  clauses = cg;
  constrained.clear();
  drop_event_groups();
  for (unsigned i = 0; i < mp->transitions.size(); ++i) event_groups.append(nullptr);

  delete graph;
  graph = nullptr;
  dyn_arr<pro_node*> conditions, events;
  {
    std::unique_ptr<dyn_arr<E*>> e(mp->get_non_cutoffs());
    std::unique_ptr<dyn_arr<C*>> c(mp->get_non_postcutoffs());
    for (C* x : *c) conditions.append(x);
    for (E* x : *e) events.append(x);
  }
  graph = new net_graph(mp);
  graph->init_graph(&conditions, &events);

  delete condensation;
  components::VERTEX_ARRAY component_of;
  condensation = build_condensation_graph(*graph, component_of);

  event_components.clear();
  for (unsigned i = 0; i < mp->transitions.size(); ++i) event_components.append(nullptr);
  for (component* k : condensation->vertices)
    for (vertex* v : k->data)
      if (!graph->is_place_vertex(v)) event_components[v->data->number - 1] = k;
}

template <class B>
bool Cutoff_constraint_generator<B>::build_event_group(E* e, dyn_arr<E*>& S, dyn_arr<E*>& R,
                                                       BitArray_templ<unsigned>& marks) {
  if (event_groups[e->number - 1]) return false;
  compute_relevant_events(event_components[e->number - 1], S, R);
  exclude_unrelevant_events(R, marks);
  bool added = process_event(e, R);
  restore_cutoff_flags(marks);
  return added;
}

template <class B>
bool Cutoff_constraint_generator<B>::run1(E* e1, E* e2) {
  // An mp-event outside the graph of this search (marked at re_init, or newer) has no component:
  // nothing can be built for it.
  auto known = [this](const E* e) {
    return e && e->number >= 1 && e->number <= event_components.size() && event_components[e->number - 1];
  };
  if (!known(e1) || (e2 && !known(e2))) return false;
  dyn_arr<E*> S, R;
  BitArray_templ<unsigned> marks;
  bool added = build_event_group(e1, S, R, marks);
  if (!e2) return added && constrained.insert({e1->number, 0}).second;
  build_event_group(e2, S, R, marks);
  added = process_event_pair(e1, e2);
  return added && constrained.insert({e1->number, e2->number}).second;
}

template <class B>
void Cutoff_constraint_generator<B>::compute_relevant_events(component* v, dyn_arr<E*>& S, dyn_arr<E*>& R) {
  typename condensation_graph::VERTEX_ARRAY reaching;
  condensation->backward_reachability(v, reaching);
  dyn_arr<E*> others;
  S.clear();
  for (component* k : reaching)
    for (vertex* x : k->data)
      if (!graph->is_place_vertex(x)) (k == v ? S : others).append(static_cast<E*>(x->data));
  S.template sort<cmp_numbers<E>>();
  others.template sort<cmp_numbers<E>>();
  R = others;
  R.append(S);
  R.template sort<cmp_numbers<E>>();
}

template <class B>
void Cutoff_constraint_generator<B>::exclude_unrelevant_events(const dyn_arr<E*>& R, BitArray_templ<unsigned>& marks) {
  const auto& events = builder->prefix->transitions;
  marks.resize(events.size());
  marks.clear();
  for (unsigned i = 0; i < events.size(); ++i)
    if (events[i]->is_cutoff()) marks.set(i);
  for (E* x : events) {
    unsigned k = lower_bound_by_number(R.data(), R.size(), x->number);
    if (k == R.size() || R[k] != x) x->set_cutoff(true);
  }
}

template <class B>
void Cutoff_constraint_generator<B>::restore_cutoff_flags(const BitArray_templ<unsigned>& marks) {
  const auto& events = builder->prefix->transitions;
  for (unsigned i = 0; i < events.size(); ++i) events[i]->set_cutoff(i < marks.size() && marks.test(i));
}

template <class B>
bool Cutoff_constraint_generator<B>::add_constraint(const lit_set& clause) {
  lit_set folded(clause);
  if (folded.normalize_clause()) return false;  // satisfied whatever the assignment
  sat().add_clause(folded, clauses);
  return true;
}

template <class B>
bool Cutoff_constraint_generator<B>::process_event(E* e, const dyn_arr<E*>& R) {
  const unsigned i = e->number - 1;
  if (event_groups[i]) return false;
  auto* mp = builder->prefix;
  auto* net = mp->get_original_net();
  auto* g = new ev_cond_group("ec_cutoff_group[" + std::to_string(e->number) + "]", sat(), mp->transitions.size(),
                              mp->places.size(), net->places.size(), net->transitions.size(), 0, true);
  event_groups[i] = g;
  B& b = problem();

  g->set_lit(ev_cond_group::EV_LITS, i, main_lit(e));
  // Nothing that follows e, competes for its preset or produces its postset as well can be in
  // its local configuration.
  dyn_arr<E*> near;
  b.get_event_direct_successors(e, near);
  for (E* x : near) g->set_lit(ev_cond_group::EV_LITS, x->number - 1, literal::LITERAL_FALSE);
  b.get_event_direct_conflicts(e, near);
  for (E* x : near)
    if (x != e) g->set_lit(ev_cond_group::EV_LITS, x->number - 1, literal::LITERAL_FALSE);
  b.get_event_direct_backward_conflicts(e, near);
  for (E* x : near)
    if (x != e) g->set_lit(ev_cond_group::EV_LITS, x->number - 1, literal::LITERAL_FALSE);

  b.generate_causality_formula_linear(*g, clauses);
  b.generate_lconf_formula(*g, e, R, clauses);
  // e is in both groups through its one literal; marked, it gets no inclusion clause. Unmarked
  // again, it counts below as a producer of its postset.
  e->set_cutoff(true);
  b.generate_inclusion_constraints_symmetric(*g, *main_group, clauses);
  e->set_cutoff(false);

  // The group's marking, place by place, over the mp-conditions that the relevant mp-events can
  // leave marked.
  std::unique_ptr<dyn_arr<C*>> conds(mp->get_non_postcutoffs());
  conds->template sort<cmp_MPconditions<C>>();
  dyn_arr<C*> run;
  for (auto* p : net->places) {
    run.clear();
    C** first = std::lower_bound(conds->begin(), conds->end(), p->number,
                                 [](const C* c, unsigned n) { return c->label->number < n; });
    for (C** at = first; at != conds->end() && (*at)->label->number == p->number; ++at) run.append(*at);
    b.generate_place_constraints(p, run, *g, clauses);
  }

  // e in the main configuration implies that its local configuration ends elsewhere than at the
  // initial marking. A place whose literal is a constant opposite to its initial marking always
  // differs (no clause needed); one equal to it can never differ and contributes nothing, so the
  // clause may shrink to the unit that forbids e.
  lit_set clause;
  clause.append(~main_lit(e));
  for (auto* p : net->places) {
    literal l = g->peek_lit(ev_cond_group::PLACE_LITS, p->number - 1);
    const bool initially = p->is_initially_marked();
    if (l.is_const()) {
      if ((l == literal::LITERAL_TRUE) != initially) return false;
      continue;
    }
    clause.append(initially ? ~l : l);
  }
  return add_constraint(clause);
}

template <class B>
bool Cutoff_constraint_generator<B>::process_event_pair(E* e1, E* e2) {
  using cutoff_detail::share;
  if (share(e1->preset, e2->preset) || share(e1->postset, e2->postset)) return false;
  ev_cond_group& g1 = *event_groups[e1->number - 1];
  ev_cond_group& g2 = *event_groups[e2->number - 1];
  auto* net = builder->prefix->get_original_net();

  lit_set clause;
  clause.reserve_bulk(net->places.size() + 2);
  if (event_components[e1->number - 1] != event_components[e2->number - 1]) {
    clause.append(~main_lit(e1));
    clause.append(~event_lit(g1, e2));
  } else {
    const bool a = share(e1->postset, e2->preset);
    const bool b = share(e2->postset, e1->preset);
    if (a && b) return false;
    if (b) {
      clause.append(~main_lit(e1));
      clause.append(~event_lit(g1, e2));
    } else if (a) {
      clause.append(~main_lit(e2));
      clause.append(~event_lit(g2, e1));
    } else {
      literal either[2] = {event_lit(g1, e2), event_lit(g2, e1)};
      Gate o;
      o.set_inputs(Gate::GATE_OR, either, 2);
      literal out = o.emit(sat(), clauses, Gate::PHASE_BOTH);
      clause.append(~main_lit(e1));
      clause.append(~main_lit(e2));
      clause.append(~out);
    }
  }

  auto place_lit = [](ev_cond_group& g, unsigned k) { return g.peek_lit(ev_cond_group::PLACE_LITS, k); };
  for (unsigned k = 0; k < net->places.size(); ++k) {
    literal x = place_lit(g1, k), y = place_lit(g2, k);
    if (x.is_const() && y.is_const() && x != y) return false;  // the markings always differ
  }
  for (unsigned k = 0; k < net->places.size(); ++k) {
    literal in[2] = {place_lit(g1, k), place_lit(g2, k)};
    Gate differs;
    differs.set_inputs(Gate::GATE_XOR, in, 2);
    clause.append(differs.emit(sat(), clauses, Gate::PHASE_BOTH));
  }
  return add_constraint(clause);
}
