#include "mproc/mp_converter.h"

#include <vector>

#include "net/mp_order.h"

namespace {

template <class X>
bool same_numbers(const dyn_arr<X*>& a, const dyn_arr<X*>& b) {
  if (a.size() != b.size()) return false;
  for (unsigned i = 0; i < a.size(); ++i)
    if (a[i]->number != b[i]->number) return false;
  return true;
}

// Equal mp-events: one transition, the same preset and the same postset (both sorted).
template <class E>
bool same_mp_event(const E* a, const E* b) {
  return a->label->number == b->label->number && same_numbers(a->preset, b->preset) &&
         same_numbers(a->postset, b->postset);
}

}  // namespace

template <class PREFIX, class MP>
MPconverter<PREFIX, MP>::MPconverter(const PREFIX& p) : prefix(&p), output_depths(p.transitions.size()) {
  depths.extend(p.places.size());
  for (unsigned& d : depths) d = 0;
}

template <class PREFIX, class MP>
bool MPconverter<PREFIX, MP>::outputs_missing(const typename PREFIX::EVENT* e) {
  return e->is_cutoff() && e->postset.empty() && e->label && !e->label->postset.empty();
}

template <class PREFIX, class MP>
void MPconverter<PREFIX, MP>::compute_node_depths_safe() {
  for (auto* c : prefix->places)
    if (!c->pre_event) depths[c->number - 1] = 1;
  // Every event once, with the Parikh vector of its local configuration.
  for (typename PREFIX::lc_iterator it(*prefix); it.current; it.next()) {
    auto depth_on = [&](const auto* place) {
      unsigned d = place->get_init_marking();
      for (auto* t : place->preset) d += it.tr_counters[t->number - 1];
      return d;
    };
    const auto* e = it.current;
    for (auto* c : e->postset) depths[c->number - 1] = depth_on(c->label);
    if (outputs_missing(e))
      for (auto* q : e->label->postset) output_depths[e->number - 1].push_back(depth_on(q));
  }
}

template <class PREFIX, class MP>
MP* MPconverter<PREFIX, MP>::fuse_nodes() const {
  typedef typename MP::CONDITION C;
  typedef typename MP::EVENT E;
  MP* mp = new MP(prefix->original_net);

  // The mp-condition of each (place, depth), found by place number and depth; the slots are made
  // as depths turn up, so nothing depends on the order of the prefix's conditions.
  std::vector<std::vector<C*>> by_depth(prefix->original_net->places.size());
  auto mp_condition_at = [&](auto* place, unsigned d, bool initial) -> C* {
    std::vector<C*>& slots = by_depth[place->number - 1];
    if (slots.size() < d) slots.resize(d, nullptr);
    C*& m = slots[d - 1];
    if (!m) {
      m = new C(0, place, d, 0);
      mp->add_place(m);
    }
    if (initial) ++m->tokens;
    return m;
  };
  auto mp_condition = [&](const typename PREFIX::CONDITION* c, bool initial = false) {
    return mp_condition_at(c->label, depths[c->number - 1], initial);
  };
  for (auto* c : prefix->places) mp_condition(c, !c->pre_event);
  // The outputs of the cut-offs without postset conditions are made before the sort as well.
  for (auto* x : prefix->transitions) {
    const std::vector<unsigned>& out = output_depths[x->number - 1];
    for (unsigned k = 0; k < out.size(); ++k) mp_condition_at(x->label->postset[k], out[k], false);
  }
  mp->template sort_places<cmp_MPconditions<C>>();

  for (auto* x : prefix->transitions) {
    E* e = new E(0, x->label);
    if (x->is_cutoff()) e->set_cutoff(true);
    for (auto* c : x->preset) e->preset.append(mp_condition(c));
    for (auto* c : x->postset) e->postset.append(mp_condition(c));
    const std::vector<unsigned>& out = output_depths[x->number - 1];
    for (unsigned k = 0; k < out.size(); ++k) e->postset.append(mp_condition_at(x->label->postset[k], out[k], false));
    mp->add_transition(e);
  }
  mp->sort_transition_prepostsets();
  mp->template sort_transitions<cmp_MPevents<E>>();

  // Equal mp-events are neighbours now. The last of a run survives, a cut-off only when every
  // member of the run was one.
  dyn_arr<E*>& events = mp->transitions;
  for (unsigned j = 1; j < events.size(); ++j) {
    E* before = events[j - 1];
    if (!same_mp_event(before, events[j])) continue;
    if (!before->is_cutoff()) events[j]->set_cutoff(false);
    delete before;
    events[j - 1] = nullptr;
  }
  unsigned kept = 0;
  for (E* e : events)
    if (e) events[kept++] = e;
  events.truncate(kept);

  for (unsigned i = 0; i < mp->places.size(); ++i) mp->places[i]->number = i + 1;
  for (unsigned i = 0; i < events.size(); ++i) events[i]->number = i + 1;
  for (E* e : events) {
    for (C* c : e->preset) c->postset.append(e);
    for (C* c : e->postset) c->preset.append(e);
  }
  mp->sort_place_prepostsets();
  return mp;
}

template class MPconverter<LLMCIProcess<event, LLNet>, ll_merged_process>;
template class MPconverter<STGPrefix, stg_merged_process>;

namespace {

template <class MP, class PREFIX>
MP* convert(const PREFIX& prefix) {
  MPconverter<PREFIX, MP> converter(prefix);
  converter.compute_node_depths_safe();
  return converter.fuse_nodes();
}

}  // namespace

ll_merged_process* pref2mproc(const LLMCIProcess<event, LLNet>& prefix) { return convert<ll_merged_process>(prefix); }
stg_merged_process* pref2mproc(const STGPrefix& prefix) { return convert<stg_merged_process>(prefix); }
