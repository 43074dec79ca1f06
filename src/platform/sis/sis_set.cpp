/*
 * Stores sets as arrays of 32-bit words and families of equal-sized sets as one contiguous block
 * of capacity times wsize words, taken from and given back to a shared pool. A family's capacity
 * doubles on demand, so its block may move and pointers from GETSET or cube1list go stale after
 * sf_addset. sf_free must give back a block of the size that was taken, which block_bytes
 * recomputes from the current capacity.
 */
#include "platform/sis/sis_set.h"

#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "platform/sis/sis_pools.h"

namespace {

// Bytes of a family's data block, from its current capacity; e.g. capacity 4 and wsize 2 give 4 *
// 2 * 4 = 32 bytes.
size_t block_bytes(const set_family* A) {
  return static_cast<size_t>(A->capacity) * A->wsize * sizeof(unsigned int);
}

// Asks for at least one byte, because malloc(0) may return null, which would be mistaken for
// failure.
void* checked_malloc(size_t bytes) {
  void* p = malloc(bytes ? bytes : 1);
  if (!p) NewHandler();
  return p;
}

}  // namespace

pset set_new(int size) {
  pset s = static_cast<pset>(checked_malloc(sizeof(unsigned int) * set_words(size)));
  return set_clear(s, size);
}

void set_free(pset s) { free(s); }

pset set_clear(pset r, int size) {
  memset(r, 0, sizeof(unsigned int) * set_words(size));
  return r;
}

// Fills whole words, then sets only the low size % 32 bits of the last one, so bits past size stay
// 0; size 40 gives r[0] = ~0u and r[1] = 0xFF.
pset set_fill(pset r, int size) {
  set_clear(r, size);
  for (int w = 0; w < size / 32; ++w) r[w] = ~0u;
  if (size % 32) r[size / 32] = (1u << (size % 32)) - 1;
  return r;
}

pset_family sf_new(int num, int size) {
  pset_family A = static_cast<pset_family>(checked_malloc(sizeof(set_family)));
  A->wsize = set_words(size);
  A->sf_size = size;
  // At least 1, because sf_addset grows by doubling and a capacity of 0 would never grow.
  A->capacity = num > 0 ? num : 1;
  A->count = 0;
  A->data = static_cast<unsigned int*>(sis_pools::set_family_pool().take(block_bytes(A)));
  return A;
}

pset_family sf_addset(pset_family A, const unsigned int* s) {
  if (A->count == A->capacity) {
    // Taken before the capacity changes, because the old block must be given back with the size it
    // was taken with.
    size_t old_bytes = block_bytes(A);
    A->capacity *= 2;
    auto* data = static_cast<unsigned int*>(sis_pools::set_family_pool().take(block_bytes(A)));
    memcpy(data, A->data, old_bytes);
    sis_pools::set_family_pool().give_back(A->data, old_bytes);
    A->data = data;
  }
  memcpy(GETSET(A, A->count++), s, sizeof(unsigned int) * A->wsize);
  return A;
}

pset_family sf_join(pset_family A, pset_family B) {
  pset_family J = sf_new(A->count + B->count, A->sf_size);
  for (int i = 0; i < A->count; ++i) sf_addset(J, GETSET(A, i));
  for (int i = 0; i < B->count; ++i) sf_addset(J, GETSET(B, i));
  return J;
}

void sf_free(pset_family A) {
  if (!A) return;
  sis_pools::set_family_pool().give_back(A->data, block_bytes(A));
  free(A);
}

pcube* cube1list(pset_family A) {
  auto* T = static_cast<pcube*>(checked_malloc(sizeof(pcube) * (A->count + 1)));
  for (int i = 0; i < A->count; ++i) T[i] = GETSET(A, i);
  T[A->count] = nullptr;
  return T;
}

void free_cubelist(pcube* T) { free(T); }
