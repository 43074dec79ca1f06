/*
 * Computes a small hitting set greedily. The forced singletons are output first and every set they
 * hit is dropped; each element of the other sets is indexed with the count of unhit sets holding
 * it and queued in the bucket of that count. Each round outputs an element of the highest
 * non-empty bucket, marks its sets hit and moves the other elements of those sets one bucket down.
 * reset frees the sets after every solve.
 */
#include "sat/hitting_set.h"

#include <unordered_set>

#include "core/error.h"
#include "sat/sat_messages.h"
#include "sat/sat_types.h"

// The queue's buckets are worked on directly: an element is appended to the bucket of its count,
// and removed from a known position by moving the bucket's last element there. Counts only fall,
// so elements only move down, and the greatest non-empty bucket is found by scanning down from
// the previous greatest.

template <class T>
void hitting_set_solver<T>::enqueue(T e, entry& en) {
  queue.insert(en.count, e);
  en.position = queue.buckets[en.count]->size() - 1;
}

template <class T>
void hitting_set_solver<T>::dequeue(T e, const entry& en) {
  // A reference to the slot, so an emptied bucket can be deleted and its slot nulled, which the
  // scan in solve_greedy tests.
  typename num_priority_queue<T>::bucket*& b = queue.buckets[en.count];
  if (b->size() == 1) {
    delete b;
    b = nullptr;
  } else {
    // The last element fills e's place: from [7, 9, 4] with e at position 1, 4 moves there and its
    // entry records position 1; if e was last, the pop removed it.
    T moved = b->pop();
    if (uint32_t(moved) != uint32_t(e)) {
      (*b)[en.position] = moved;
      index.at(uint32_t(moved)).position = en.position;
    }
  }
  --queue.total;
}

template <class T>
void hitting_set_solver<T>::remove_element(T g) {
  auto it = index.find(uint32_t(g));
  // The list is taken before the entry is erased; with g gone from the index, g itself is skipped
  // below.
  dyn_arr<unsigned> containing = std::move(it->second.containing);
  index.erase(it);
  for (unsigned i : containing) {
    if (hit.test(i)) continue;
    hit.set(i);
    --unhit;
    for (T e : *sets[i]) {
      auto at = index.find(uint32_t(e));
      if (at == index.end()) continue;
      entry& en = at->second;
      // Dequeued under the old count, whose bucket still holds it.
      dequeue(e, en);
      if (--en.count > 0)
        enqueue(e, en);
      else
        index.erase(at);
    }
  }
}

template <class T>
bool hitting_set_solver<T>::solve_greedy(dyn_arr<T>& out) {
  if (verbosity_level(-1) > 4)
    verbose_aux("\n Computing Hitting Set of %u singletons and %u other sets", singletons.size(), sets.size());
  out.clear();
  for (element_set* s : sets)
    if (s->empty()) {
      Error(empty_set_to_hit());
      reset();
      return false;
    }
  hit.resize(sets.size());
  hit.clear();
  unhit = sets.size();

  singletons.sort();
  singletons.remove_duplicates();
  out.append(singletons);
  std::unordered_set<uint32_t> forced;
  for (T e : singletons) forced.insert(uint32_t(e));

  for (unsigned i = 0; i < sets.size(); ++i) {
    const element_set& s = *sets[i];
    bool already = false;
    // A set hit by a forced element is never indexed, so it adds to no count.
    for (T e : s) already = already || forced.count(uint32_t(e));
    if (already) {
      hit.set(i);
      --unhit;
      continue;
    }
    for (T e : s) {
      auto [at, fresh] = index.try_emplace(uint32_t(e));
      entry& en = at->second;
      if (fresh) {
        en.count = 0;
        en.position = 0;
        // first_seen fixes the queue order independently of the hash map's iteration order.
        first_seen.append(e);
      }
      ++en.count;
      en.containing.append(i);
    }
  }
  // Queued only once every count is final.
  for (T e : first_seen) enqueue(e, index.at(uint32_t(e)));

  while (unhit > 0) {
    unsigned m = queue.greatest;
    while (m > 0 && !queue.buckets[m]) --m;
    if (!queue.buckets[m]) break;  // cannot happen: every unhit set keeps its elements queued
    queue.greatest = m;
    typename num_priority_queue<T>::bucket*& b = queue.buckets[m];
    T g = b->pop();
    // Popped directly rather than through dequeue, so the total is kept here.
    --queue.total;
    if (b->empty()) {
      delete b;
      b = nullptr;
    }
    out.append(g);
    remove_element(g);
  }

  if (verbosity_level(-1) > 4) verbose_aux("\n The cardinality of the computed Hitting Set is %u", out.size());
  reset();
  return true;
}

template <class T>
void hitting_set_solver<T>::reset() {
  for (element_set* s : sets) delete s;
  sets.clear();
  index.clear();
  first_seen.clear();
  queue.reset();
  singletons.clear();
}

template class hitting_set_solver<unsigned int>;
template class hitting_set_solver<literal>;
template class hitting_set_solver<variable>;
