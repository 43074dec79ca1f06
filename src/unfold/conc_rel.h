// Concurrency_Relation: an explicit concurrency relation between the conditions of a prefix
// being built, one bit row per event (row k for the event numbered k + 1). Bit i of an event's
// row says whether condition i (number minus one) is concurrent with the event's postset
// conditions (their own bits are set). Two conditions i < j are concurrent when bit i is set in
// the row of j's producer; a row covers the conditions that existed when it was made. The
// relation has a fixed capacity of rows, whose slots are made in blocks as the prefix grows into
// them; it owns them and refers to the prefix's arrays. Rows are written once, by the worker
// that handles their event, published complete and read by all workers afterwards.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "core/bit_array.h"
#include "core/dyn_arr.h"

template <class P>
class Concurrency_Relation {
 public:
  typedef typename P::EVENT E;
  typedef typename P::CONDITION C;

  // The row pointers come in blocks of ROWS_PER_BLOCK, each made when its first row is stored:
  // a large capacity costs only its short table of blocks until the prefix grows into it.
  static constexpr unsigned ROWS_PER_BLOCK = 4096;
  typedef std::atomic<BitArray*> row_slot;

  const dyn_arr<E*>& events;      // the prefix's; not owned
  const dyn_arr<C*>& conditions;  // the prefix's; not owned
  const unsigned capacity;        // rows
  // capacity / ROWS_PER_BLOCK blocks (rounded up), null until made; owned with their rows.
  std::atomic<row_slot*>* blocks;
  mutable std::atomic<unsigned> sleepers{0};  // workers asleep in wait_row

  Concurrency_Relation(const P& prefix, unsigned capacity_)
      : events(prefix.transitions),
        conditions(prefix.places),
        capacity(capacity_),
        blocks(new std::atomic<row_slot*>[block_count()]) {
    for (unsigned b = 0; b < block_count(); ++b) blocks[b].store(nullptr, std::memory_order_relaxed);
  }
  ~Concurrency_Relation() {
    for (unsigned b = 0; b < block_count(); ++b) {
      row_slot* block = blocks[b].load(std::memory_order_relaxed);
      if (!block) continue;
      for (unsigned k = 0; k < ROWS_PER_BLOCK; ++k) delete block[k].load(std::memory_order_relaxed);
      delete[] block;
    }
    delete[] blocks;
  }
  Concurrency_Relation(const Concurrency_Relation&) = delete;
  Concurrency_Relation& operator=(const Concurrency_Relation&) = delete;

  // Whether the relation has rows for a prefix of n events.
  bool holds(unsigned n) const { return n <= capacity; }

  // The row of the event numbered k + 1, or null while it is not made.
  const BitArray* row(unsigned k) const {
    const row_slot* block = blocks[k / ROWS_PER_BLOCK].load(std::memory_order_acquire);
    return block ? block[k % ROWS_PER_BLOCK].load(std::memory_order_acquire) : nullptr;
  }
  // Publishes a complete row (taken over) for the event numbered k + 1, waking the workers that
  // sleep on a row, if any.
  void set_row(unsigned k, BitArray* r) {
    row_slot& slot = slot_of(k);
    slot.store(r, std::memory_order_seq_cst);
    if (sleepers.load(std::memory_order_seq_cst)) slot.notify_all();
  }
  // The row of the event numbered k + 1, once another worker has made it. A wait of up to about
  // a tenth of a millisecond yields; a longer one sleeps until the row is published, so that
  // waiting workers leave the processor to the one making the row when there are more threads
  // than free cores.
  const BitArray& wait_row(unsigned k) const {
    const BitArray* r = row(k);
    return r ? *r : wait_for_row(k);
  }

  // The row of the virtual initial event (the first event): all the conditions made so far,
  // the initial ones, are pairwise concurrent.
  void update_conc_rel_virtual() {
    BitArray* r = new BitArray(conditions.size());
    for (unsigned i = 0; i < conditions.size(); ++i) r->set(i);
    set_row(0, r);
  }

  // Whether two different conditions, both covered by the relation, are concurrent.
  bool concurrent(const C* a, const C* b) const {
    if (a == b) return false;
    if (a->number > b->number) std::swap(a, b);
    return wait_row(b->pre_event->number - 1).test(a->number - 1);
  }

