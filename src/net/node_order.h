// Name orders of net nodes, as comparator classes for the heap sorts: cmp_strings (shorter
// first, then bytes), cmp_names (nodes by name) and cmp_names_L (transitions whose name without
// kind prefix starts with "_L:" first, then cmp_strings on the full names); the sort by names of
// the net container, and the order of nodes in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/dyn_arr.h"
#include "net/nnl_entity.h"
#include "net/node_prefetch.h"

struct cmp_strings {
  static bool less(const std::string& a, const std::string& b);
};

struct cmp_names {
  static bool less(const nnl_entity* a, const nnl_entity* b);
};

struct cmp_names_L {
  static bool less(const nnl_entity* a, const nnl_entity* b);
};

// Sorts the nodes into the order nodes.sort<cmp_names>() gives. The names are looked at once per
// node (a node's own name field when it has one, else a copy from get_name): their first sixteen
// bytes go into the sort keys and the rest into one block, so that comparing two names touches
// the keys and that block rather than nodes scattered over the heap. With all names different
// there is only one such order, and a quicker sort finds it; when two names are equal the heap
// sort itself runs, so that equal names come out exactly as it leaves them.
template <class N>
void sort_by_names(dyn_arr<N*>& nodes) {
  struct named {
    uint64_t head[2];  // the first sixteen bytes, the first one highest, zero-padded
    const char* rest;  // the bytes after them, in the block
    size_t size;
    N* node;
  };
  struct by_name {
    static bool less(const named& a, const named& b) {
      if (a.size != b.size) return a.size < b.size;
      if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
      if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
      return a.size > 16 && memcmp(a.rest, b.rest, a.size - 16) < 0;
    }
  };
  if constexpr (requires(N* n) { std::string_view(n->name); }) {
    // Strictly increasing already (as a net read back from its own file is): nothing moves, and
    // one pass over the names tells.
    auto before = [](std::string_view a, std::string_view b) {
      return a.size() < b.size() || (a.size() == b.size() && memcmp(a.data(), b.data(), a.size()) < 0);
    };
    bool increasing = true;
    for (unsigned i = 1; i < nodes.size() && increasing; ++i) {
      prefetch_ahead(nodes, i, node_prefetch::NAME);
      increasing = before(nodes[i - 1]->name, nodes[i]->name);
    }
    if (increasing) return;
  }
  std::vector<std::string> copies;
  if constexpr (!requires(N* n) { std::string_view(n->name); }) {
    copies.reserve(nodes.size());
    for (N* n : nodes) copies.push_back(n->get_name());
  }
  auto name_of = [&](unsigned i) {
    if constexpr (requires(N* n) { std::string_view(n->name); })
      return std::string_view(nodes[i]->name);
    else
      return std::string_view(copies[i]);
  };
  size_t rest_bytes = 0;
  for (unsigned i = 0; i < nodes.size(); ++i) {
    prefetch_ahead(nodes, i, 0);
    rest_bytes += std::max<size_t>(name_of(i).size(), 16) - 16;
  }
  std::vector<char> block(rest_bytes);
  dyn_arr<named> keyed(nodes.size());
  size_t at = 0;
  for (unsigned i = 0; i < nodes.size(); ++i) {
    prefetch_ahead(nodes, i, node_prefetch::NAME);
    const std::string_view name = name_of(i);
    named k{{0, 0}, block.data() + at, name.size(), nodes[i]};
    for (size_t b = 0; b < 16; ++b) k.head[b / 8] = k.head[b / 8] << 8 | (b < name.size() ? uint8_t(name[b]) : 0);
    if (name.size() > 16) {
      memcpy(block.data() + at, name.data() + 16, name.size() - 16);
      at += name.size() - 16;
    }
    keyed.append(k);
  }
  // Strictly increasing already (as a net read back from its own file is): nothing moves.
  auto strictly_increasing = [](const dyn_arr<named>& a) {
    for (unsigned i = 1; i < a.size(); ++i)
      if (!by_name::less(a[i - 1], a[i])) return false;
    return true;
  };
  if (strictly_increasing(keyed)) return;
  dyn_arr<named> sorted(keyed);
  std::sort(sorted.begin(), sorted.end(), by_name::less);
  if (!strictly_increasing(sorted)) {
    sorted = keyed;
    sorted.template sort<by_name>();
  }
  for (unsigned i = 0; i < nodes.size(); ++i) nodes[i] = sorted[i].node;
}

// Puts the nodes (null entries included) in the order of their addresses. A large array whose
// nodes lie within 256 GiB of one another goes through two counting passes over the addresses
// by cache line, a few passes over the array whatever its order; the others through std::sort.
template <class N>
void sort_by_address(dyn_arr<N*>& nodes) {
  if (std::is_sorted(nodes.begin(), nodes.end(), std::less<N*>())) return;
  const size_t n = nodes.size();
  auto [lo, hi] = std::minmax_element(nodes.begin(), nodes.end(), std::less<N*>());
  const uintptr_t base = reinterpret_cast<uintptr_t>(*lo);
  if (n < 4096 || ((reinterpret_cast<uintptr_t>(*hi) - base) >> 6) >> 32) {
    std::sort(nodes.begin(), nodes.end(), std::less<N*>());
    return;
  }
  std::vector<N*> other(n);
  std::vector<uint32_t> count(size_t(1) << 16);
  N** from = nodes.data();
  N** to = other.data();
  for (unsigned shift : {6u, 22u}) {
    auto digit = [&](N* x) { return (reinterpret_cast<uintptr_t>(x) - base) >> shift & 0xffff; };
    std::fill(count.begin(), count.end(), 0);
    for (size_t i = 0; i < n; ++i) ++count[digit(from[i])];
    uint32_t sum = 0;
    for (uint32_t& c : count) sum += std::exchange(c, sum);
    for (size_t i = 0; i < n; ++i) to[count[digit(from[i])]++] = from[i];
    std::swap(from, to);
  }
  // Two passes: the result is back in nodes.
}
