// Free lists of released blocks kept by the logic-synthesis package between calls, so that the
// minimiser's many short-lived set families and matrices do not go back to the heap one by one.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace sis_pools {

class block_pool {
 public:
  // A block of at least bytes bytes, reused from the free list when one is large enough.
  void* take(size_t bytes);
  // Keeps a block (taken from this pool) for reuse.
  void give_back(void* block, size_t bytes);
  void release_all();
  size_t held() const { return free_.size(); }
  ~block_pool() { release_all(); }

 private:
  struct block {
    void* p;
    size_t bytes;
  };
  std::vector<block> free_;
};

block_pool& set_family_pool();
block_pool& sparse_matrix_pool();

}  // namespace sis_pools
