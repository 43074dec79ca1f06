// Cqueue: the queue of possible extensions found by one worker, in buckets by the size of their
// local configurations (an event's lc_size, its key), and take_slice, which takes the next slice
// of the unfolding from the queues of all workers: every queued event of the least key. Cut-off
// events are queued too and are sorted out when their slice is taken. A queue owns its buckets
// and the events still in them: events left in a queue when it is destroyed are deleted. A
// queue is touched by its worker during a phase and by the driver only between phases.
#pragma once

#include "core/dyn_arr.h"

template <class E>
class Cqueue {
 public:
  dyn_arr<dyn_arr<E*>*> buckets;  // by key; null for an empty bucket
  unsigned least = 0;             // no non-empty bucket lies below it

  Cqueue() = default;
  Cqueue(const Cqueue&) = delete;
  Cqueue& operator=(const Cqueue&) = delete;
  ~Cqueue() { drop_buckets(); }

  // Appends e to the bucket of its key.
  void insert(E* e) {
    const unsigned key = e->lc_size;
    make_slots(key + 1);
    if (!buckets[key]) buckets[key] = new dyn_arr<E*>;
    buckets[key]->append(e);
  }

  // Takes over a list of events of one key as that key's bucket (which should be empty; the
  // events are added behind any already there). A null or empty list changes nothing and stays
  // the caller's.
  void add_slice(dyn_arr<E*>* events) {
    if (!events || events->empty()) return;
    const unsigned key = (*events)[0]->lc_size;
    make_slots(key + 1);
    if (buckets[key]) {
      buckets[key]->append(*events);
      delete events;
    } else {
      buckets[key] = events;
    }
    if (least > key) least = key;
  }

  // The key of the first non-empty bucket at or above least, key 0 never counted (it belongs
  // to the empty configuration); 0 when there is none.
  unsigned first_key() const {
    for (unsigned k = least > 0 ? least : 1; k < buckets.size(); ++k)
      if (buckets[k]) return k;
    return 0;
  }

  // Detaches the bucket of key, the first non-empty one, and moves least up to it; the caller
  // owns the bucket.
  dyn_arr<E*>* take(unsigned key) {
    dyn_arr<E*>* b = buckets[key];
    buckets[key] = nullptr;
    least = key;
    return b;
  }

  // No slots and least 0; a bucket still there is deleted with its events.
  void clear() {
    drop_buckets();
    buckets.clear();
    least = 0;
  }

 private:
  void make_slots(unsigned n) {
    while (buckets.size() < n) buckets.append(nullptr);
  }
  void drop_buckets() {
    for (dyn_arr<E*>* b : buckets) {
      if (!b) continue;
      for (E* e : *b) delete e;
      delete b;
    }
  }
};

// Empties the slice and fills it with the next one: among the queues' first keys the least, m;
// from every queue whose first key is m the bucket is taken, its cut-off events passed to
// on_cutoff (which takes them over) and the others appended to the slice, in queue order,
// queue after queue. When every event of key m was a cut-off, the next key is taken. Returns the
// slice size: 0 when every queue is empty, which also leaves every queue without slots.
template <class E, class F>
unsigned take_slice(Cqueue<E>* const* queues, unsigned count, dyn_arr<E*>& slice, F&& on_cutoff) {
  slice.clear();
  while (slice.empty()) {
    unsigned m = 0;
    for (unsigned i = 0; i < count; ++i) {
      unsigned k = queues[i]->first_key();
      if (k && (!m || k < m)) m = k;
    }
    if (!m) {
      for (unsigned i = 0; i < count; ++i) queues[i]->clear();
      return 0;
    }
    for (unsigned i = 0; i < count; ++i) {
      if (queues[i]->first_key() != m) continue;
      dyn_arr<E*>* b = queues[i]->take(m);
      for (E* e : *b) {
        if (e->is_cutoff())
          on_cutoff(e);
        else
          slice.append(e);
      }
      delete b;
    }
  }
  return slice.size();
}
