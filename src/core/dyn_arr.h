// dyn_arr: the growable array used everywhere. Two words (storage, count); the capacity is read
// back from the heap block. Elements are trivially copyable values moved bytewise; the array owns
// its storage block only, never what pointer elements refer to.
// Also here: the heap sort and the sorted-set operations, parameterised by comparator classes
// (stateless classes with static less and eq), and permutations.
#pragma once

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/error.h"

// realloc that takes the memory-overflow path instead of returning null.
inline void* dyn_realloc(void* p, size_t bytes) {
  void* q = realloc(p, bytes ? bytes : 1);
  if (!q) NewHandler();
  return q;
}

// The element type's own order: pointers by address, numbers by value.
template <class T>
struct comparison_predicate {
  static bool less(const T& a, const T& b) { return a < b; }
  static bool eq(const T& a, const T& b) { return a == b; }
};

// Three-way comparison under a comparator class: -1, 0 or 1.
template <class C, class A>
int cmp_3way(const A& a, const A& b) {
  if (C::less(a, b)) return -1;
  if (C::eq(a, b)) return 0;
  return 1;
}

// Compares pointers into one array by the elements they point to; ties by position, so that a
// sort under it is stable.
template <class T, class C>
struct compare_indirect {
  static bool less(const T* p, const T* q) {
    if (C::less(*p, *q)) return true;
    if (C::eq(*p, *q)) return p < q;
    return false;
  }
  static bool eq(const T* p, const T* q) { return p == q; }
};

template <class T>
class dyn_arr {
  static_assert(std::is_trivially_copyable_v<T>, "dyn_arr holds trivially copyable values");

 public:
  typedef T value_type;

  dyn_arr() : arr(nullptr), num(0) {}
  explicit dyn_arr(unsigned reserve) : arr(nullptr), num(0) {
    if (reserve) arr = static_cast<T*>(dyn_realloc(nullptr, sizeof(T) * reserve));
  }
  dyn_arr(const T* src, unsigned n) : arr(nullptr), num(n) {
    if (n) {
      arr = static_cast<T*>(dyn_realloc(nullptr, sizeof(T) * n));
      memcpy(static_cast<void*>(arr), src, sizeof(T) * n);
    }
  }
  dyn_arr(const dyn_arr& o) : dyn_arr(o.arr, o.num) {}
  dyn_arr(dyn_arr&& o) noexcept : arr(o.arr), num(o.num) {
    o.arr = nullptr;
    o.num = 0;
  }
  dyn_arr& operator=(const dyn_arr& o) {
    if (this != &o) {
      clear();
      append(o);
    }
    return *this;
  }
  dyn_arr& operator=(dyn_arr&& o) noexcept {
    if (this != &o) {
      free(arr);
      arr = o.arr;
      num = o.num;
      o.arr = nullptr;
      o.num = 0;
    }
    return *this;
  }
  ~dyn_arr() { free(arr); }

  unsigned size() const { return num; }
  bool empty() const { return num == 0; }
  unsigned capacity() const { return arr ? unsigned(malloc_usable_size(arr) / sizeof(T)) : 0; }
  T& operator[](unsigned i) { return arr[i]; }
  const T& operator[](unsigned i) const { return arr[i]; }
  T* data() { return arr; }
  const T* data() const { return arr; }
  T* begin() { return arr; }
  T* end() { return arr + num; }
  const T* begin() const { return arr; }
  const T* end() const { return arr + num; }
  T& last() { return arr[num - 1]; }
  const T& last() const { return arr[num - 1]; }

  // Count 0; the storage block is kept for refilling.
  void clear() { num = 0; }
  // Drops the last element.
  T pop() { return arr[--num]; }
  // Shortens the array to n elements (n at most the count).
  void truncate(unsigned n) { num = n; }

  void append(const T& x) {
    T copy = x;  // x may live inside the block being moved
    make_room_for_one();
    arr[num++] = copy;
  }
  // Appends where the caller has made room before (reserve_bulk), without reading the capacity
  // back from the heap block: for loops that append many elements one at a time.
  void append_reserved(const T& x) { arr[num++] = x; }
  void append(const T* src, unsigned n) {
    if (!n) return;
    reserve_bulk(n);
    memcpy(static_cast<void*>(arr + num), src, sizeof(T) * n);
    num += n;
  }
  void append(const dyn_arr& o) {
    if (&o == this) {
      dyn_arr copy(o);
      append(copy.arr, copy.num);
    } else {
      append(o.arr, o.num);
    }
  }
  // Raises the count by n, growing to exactly count + n when needed; the caller fills the new
  // elements.
  void extend(unsigned n) {
    size_t needed = size_t(num) + n;
    if (needed > capacity()) arr = static_cast<T*>(dyn_realloc(arr, sizeof(T) * needed));
    num = unsigned(needed);
  }
  // Makes room for n more elements by the bulk rule without changing the count.
  void reserve_bulk(unsigned n) {
    size_t needed = size_t(num) + n, cap = capacity();
    if (needed > cap) arr = static_cast<T*>(dyn_realloc(arr, sizeof(T) * ((2 * cap + 4) | needed)));
  }

