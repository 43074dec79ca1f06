// Helpers of the tests of the possible-extensions computers and of cut-off detection: the
// computer classes of the three kinds, possible extensions made by hand, nodes found by name,
// and the final-state table seen by final state.
#pragma once

#include <string>
#include <vector>

#include "support/seq_unfolder.h"
#include "unfold/hl_pe_computer.h"
#include "unfold/stg_pe_computer.h"
#include "unfold/unfold_nets.h"

typedef PE_computer<ll_prefix, Final_State_LL_safe<ll_prefix>> ll_computer;

// A possible extension of t on the conditions (not linked to them, number 0), as a computer
// makes one; whoever takes it in owns it.
template <class E, class TR, class CND>
E* extension(TR* t, std::initializer_list<CND*> pre) {
  E* e = new E(0, t);
  for (CND* c : pre) e->preset.append(c);
  return e;
}

// The node of a net's array by name (places, transitions).
template <class X>
X* named(const dyn_arr<X*>& nodes, const std::string& name) {
  for (X* x : nodes)
    if (x->get_name() == name) return x;
  return nullptr;
}

// The slot of the final state of [e] (e may be a possible extension).
template <class C>
unsigned slot_of_state(seq_unfolder<C>& d, typename C::E* e) {
  TLocal_conf<typename C::PREFIX> lc(&d.prefix, 3);
  typename C::FINAL_STATE fs(&d.prefix);
  lc.compute(e);
  fs.compute(lc);
  return hashtbl<typename C::E>::slot_of(fs.compute_hash_code());
}

// The stored events of the slot of e's final state, in bucket order.
template <class C>
std::vector<typename C::E*> bucket_of(seq_unfolder<C>& d, typename C::E* e) {
  const dyn_arr<typename C::E*>* b = d.final_states.buckets[slot_of_state(d, e)];
  return b ? std::vector<typename C::E*>(b->begin(), b->end()) : std::vector<typename C::E*>{};
}

// Puts events into the slot of e's final state as they are, for a table set up by hand.
template <class C>
void store(seq_unfolder<C>& d, typename C::E* e, std::initializer_list<typename C::E*> events) {
  dyn_arr<typename C::E*>& b = d.final_states.bucket(slot_of_state(d, e));
  for (auto* s : events) b.append(s);
}

// The events of a queue, bucket by bucket.
template <class E>
std::vector<E*> queued(const Cqueue<E>& q) {
  std::vector<E*> out;
  for (const dyn_arr<E*>* b : q.buckets)
    if (b) out.insert(out.end(), b->begin(), b->end());
  return out;
}
