// unordered_set_ptr: a hash set of object pointers that hashes and compares the objects pointed
// to, so that two distinct objects with equal contents count as one member. The set does not own
// its members; clear_hash_set empties a set and deletes them. A member type T supplies its hash as
// a specialisation of std::hash<T> and its equality as operator==.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_set>

// Hash of the object pointed to; a null pointer hashes to 0.
template <class T>
struct hash_ptr {
  size_t operator()(const T* p) const { return p ? std::hash<T>()(*p) : 0; }
};

// Equality of the objects pointed to; a null pointer equals only a null pointer.
template <class T>
struct equal_to_ptr {
  bool operator()(const T* a, const T* b) const {
    if (!a || !b) return a == b;
    return *a == *b;
  }
};

template <class T>
class unordered_set_ptr : public std::unordered_set<T*, hash_ptr<T>, equal_to_ptr<T>> {
  typedef std::unordered_set<T*, hash_ptr<T>, equal_to_ptr<T>> base;

 public:
  static constexpr size_t INITIAL_BUCKETS = 11;
  unordered_set_ptr() : base(INITIAL_BUCKETS) {}
};

// Removes every member and deletes it (a null member is only removed).
template <class T>
void clear_hash_set(unordered_set_ptr<T>& set) {
  for (T* p : set) delete p;
  set.clear();
}
