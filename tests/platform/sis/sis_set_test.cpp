/*
 * Checks the set-family store: a family outgrowing its initial capacity, the word layout of sets
 * whose size is not a multiple of the word width, joining two families into a new one, the
 * null-terminated cube list over a family, and freed family blocks going back to a pool that
 * sf_cleanup empties.
 */
#include "platform/sis/sis_set.h"

#include <gtest/gtest.h>

#include "platform/sis/sis.h"
#include "platform/sis/sis_pools.h"

TEST(SetFamily, GrowsJoinsAndListsItsSets) {
  const int size = 70;  // three words, the last one partly used
  // Capacity 1 is outgrown on the second sf_addset, so A must be reassigned from each call's
  // return.
  pset_family A = sf_new(1, size);
  pset s = set_new(size);
  for (int i = 0; i < 100; ++i) {
    set_clear(s, size);
    set_insert(s, i % size);
    set_insert(s, size - 1);
    A = sf_addset(A, s);
  }
  set_free(s);
  ASSERT_EQ(A->count, 100);
  EXPECT_EQ(A->sf_size, size);
  EXPECT_EQ(A->wsize, 3);
  for (int i = 0; i < 100; ++i)
    for (int e = 0; e < size; ++e)
      ASSERT_EQ(is_in_set(GETSET(A, i), e), e == i % size || e == size - 1) << i << " " << e;

  pset_family B = sf_new(0, size);
  pset full = set_fill(set_new(size), size);
  EXPECT_EQ(full[2], (1u << 6) - 1);  // no bit beyond the size
  set_remove(full, 5);
  B = sf_addset(B, full);
  set_free(full);
  // sf_join leaves both arguments as they were and puts B's one set after A's 100, so J's index
  // 100 is the full set with 5 removed.
  pset_family J = sf_join(A, B);
  ASSERT_EQ(J->count, 101);
  EXPECT_EQ(A->count, 100);
  EXPECT_EQ(B->count, 1);
  EXPECT_TRUE(is_in_set(GETSET(J, 3), 3));
  EXPECT_FALSE(is_in_set(GETSET(J, 100), 5));
  EXPECT_TRUE(is_in_set(GETSET(J, 100), 69));

  pcube* T = cube1list(J);
  for (int i = 0; i < J->count; ++i) EXPECT_EQ(T[i], GETSET(J, i));
  EXPECT_EQ(T[J->count], nullptr);
  free_cubelist(T);
  for (pset_family x : {A, B, J}) sf_free(x);
}

TEST(SetFamily, CleanupReleasesFreedBlocks) {
  sf_free(sf_new(10, 128));
  EXPECT_GT(sis_pools::set_family_pool().held(), 0u);
  pset_family A = sf_new(5, 128);  // reuses the freed block
  sf_free(A);
  sf_cleanup();
  EXPECT_EQ(sis_pools::set_family_pool().held(), 0u);
}
