// The pool of small objects: carved objects do not overlap and are aligned, whichever thread
// makes or releases them; blocks go back to the heap with their last object (LeakSanitizer
// reports a block that does not).
#include "core/pooled.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

struct carved {
  unsigned char* at;
  size_t size;
  unsigned char mark;
};

carved make(size_t size, unsigned char mark) {
  auto* at = static_cast<unsigned char*>(pool_memory::carve(size));
  memset(at, mark, size);
  return {at, size, mark};
}

// Every object still holds its own mark: none was handed out twice or overlaps another.
void expect_intact(const std::vector<carved>& objects) {
  for (const carved& c : objects) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c.at) % pool_memory::alignment, 0u);
    for (size_t k = 0; k < c.size; ++k)
      if (c.at[k] != c.mark) {
        ADD_FAILURE() << "object of " << c.size << " bytes overwritten at byte " << k;
        return;
      }
  }
}

TEST(Pooled, ObjectsOfEverySizeStayApartAndGoBackInAnyOrder) {
  std::mt19937 random(7);
  std::vector<carved> objects;
  // Sizes up to past the largest carved object (those get blocks of their own), over many blocks.
  for (unsigned i = 0; i < 20000; ++i) {
    const size_t size = i % 97 == 0 ? 9000 + i % 5000 : 1 + random() % 300;
    objects.push_back(make(size, static_cast<unsigned char>(i * 31 + 1)));
  }
  expect_intact(objects);
  std::shuffle(objects.begin(), objects.end(), random);
  // Half released, the rest still intact, then new objects among them.
  for (size_t i = 0; i < objects.size() / 2; ++i) pool_memory::release(objects[i].at);
  objects.erase(objects.begin(), objects.begin() + long(objects.size() / 2));
  for (unsigned i = 0; i < 5000; ++i) objects.push_back(make(1 + i % 200, static_cast<unsigned char>(i + 3)));
  expect_intact(objects);
  for (const carved& c : objects) pool_memory::release(c.at);
  pool_memory::release(nullptr);
}

TEST(Pooled, ClassesDerivingFromItAreMadeAndDeletedThroughTheirBase) {
  struct base {
    virtual ~base() = default;
  };
  struct node : base, pooled<node> {
    explicit node(int v) : value(v) {}
    int value;
    char payload[100] = {};
  };
  std::vector<base*> nodes;
  for (int i = 0; i < 3000; ++i) nodes.push_back(new node(i));
  for (int i = 0; i < 3000; ++i) EXPECT_EQ(static_cast<node*>(nodes[size_t(i)])->value, i);
  for (base* b : nodes) delete b;
}

// Objects made by threads that end before them, and by threads still carving, released by other
// threads.
TEST(PooledThreads, ObjectsGoBackFromAnyThread) {
  constexpr unsigned threads = 4, each = 20000;
  std::vector<std::vector<carved>> made(threads);
  std::vector<std::thread> makers;
  for (unsigned t = 0; t < threads; ++t)
    makers.emplace_back([&made, t] {
      for (unsigned i = 0; i < each; ++i) made[t].push_back(make(8 + (i + t) % 150, static_cast<unsigned char>(t + 1)));
    });
  for (std::thread& m : makers) m.join();
  for (const auto& objects : made) expect_intact(objects);

  // Each thread releases the objects of the next one while carving new ones of its own.
  std::vector<std::vector<carved>> more(threads);
  std::vector<std::thread> releasers;
  for (unsigned t = 0; t < threads; ++t)
    releasers.emplace_back([&, t] {
      const std::vector<carved>& other = made[(t + 1) % threads];
      for (unsigned i = 0; i < each; ++i) {
        pool_memory::release(other[i].at);
        if (i % 4 == 0) more[t].push_back(make(64, static_cast<unsigned char>(100 + t)));
      }
    });
  for (std::thread& r : releasers) r.join();
  for (const auto& objects : more) {
    expect_intact(objects);
    for (const carved& c : objects) pool_memory::release(c.at);
  }
}

}  // namespace
