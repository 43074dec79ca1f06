/*
 * Holds released blocks with their sizes in a vector. take scans it before asking the heap, and
 * release_all returns every held block to the heap.
 */
#include "platform/sis/sis_pools.h"

#include "core/error.h"

namespace sis_pools {

void* block_pool::take(size_t bytes) {
  for (size_t i = 0; i < free_.size(); ++i) {
    // Uses first fit: the first block large enough is taken, even one much larger than asked.
    if (free_[i].bytes >= bytes) {
      void* p = free_[i].p;
      // The last entry moves into the freed slot, so the list order is not kept.
      free_[i] = free_.back();
      free_.pop_back();
      return p;
    }
  }
  // A zero-byte request still allocates one byte.
  void* p = malloc(bytes ? bytes : 1);
  if (!p) NewHandler();
  return p;
}

void block_pool::give_back(void* block, size_t bytes) {
  if (block) free_.push_back({block, bytes});
}

void block_pool::release_all() {
  for (block& b : free_) free(b.p);
  free_.clear();
}

block_pool& set_family_pool() {
  static block_pool pool;
  return pool;
}

block_pool& sparse_matrix_pool() {
  static block_pool pool;
  return pool;
}

}  // namespace sis_pools