  void add_at(unsigned index, const T& x) {
    T copy = x;
    make_room_for_one();
    memmove(static_cast<void*>(arr + index + 1), arr + index, sizeof(T) * (num - index));
    arr[index] = copy;
    ++num;
  }
  // Removes the element at index, keeping the order of the rest.
  void remove_at(unsigned index) {
    memmove(static_cast<void*>(arr + index), arr + index + 1, sizeof(T) * (num - index - 1));
    --num;
  }

  template <class C = comparison_predicate<T>>
  int linear_search(const T& key) const {
    for (unsigned i = 0; i < num; ++i)
      if (C::eq(arr[i], key)) return int(i);
    return -1;
  }

  void reverse() {
    if (!num) return;
    for (unsigned j = 0, k = num - 1; j < k; ++j, --k) swap_elems(j, k);
  }

  // Appends the merge of two arrays sorted by C; on ties the second array's element comes first.
  template <class C = comparison_predicate<T>>
  void merge(const dyn_arr& first, const dyn_arr& second) {
    reserve_bulk(first.num + second.num);
    unsigned i = 0, j = 0;
    while (i < first.num && j < second.num) {
      if (C::less(first.arr[i], second.arr[j]))
        arr[num++] = first.arr[i++];
      else
        arr[num++] = second.arr[j++];
    }
    while (i < first.num) arr[num++] = first.arr[i++];
    while (j < second.num) arr[num++] = second.arr[j++];
  }

  // ---- heap sort (not stable; the exact tie order is part of the contract) ----
  template <class C = comparison_predicate<T>>
  void sift(unsigned a, unsigned last) {
    T e = arr[a];
    size_t c = 2 * size_t(a) + 1;
    if (c < last && C::less(arr[c], arr[c + 1])) ++c;
    if (c > last) {
      arr[a] = e;
      return;
    }
    while (C::less(e, arr[c])) {
      arr[a] = arr[c];
      a = unsigned(c);
      c = 2 * size_t(a) + 1;
      if (c < last && C::less(arr[c], arr[c + 1])) ++c;
      if (c > last) break;
    }
    arr[a] = e;
  }

  template <class C = comparison_predicate<T>>
  void heapify() {
    if (!num) return;
    for (unsigned i = (num + 1) / 2; i-- > 0;) sift<C>(i, num - 1);
  }

  template <class C = comparison_predicate<T>>
  void sort() {
    if (num < 1) return;
    heapify<C>();
    for (unsigned i = num - 1; i >= 1; --i) {
      swap_elems(0, i);
      sift<C>(0, i - 1);
    }
  }

  // ---- operations on arrays sorted by C ----
  template <class C = comparison_predicate<T>>
  void remove_duplicates() {
    unsigned w = 0;
    for (unsigned r = 0; r < num; ++r)
      if (w == 0 || !C::eq(arr[r], arr[w - 1])) arr[w++] = arr[r];
    num = w;
  }

  template <class C = comparison_predicate<T>>
  void intersect(const dyn_arr& other) {
    unsigned k = 0, i = 0, w = 0;
    while (k < num && i < other.num) {
      if (C::less(arr[k], other.arr[i]))
        ++k;
      else if (C::eq(arr[k], other.arr[i]))
        arr[w++] = arr[k++];
      else
        ++i;
    }
    num = w;
  }

  template <class C = comparison_predicate<T>>
  void setminus(const dyn_arr& other) {
    unsigned j = 0, i = 0, k = 0;
    while (j < num && i < other.num) {
      if (C::less(arr[j], other.arr[i]))
        arr[k++] = arr[j++];
      else if (C::eq(arr[j], other.arr[i]))
        ++j;
      else
        ++i;
    }
    if (j > k) {
      memmove(static_cast<void*>(arr + k), arr + j, sizeof(T) * (num - j));
      num -= j - k;
    }
  }

  template <class C = comparison_predicate<T>>
  bool is_subseteq(const dyn_arr& other) const {
    unsigned i = 0, j = 0;
    for (;;) {
      unsigned r = num - i, s = other.num - j;
      if (r > s) return false;
      if (r == 0) return true;
      if (C::less(arr[i], other.arr[j])) return false;
      if (C::eq(arr[i], other.arr[j])) ++i;
      ++j;
    }
  }

