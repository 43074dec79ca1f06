// smallset: a set of numbered objects (graph vertices, net nodes) sized for a known range of
// numbers, with constant-time insertion and membership and its members kept in insertion order.
// The set owns its two blocks (member array and bitmap); the members are borrowed pointers.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/dyn_arr.h"

// Lowest position in items[0..n) whose number is not below `number`; items sorted by number.
template <class T>
unsigned lower_bound_by_number(T* const* items, unsigned n, unsigned number) {
  unsigned lo = 0, hi = n;
  while (lo < hi) {
    unsigned mid = lo + (hi - lo) / 2;
    if (items[mid]->number < number)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// T is a pointer type whose pointee carries an unsigned `number`, the member's key. A set made
// with capacity c holds any numbers 0 to c (c + 1 of them: net nodes numbered from 1 fit a set made
// with the node count, vertices numbered from 0 fit one made with the vertex count). A member
// beyond that, or more members than the member array holds, widens the set instead of writing
// past its blocks; callers that size their sets correctly never pay for it.
template <class T>
class smallset {
  static constexpr unsigned WORD_BITS = 32;

 public:
  explicit smallset(unsigned capacity)
      : members(nullptr), count(0), bits(nullptr), nbits(uint64_t(capacity) + 1), slots(capacity) {
    if (slots) members = static_cast<T*>(dyn_realloc(nullptr, sizeof(T) * size_t(slots)));
    bits = static_cast<uint32_t*>(dyn_realloc(nullptr, sizeof(uint32_t) * word_count(nbits)));
    memset(bits, 0, sizeof(uint32_t) * word_count(nbits));
  }
  ~smallset() {
    free(bits);
    free(members);
  }
  smallset(const smallset&) = delete;
  smallset& operator=(const smallset&) = delete;

  // Adds m at the end unless a member with its number is present (which keeps its position).
  void add(T m) {
    uint64_t k = m->number;
    if (k >= nbits) widen_bits(k);
    else if (test(k)) return;
    if (count == slots) widen_members();
    bits[k / WORD_BITS] |= uint32_t(1) << (k % WORD_BITS);
    members[count++] = m;
  }
  void add_arr(const dyn_arr<T>& a) {
    for (T m : a) add(m);
  }
  bool contains(T m) const {
    uint64_t k = m->number;
    return k < nbits && test(k);
  }
  // Cost proportional to the members, not to the capacity.
  void clear() {
    for (unsigned i = 0; i < count; ++i) reset(members[i]->number);
    count = 0;
  }
  // Pops the last member; with add this makes the set a stack that refuses a second push.
  T remove_last() {
    T m = members[--count];
    reset(m->number);
    return m;
  }
  // Removes every member for which pred holds, keeping the order of the others.
  template <class F>
  void remove_if(F pred) {
    unsigned w = 0;
    for (unsigned r = 0; r < count; ++r) {
      if (pred(members[r]))
        reset(members[r]->number);
      else
        members[w++] = members[r];
    }
    count = w;
  }
  // Removes the members of this set from the array, keeping the order of the rest.
  void remove_from(dyn_arr<T>& a) const {
    unsigned w = 0;
    for (unsigned r = 0; r < a.size(); ++r)
      if (!contains(a[r])) a[w++] = a[r];
    a.truncate(w);
  }

  unsigned size() const { return count; }
  bool empty() const { return count == 0; }
  T operator[](unsigned i) const { return members[i]; }
  T last() const { return members[count - 1]; }
  T* begin() { return members; }
  T* end() { return members + count; }
  const T* begin() const { return members; }
  const T* end() const { return members + count; }
  // The member block (null for a set made with capacity 0 that never widened).
  const T* data() const { return members; }
  // The bitmap, for inspection: bit_count() / 32 + 1 words.
  const uint32_t* bitmap() const { return bits; }
  uint64_t bit_count() const { return nbits; }

 private:
  static size_t word_count(uint64_t n) { return size_t(n / WORD_BITS + 1); }
  bool test(uint64_t k) const { return (bits[k / WORD_BITS] >> (k % WORD_BITS)) & 1; }
  void reset(uint64_t k) { bits[k / WORD_BITS] &= ~(uint32_t(1) << (k % WORD_BITS)); }

  void widen_bits(uint64_t k) {
    uint64_t n = k + 1 > 2 * nbits ? k + 1 : 2 * nbits;
    size_t old_words = word_count(nbits), new_words = word_count(n);
    bits = static_cast<uint32_t*>(dyn_realloc(bits, sizeof(uint32_t) * new_words));
    memset(bits + old_words, 0, sizeof(uint32_t) * (new_words - old_words));
    nbits = n;
  }
  void widen_members() {
    uint64_t n = 2 * uint64_t(slots) + 4;
    slots = n > UINT32_MAX ? UINT32_MAX : unsigned(n);
    members = static_cast<T*>(dyn_realloc(members, sizeof(T) * size_t(slots)));
  }

  T* members;      // positions 0 to count - 1 in insertion order
  unsigned count;  // members in use
  uint32_t* bits;  // bit k of word k / 32 is set when a member numbered k is present
  uint64_t nbits;  // numbers the bitmap covers: capacity + 1 (more once widened)
  unsigned slots;  // length of the member block: the capacity (more once widened)
};
