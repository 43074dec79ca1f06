// Sets, set families and cube lists of the two-level minimiser. A set is 32-bit words, bit k in
// word k / 32; a cube of n binary variables has 2n bits: 2i for "variable i may be 0", 2i + 1 for
// "may be 1". Families own their sets; the caller frees every family and set it gets.
#pragma once

#include <cstddef>

typedef unsigned int* pset;
typedef pset pcube;

struct set_family {
  int wsize;     // words per set
  int sf_size;   // bits per set
  int capacity;  // sets the data block has room for
  int count;     // sets in use
  unsigned int* data;
};
typedef set_family* pset_family;
typedef pset_family pcover;

// Words a set of size bits takes (at least one).
inline int set_words(int size) { return size > 32 ? (size + 31) / 32 : 1; }

// A new cleared set of size bits; freed with set_free.
pset set_new(int size);
void set_free(pset s);
pset set_clear(pset r, int size);
pset set_fill(pset r, int size);
inline void set_insert(pset s, int e) { s[e >> 5] |= 1u << (e & 31); }
inline void set_remove(pset s, int e) { s[e >> 5] &= ~(1u << (e & 31)); }
inline bool is_in_set(const unsigned int* s, int e) { return (s[e >> 5] >> (e & 31)) & 1; }

// An empty family of sets of size bits with room for num sets; freed with sf_free.
pset_family sf_new(int num, int size);
// Appends a copy of s (A's set size) and returns A, whose data block may have moved.
pset_family sf_addset(pset_family A, const unsigned int* s);
// A new family: A's sets, then B's; both keep theirs. The set sizes must agree.
pset_family sf_join(pset_family A, pset_family B);
void sf_free(pset_family A);
inline pset GETSET(pset_family A, int i) { return A->data + static_cast<size_t>(i) * A->wsize; }

// A cube list: a null-terminated array of pointers to the sets of a family, which must outlive
// it. The list is freed by free_cubelist or by the call it is handed to (complement).
pcube* cube1list(pset_family A);
void free_cubelist(pcube* T);