  // Makes the row of a new event e, whose postset conditions are the last conditions of the
  // prefix made so far: the intersection of the rows of its preset's producers, without its
  // preset, with its postset. A condition newer than a producer's row is tested the other way
  // round, in its own producer's row, which may be another new event's: the rows of the events
  // before e are waited for. An event without postset conditions gets no row; one without preset
  // conditions starts from every condition before it.
  //
  // Returns a condition found concurrent with e's postset that lies on a place of it, or null:
  // such a pair puts two tokens on one place. Only the conditions tested one by one are looked
  // at (those newer than the row of some producer of e's preset), so null does not mean that
  // there is none.
  const C* compute_row(const E* e) {
    if (e->postset.empty()) return nullptr;
    const unsigned n = e->postset.last()->number, own = n - e->postset.size();
    const E* newest = nullptr;
    for (const C* c : e->preset)
      if (!newest || c->pre_event->number > newest->number) newest = c->pre_event;
    BitArray* r;
    if (newest) {
      r = new BitArray(wait_row(newest->number - 1));
      r->resize(n);
    } else {
      r = new BitArray(n);
    }
    r->set_range(newest ? wait_row(newest->number - 1).size() : 0, n);
    // Per preset condition: its index and the length of its producer's row.
    dyn_arr<unsigned> index(e->preset.size()), covered(e->preset.size());
    unsigned least = n;
    for (const C* c : e->preset) {
      const BitArray& pr = wait_row(c->pre_event->number - 1);
      index.append(c->number - 1);
      covered.append(pr.size());
      if (pr.size() < least) least = pr.size();
      r->reset(c->number - 1);
      if (c->pre_event == newest) continue;
      r->and_below(pr);
    }
    for (unsigned i = own; i < n; ++i) r->reset(i);
    // The set bits from least up to own, in increasing order, a word at a time.
    const unsigned* words = r->get_words();
    const C* twin = nullptr;
    for (unsigned w = least / 32; w * 32 < own; ++w) {
      unsigned bits = words[w];
      if (w == least / 32) bits &= ~0u << (least % 32);
      if ((w + 1) * 32 > own) bits &= (1u << (own % 32)) - 1;
      for (; bits; bits &= bits - 1) {
        const unsigned i = w * 32 + unsigned(__builtin_ctz(bits));
        const BitArray& q = wait_row(conditions[i]->pre_event->number - 1);
        bool concurrent = true;
        for (unsigned j = 0; j < index.size() && concurrent; ++j)
          if (covered[j] <= i && !q.test(index[j])) concurrent = false;
        if (!concurrent)
          r->reset(i);
        else if (!twin && on_a_place_of(conditions[i], e->postset))
          twin = conditions[i];
      }
    }
    for (unsigned i = own; i < n; ++i) r->set(i);
    set_row(e->number - 1, r);
    return twin;
  }

 private:
  // The waiting of wait_row, kept out of line so that the look at a row that is there, which the
  // co-set search makes for nearly every candidate, stays small enough to be inlined.
  [[gnu::noinline]] const BitArray& wait_for_row(unsigned k) const {
    const BitArray* r = nullptr;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
    for (unsigned spin = 1; !r; ++spin) {
      std::this_thread::yield();
      r = row(k);
      if (!r && spin % 16 == 0 && std::chrono::steady_clock::now() > until) break;
    }
    if (r) return *r;
    // The row's block is made before sleeping on its slot, by whichever worker comes first.
    row_slot& slot = slot_of(k);
    sleepers.fetch_add(1, std::memory_order_seq_cst);
    while (!(r = slot.load(std::memory_order_seq_cst))) slot.wait(nullptr, std::memory_order_seq_cst);
    sleepers.fetch_sub(1, std::memory_order_seq_cst);
    return *r;
  }

  static bool on_a_place_of(const C* c, const dyn_arr<C*>& conditions) {
    for (const C* d : conditions)
      if (d->label == c->label) return true;
    return false;
  }

  // Rounded up without overflow, for a capacity up to the largest unsigned.
  unsigned block_count() const { return capacity / ROWS_PER_BLOCK + (capacity % ROWS_PER_BLOCK != 0); }

  // The slot of row k, making its block when it is not there yet; of two workers making one
  // block at once, one keeps its block and the other takes that one. A waiting reader makes it
  // too, so that it has a slot to sleep on.
  row_slot& slot_of(unsigned k) const {
    std::atomic<row_slot*>& b = blocks[k / ROWS_PER_BLOCK];
    row_slot* block = b.load(std::memory_order_acquire);
    if (!block) {
      row_slot* made = new row_slot[ROWS_PER_BLOCK];
      for (unsigned i = 0; i < ROWS_PER_BLOCK; ++i) made[i].store(nullptr, std::memory_order_relaxed);
      if (b.compare_exchange_strong(block, made, std::memory_order_acq_rel, std::memory_order_acquire))
        block = made;
      else
        delete[] made;
    }
    return block[k % ROWS_PER_BLOCK];
  }
};
