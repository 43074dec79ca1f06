#include "core/pooled.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/error.h"

namespace pool_memory {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool own_blocks = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool own_blocks = true;
#else
constexpr bool own_blocks = false;
#endif
#else
constexpr bool own_blocks = false;
#endif

constexpr size_t block_bytes = 64 << 10;
constexpr size_t align = alignment;
static_assert(alignof(void*) <= alignment && alignof(std::atomic<size_t>) <= alignment);
// An object of more than this has a heap block of its own.
constexpr size_t largest = block_bytes / 8;

// Every object is preceded by one aligned slot that names its block, or null for an object with
// a heap block of its own.
struct block {
  // The objects not yet released, plus a bias that the thread carving the block holds until it
  // moves on to a new block: the block cannot go while objects may still be carved out of it.
  std::atomic<size_t> live;
};
constexpr size_t header = (sizeof(block*) + align - 1) / align * align;
constexpr size_t first = (sizeof(block) + align - 1) / align * align;
constexpr size_t bias = size_t(1) << (8 * sizeof(size_t) - 2);

void drop(block* b, size_t count) {
  if (b->live.fetch_sub(count, std::memory_order_acq_rel) == count) free(b);
}

// The block a thread carves from, how far it has got and how many objects it handed out.
struct carver {
  block* current = nullptr;
  size_t used = 0;
  size_t handed_out = 0;

  // The bias less the objects handed out, which stay counted until each is released.
  void retire() {
    if (current) drop(current, bias - handed_out);
    current = nullptr;
  }
  ~carver() { retire(); }

  void* take(size_t bytes) {
    const size_t need = header + (bytes + align - 1) / align * align;
    if (!current || used + need > block_bytes) {
      retire();
      void* m = malloc(block_bytes);
      if (!m) NewHandler();
      current = new (m) block;
      current->live.store(bias, std::memory_order_relaxed);
      used = first;
      handed_out = 0;
    }
    char* at = reinterpret_cast<char*>(current) + used;
    used += need;
    ++handed_out;
    *reinterpret_cast<block**>(at) = current;
    return at + header;
  }
};

thread_local carver here;

// An object with a heap block of its own.
void* alone(size_t bytes) {
  char* m = static_cast<char*>(malloc(header + bytes));
  if (!m) NewHandler();
  *reinterpret_cast<block**>(m) = nullptr;
  return m + header;
}

}  // namespace

void* carve(size_t bytes) { return bytes > largest ? alone(bytes) : here.take(bytes); }

void* allocate(size_t bytes) { return own_blocks ? alone(bytes) : carve(bytes); }

void release(void* p) noexcept {
  if (!p) return;
  char* at = static_cast<char*>(p) - header;
  block* b = *reinterpret_cast<block**>(at);
  if (!b)
    free(at);
  else
    drop(b, 1);
}

}  // namespace pool_memory
