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
MPconverter<PREFIX, MP>::MPconverter(const PREFIX& p) : prefix(&p) {
  depths.extend(p.places.size());
  for (unsigned& d : depths) d = 0;
}

template <class PREFIX, class MP>
void MPconverter<PREFIX, MP>::compute_node_depths_safe() {
  for (auto* c : prefix->places)
    if (!c->pre_event) depths[c->number - 1] = 1;
  // Every event once, with the Parikh vector of its local configuration.
  for (typename PREFIX::lc_iterator it(*prefix); it.current; it.next())
    for (auto* c : it.current->postset) {
      unsigned d = c->label->get_init_marking();
      for (auto* t : c->label->preset) d += it.tr_counters[t->number - 1];
      depths[c->number - 1] = d;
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
  auto mp_condition = [&](const typename PREFIX::CONDITION* c) -> C*& {
    std::vector<C*>& slots = by_depth[c->label->number - 1];
    unsigned d = depths[c->number - 1];
    if (slots.size() < d) slots.resize(d, nullptr);
    return slots[d - 1];
  };
  for (auto* c : prefix->places) {
    C*& m = mp_condition(c);
    bool initial = !c->pre_event;
    if (m) {
      if (initial) ++m->tokens;
      continue;
    }
    m = new C(0, c->label, depths[c->number - 1], initial ? 1 : 0);
    mp->add_place(m);
  }
  mp->template sort_places<cmp_MPconditions<C>>();

  for (auto* x : prefix->transitions) {
    E* e = new E(0, x->label);
    if (x->is_cutoff()) e->set_cutoff(true);
    for (auto* c : x->preset) e->preset.append(mp_condition(c));
    for (auto* c : x->postset) e->postset.append(mp_condition(c));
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
