// Dummy events of the STG problem: which events they are, the clauses that keep them from being
// maximal in a configuration, and the helpers of the core test that look at them.
#include "check/stg/mc_stg_basic.h"

void mc_STG_basic::find_dummies(BitArray_templ<unsigned int>& bits) {
  const unsigned n = prefix->transitions.size();
  bits.resize(n);
  bits.clear();
  for (unsigned i = 0; i < n; ++i)
    if (is_dummy(prefix->transitions[i])) bits.set(i);
}

void mc_STG_basic::generate_dummy_constraints(ev_cond_group& g, clause_group cg) {
  dyn_arr<STGevent*> successors;
  lit_set clause;
  for (STGevent* e : prefix->transitions) {
    const unsigned i = e->number - 1;
    if (e->is_cutoff() || !is_dummy(e)) continue;
    clause.clear();
    clause.append(~g.get_lit(ev_cond_group::EV_LITS, i));
    get_event_direct_successors(e, successors);
    for (STGevent* f : successors) clause.append(g.get_lit(ev_cond_group::EV_LITS, f->number - 1));
    solver->add_clause(clause, cg);
  }
}

bool mc_STG_basic::is_downward_closed(const dyn_arr<STGevent*>& events) const {
  dyn_arr<STGevent*> closed(events);
  BitArray marks;
  prefix->downclose(closed, marks);
  // The virtual initial event of a prefix being built lies below everything and is no member a
  // caller lists.
  unsigned size = 0;
  for (const STGevent* e : closed)
    if (e->label) ++size;
  unsigned given = 0;
  for (const STGevent* e : events)
    if (e->label) ++given;
  return size == given;
}

void mc_STG_basic::strip_max_dummies(dyn_arr<STGevent*>& events) const {
  if (events.empty()) return;
  events.sort<cmp_numbers<STGevent>>();
  BitArray in(prefix->transitions.size());
  for (const STGevent* e : events) in.set(e->number - 1);
  dyn_arr<bool> removed;
  removed.extend(events.size());
  for (bool& r : removed) r = false;
  for (unsigned k = events.size(); k-- > 0;) {
    STGevent* e = events[k];
    if (!is_dummy(e)) continue;
    bool below_member = false;
    for (STGcondition* c : e->postset)
      for (STGevent* f : c->postset)
        below_member = below_member || (f->number && f->number <= in.size() && in.test(f->number - 1));
    if (below_member) continue;
    removed[k] = true;
    in.reset(e->number - 1);
  }
  unsigned kept = 0;
  for (unsigned k = 0; k < events.size(); ++k)
    if (!removed[k]) events[kept++] = events[k];
  events.truncate(kept);
}
