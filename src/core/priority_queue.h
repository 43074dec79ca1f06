// num_priority_queue: a priority queue for small unsigned priorities, as an array of buckets
// indexed by priority. Within a priority the order is last in, first out. The queue owns its
// buckets; the elements are plain values (pointer elements are not owned). The users that work on
// the buckets directly (appending, removing at a known position) keep the invariants below.
#pragma once

#include "core/dyn_arr.h"

template <class T>
class num_priority_queue {
 public:
  typedef dyn_arr<T> bucket;

  num_priority_queue() : total(0), least(0), greatest(0) {}
  num_priority_queue(const num_priority_queue&) = delete;
  num_priority_queue& operator=(const num_priority_queue&) = delete;
  // The users empty the queue first; buckets still held are deleted all the same.
  ~num_priority_queue() {
    for (bucket* b : buckets) delete b;
  }

  // Queues every element of the batch under priority p; an empty batch changes nothing.
  void insert(unsigned p, const dyn_arr<T>& batch) {
    if (batch.empty()) return;
    bucket*& b = slot(p);
    if (b)
      b->append(batch);
    else
      b = new bucket(batch.data(), batch.size());
    note_inserted(p, batch.size());
  }
  // Queues one element; a new bucket starts with room for 16.
  void insert(unsigned p, const T& element) {
    bucket*& b = slot(p);
    if (!b) b = new bucket(16);
    b->append(element);
    note_inserted(p, 1);
  }

  // Removes and returns the most recently queued element of the least priority present. The
  // queue must not be empty; if it is, a value-initialised T comes back and nothing changes.
  T extract_min() {
    unsigned i = least;
    while (i < buckets.size() && !buckets[i]) ++i;
    if (i >= buckets.size()) return T();
    least = i;
    bucket* b = buckets[i];
    T x = b->pop();
    --total;
    if (b->empty()) {
      delete b;
      buckets[i] = nullptr;
    }
    return x;
  }

  // Deletes every bucket and zeroes the numbers; the bucket array's storage is kept for reuse.
  void reset() {
    for (bucket* b : buckets) delete b;
    buckets.clear();
    total = least = greatest = 0;
  }

  bool empty() const { return total == 0; }
  unsigned size() const { return total; }

  // Entry p: null, or a bucket with at least one element, queued under p in insertion order.
  dyn_arr<bucket*> buckets;
  unsigned total;     // elements queued: the sum of the bucket counts
  unsigned least;     // a lower bound of the least non-empty priority; exact after extract_min
  unsigned greatest;  // the greatest priority used since the last reset

 private:
  // The bucket pointer of priority p, the bucket array grown (new entries null) to reach it.
  bucket*& slot(unsigned p) {
    if (p >= buckets.size()) {
      unsigned old = buckets.size(), grow = p + 1 - old;
      buckets.reserve_bulk(grow);
      buckets.extend(grow);
      for (unsigned j = old; j <= p; ++j) buckets[j] = nullptr;
    }
    return buckets[p];
  }
  void note_inserted(unsigned p, unsigned n) {
    if (p < least) least = p;
    if (p > greatest) greatest = p;
    total += n;
  }
};
