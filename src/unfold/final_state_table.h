// hashtbl: the final-state table of one build, shared by all worker threads: 262,144 buckets of
// events chosen by the low 18 bits of their final states' hash, each sorted by final state
// (equal states side by side, every event at most once) and guarded by the mutex of its slot,
// one of 4,096 shared by every 64th slot. The users search and insert themselves; every access
// to a bucket holds its mutex, and a thread holds one bucket mutex at a time (so sharing them
// cannot deadlock). The table owns its buckets and mutexes, never the events.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/dyn_arr.h"

template <class E>
class hashtbl {
 public:
  static constexpr unsigned BUCKETS = 0x40000;
  // Far fewer than the slots: a mutex per slot would cost megabytes per table for nothing, as
  // a few workers rarely meet on one of thousands of mutexes.
  static constexpr unsigned MUTEXES = 0x1000;

  dyn_arr<dyn_arr<E*>*> buckets;  // BUCKETS slots, each null until its first event; owned
  std::mutex* mutexes;            // MUTEXES, slot s guarded by s mod MUTEXES; owned

  hashtbl() : buckets(BUCKETS), mutexes(new std::mutex[MUTEXES]) {
    buckets.extend(BUCKETS);
    for (dyn_arr<E*>*& b : buckets) b = nullptr;
  }
  ~hashtbl() {
    for (dyn_arr<E*>* b : buckets) delete b;
    delete[] mutexes;
  }
  hashtbl(const hashtbl&) = delete;
  hashtbl& operator=(const hashtbl&) = delete;

  // The slot of a final state's hash.
  static unsigned slot_of(uint32_t hash) { return hash & (BUCKETS - 1); }
  std::mutex& mutex_of(unsigned slot) { return mutexes[slot & (MUTEXES - 1)]; }

  // Takes the mutex of a slot; the lock is held for a few comparisons only, so a thread that
  // finds it taken tries again for a while before it sleeps (many new events may share a final
  // state, and so a slot).
  std::unique_lock<std::mutex> lock_slot(unsigned slot) {
    std::mutex& m = mutex_of(slot);
    for (unsigned tries = 0; tries < 200; ++tries) {
      if (m.try_lock()) return std::unique_lock<std::mutex>(m, std::adopt_lock);
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    return std::unique_lock<std::mutex>(m);
  }

  // The bucket of a slot, made empty when the slot has none yet. Under the slot's mutex (or
  // while no worker runs).
  dyn_arr<E*>& bucket(unsigned slot) {
    if (!buckets[slot]) buckets[slot] = new dyn_arr<E*>;
    return *buckets[slot];
  }

  // Takes e out of the slot's bucket, keeping the order of the others; a bucket left empty is
  // freed. False when e is not there. Under the slot's mutex (or while no worker runs).
  bool remove(unsigned slot, const E* e) {
    dyn_arr<E*>* b = buckets[slot];
    int i = b ? b->linear_search(const_cast<E*>(e)) : -1;
    if (i < 0) return false;
    b->remove_at(unsigned(i));
    if (b->empty()) {
      delete b;
      buckets[slot] = nullptr;
    }
    return true;
  }
};