  template <class C = comparison_predicate<T>>
  bool overlap(const dyn_arr& other) const {
    unsigned i = 0, j = 0;
    while (i < num && j < other.num) {
      if (C::less(arr[i], other.arr[j]))
        ++i;
      else if (C::eq(arr[i], other.arr[j]))
        return true;
      else
        ++j;
    }
    return false;
  }

  // Size first, then lexicographic: -1, 0 or 1.
  template <class C = comparison_predicate<T>>
  int silex_cmp(const dyn_arr& b) const {
    if (num > b.num) return 1;
    if (num < b.num) return -1;
    for (unsigned i = 0; i < num; ++i) {
      if (C::less(arr[i], b.arr[i])) return -1;
      if (!C::eq(arr[i], b.arr[i])) return 1;
    }
    return 0;
  }

  // out receives the indexes of this array's elements in sorted order, ties in index order.
  template <class C = comparison_predicate<T>>
  void indirect_sort(dyn_arr<unsigned>& out) const {
    if (!num) {
      out.clear();
      return;
    }
    dyn_arr<const T*> ptrs(num);
    for (unsigned i = 0; i < num; ++i) ptrs.append(arr + i);
    ptrs.template sort<compare_indirect<T, C>>();
    out.clear();
    out.extend(num);
    for (unsigned k = 0; k < num; ++k) out[k] = unsigned(ptrs[k] - arr);
  }

  // new[j] = old[perm[j]], cycle by cycle in place.
  void apply_permutation(const dyn_arr<unsigned>& perm) {
    for (unsigned i = 0; i < perm.size(); ++i) {
      if (!cycle_leader(perm, i)) continue;
      T saved = arr[i];
      unsigned j = i;
      while (perm[j] != i) {
        arr[j] = arr[perm[j]];
        j = perm[j];
      }
      arr[j] = saved;
    }
  }

  // new[perm[j]] = old[j], cycle by cycle in place.
  void apply_permutation_inverse(const dyn_arr<unsigned>& perm) {
    for (unsigned i = 0; i < perm.size(); ++i) {
      if (!cycle_leader(perm, i)) continue;
      T carried = arr[i];
      unsigned j = perm[i];
      while (j != i) {
        T displaced = arr[j];
        arr[j] = carried;
        carried = displaced;
        j = perm[j];
      }
      arr[i] = carried;
    }
  }

 private:
  // Growth by one element: a full array grows to 2 * count + 4.
  void make_room_for_one() {
    if (num == capacity()) arr = static_cast<T*>(dyn_realloc(arr, sizeof(T) * (2 * size_t(num) + 4)));
  }
  void swap_elems(unsigned a, unsigned b) {
    T t = arr[a];
    arr[a] = arr[b];
    arr[b] = t;
  }
  // True when i is the least index of its cycle and the cycle is not a fixed point.
  static bool cycle_leader(const dyn_arr<unsigned>& perm, unsigned i) {
    unsigned p = perm[i];
    if (p == i) return false;
    while (p > i) p = perm[p];
    return p == i;
  }

  T* arr;        // storage; null when none was obtained
  unsigned num;  // elements in use
};

// Arrays sorted by C, compared size first then lexicographically.
template <class T, class C = comparison_predicate<T>>
struct cmp_sorted_dyn_arr_silex {
  typedef const dyn_arr<T>& ARG_TYPE;
  static bool less(ARG_TYPE a, ARG_TYPE b) { return a.template silex_cmp<C>(b) < 0; }
  static bool eq(ARG_TYPE a, ARG_TYPE b) {
    if (a.size() != b.size()) return false;
    for (unsigned i = 0; i < a.size(); ++i)
      if (!C::eq(a[i], b[i])) return false;
    return true;
  }
};

// Numbered objects (net nodes, events, conditions, vertices) by ascending number.
template <class T>
struct cmp_numbers {
  static bool less(const T* a, const T* b) { return a->number < b->number; }
  static bool eq(const T* a, const T* b) { return a->number == b->number; }
};

// Numbers ascending, number 0 after every other number.
template <class T>
struct cmp_numbers0 {
  static bool less(const T* a, const T* b) { return a->number - 1u < b->number - 1u; }
  static bool eq(const T* a, const T* b) { return a->number == b->number; }
};

// Events numbered non-zero first by number, then the events numbered 0 by address.
template <class T>
struct cmp_causal {
  static bool less(const T* a, const T* b) {
    unsigned na = a->number, nb = b->number;
    if (na && nb) return na < nb;
    if (na) return true;
    if (nb) return false;
    return a < b;
  }
  static bool eq(const T* a, const T* b) {
    unsigned na = a->number, nb = b->number;
    return na ? na == nb : a == b;
  }
};
