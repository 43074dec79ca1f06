// Cut-off detection of the possible-extensions computer: every new event is queued with its
// local configuration and final state, then looked up in the final-state table shared by all
// workers. Of two events with equal final states the one with the larger local configuration in
// the adequate order becomes a cut-off, the smaller one being its correspondent; the table keeps
// only events that are no cut-offs. The members of PE_computer defined here.
#pragma once

#include "unfold/pe_computer.h"

template <class P, class FS>
void PE_computer<P, FS>::insert_into_queue(E* e) {
  // Where the final states do not depend on the order of the events, the label order of a
  // configuration is made only when two equal states are compared (compare_configurations).
  const bool unordered = states_ignore_event_order();
  auto compute = [&](E* x) {
    if (unordered)
      lc_A->compute_unordered(x);
    else
      lc_A->compute(x);
    fs_A->compute(*lc_A);
  };
  compute(e);
  queue.insert(e);
  ++events_inserted;
  if (immediate_cut_off(e)) return;
  const unsigned slot = hashtbl<E>::slot_of(fs_A->compute_hash_code());
  std::swap(lc_A, lc_B);  // from here on B holds e, A a stored event
  std::swap(fs_A, fs_B);
  // The state of a stored event is not kept; it is computed again into A.
  auto look_at = [&](E* s) {
    compute(s);
    return fs_A->compare_states(*fs_B);
  };

  auto hold = final_states.lock_slot(slot);
  if (!final_states.buckets[slot] || final_states.buckets[slot]->empty()) {
    final_states.bucket(slot).append(e);
    return;
  }
  dyn_arr<E*>& bucket = final_states.bucket(slot);
  // Binary search with signed bounds: hi falls below 0 when e goes in front of everything.
  int lo = 0, hi = int(bucket.size()) - 1, mid = 0, c = 0;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    c = look_at(bucket[unsigned(mid)]);
    if (c == 0) break;
    if (c > 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  if (c != 0) {
    bucket.add_at(unsigned(c > 0 ? mid : mid + 1), e);
    return;
  }

  // Every occurrence of e leaves the bucket: e has become a cut-off after it had replaced
  // stored events, which stay cut-offs with e as their correspondent.
  auto drop_e = [&]() {
    unsigned w = 0;
    for (E* s : bucket)
      if (s != e) bucket[w++] = s;
    bucket.truncate(w);
  };
  if (handle_potential_cutoff(e, bucket[unsigned(mid)]) == 1) return;
  if (multiple_final_state_instances()) {
    for (int step : {1, -1})
      for (int j = mid + step; j >= 0 && j < int(bucket.size()); j += step) {
        if (look_at(bucket[unsigned(j)]) != 0) break;
        if (handle_potential_cutoff(e, bucket[unsigned(j)]) == 1) {
          drop_e();
          return;
        }
      }
  }
  // e stands in every slot it won; it keeps the first, the others close up.
  int first = bucket.linear_search(e);
  if (first < 0) {
    bucket.add_at(unsigned(mid), e);
    return;
  }
  unsigned w = unsigned(first) + 1;
  for (unsigned j = w; j < bucket.size(); ++j)
    if (bucket[j] != e) bucket[w++] = bucket[j];
  bucket.truncate(w);
}

// The base rule: the adequate order decides; an event it cannot separate from the stored one
// is no cut-off, and neither is the stored one.
template <class P, class FS>
int PE_computer<P, FS>::handle_potential_cutoff(E* e, E*& slot) {
  E* s = slot;
  const int c = lc_A->compare_configurations(*lc_B);
  if (c == 0) return 0;
  ++cutoffs_found;
  if (c < 0) {
    e->correspondent.set_event(s);
    return 1;
  }
  // s may lie in another worker's queue; it is taken out of the slice as a cut-off later.
  s->correspondent.set_event(e);
  slot = e;
  return -1;
}
