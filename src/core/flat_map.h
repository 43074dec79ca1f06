// flat_map: a hash map of small trivially copyable keys and values kept in one open-addressing
// array (linear probing, at most half full), for lookup tables that large inputs fill with many
// entries: a lookup reads one slot, or a few neighbouring ones, instead of a bucket and a chain
// of separately allocated nodes. The map has no iteration, so no order of it can show anywhere.
// It owns its slot array only; keys and values are copied in, and whatever they point to stays
// the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class flat_map {
  static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>,
                "flat_map holds trivially copyable keys and values");

 public:
  flat_map() = default;

  unsigned size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() {
    slots_.clear();
    count_ = 0;
  }

  // The value of the key, or null. Valid until the next emplace.
  V* find(const K& key) { return const_cast<V*>(static_cast<const flat_map*>(this)->find(key)); }
  const V* find(const K& key) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & mask()) {
      const slot& s = slots_[i];
      if (!s.full) return nullptr;
      if (Eq()(s.key, key)) return &s.value;
    }
  }

  // Adds the entry unless the key has one already (which is then kept); returns whether it was
  // added.
  bool emplace(const K& key, const V& value) {
    if (find(key)) return false;
    if (2 * (count_ + 1) > slots_.size()) grow();
    put(key, value);
    ++count_;
    return true;
  }

  // Removes the key's entry; returns whether there was one. The entries after it in its run of
  // full slots move back where their probe sequence allows, so no marker of a removal is left.
  bool erase(const K& key) {
    if (slots_.empty()) return false;
    size_t i = home(key);
    for (;; i = (i + 1) & mask()) {
      if (!slots_[i].full) return false;
      if (Eq()(slots_[i].key, key)) break;
    }
    for (size_t j = (i + 1) & mask(); slots_[j].full; j = (j + 1) & mask()) {
      // The entry at j may fill the hole at i unless its home lies cyclically in (i, j].
      const size_t h = home(slots_[j].key);
      const bool stays = i < j ? (i < h && h <= j) : (i < h || h <= j);
      if (!stays) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i].full = false;
    --count_;
    return true;
  }

 private:
  struct slot {
    K key;
    V value;
    bool full;
  };

  size_t mask() const { return slots_.size() - 1; }
  // The hash, mixed so that keys whose hashes differ only in high bits (or are aligned
  // addresses) still spread over the whole table.
  size_t home(const K& key) const {
    const uint64_t h = uint64_t(Hash()(key)) * 0x9e3779b97f4a7c15ull;
    return size_t(h ^ (h >> 29)) & mask();
  }
  void put(const K& key, const V& value) {
    size_t i = home(key);
    while (slots_[i].full) i = (i + 1) & mask();
    slots_[i] = slot{key, value, true};
  }
  void grow() {
    std::vector<slot> old(slots_.empty() ? 16 : 2 * slots_.size(), slot{K(), V(), false});
    old.swap(slots_);
    for (const slot& s : old)
      if (s.full) put(s.key, s.value);
  }

  std::vector<slot> slots_;  // a power of two in size, or empty
  unsigned count_ = 0;
};
