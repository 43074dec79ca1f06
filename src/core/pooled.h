// pooled: memory for the many small objects of one kind that a large structure makes and drops
// together, such as the nodes of a net. Objects are carved in order out of blocks of 64 KiB that
// each thread takes from the heap, so making one costs a few instructions, objects made one after
// another lie side by side, and a block goes back to the heap when the last of its objects is
// released (from any thread). A class T takes its memory from here by deriving from pooled<T>;
// its alignment may not exceed 8 bytes (nodes hold pointers, numbers and strings).
// Under AddressSanitizer every object has a heap block of its own, so that a use after release
// is still caught.
#pragma once

#include <cstddef>

namespace pool_memory {

// The alignment of what allocate and carve hand out.
constexpr size_t alignment = 8;

// Memory for an object of the given size, aligned to `alignment`; the memory-overflow path when
// the heap has none.
void* allocate(size_t bytes);
// Gives back what allocate or carve handed out; null is nothing.
void release(void* p) noexcept;
// What allocate does without AddressSanitizer: memory carved out of the calling thread's block.
void* carve(size_t bytes);

}  // namespace pool_memory

template <class T>
class pooled {
 public:
  static void* operator new(size_t bytes) {
    static_assert(alignof(T) <= pool_memory::alignment, "pooled objects are aligned to 8 bytes");
    return pool_memory::allocate(bytes);
  }
  static void operator delete(void* p) noexcept { pool_memory::release(p); }
};
