/*
 * Tests dyn_arr's heap sort and the operations it offers on sorted arrays, permutations and
 * comparators over numbered objects. Arrays are built with arr_of and compared as std::vector
 * through values_of. Random inputs are checked against std::sort. The set operations keep
 * duplicates, so several cases pin down how repeated values are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/dyn_arr.h"
#include "support/unsigned_arr.h"

namespace {
// Pointee type the number comparators read; id shows where each of several equal numbers ended up.
struct numbered {
  unsigned number;
  char id;
};
std::string ids(const dyn_arr<numbered*>& a) {
  std::string s;
  for (numbered* n : a) s += n->id;
  return s;
}
}  // namespace

TEST(HeapSort, TieOrderIsTheHeapSorts) {
  numbered x1{1, 'a'}, x2{1, 'b'}, x3{1, 'c'};
  dyn_arr<numbered*> a;
  a.append(&x1);
  a.append(&x2);
  // All three elements share number 1, so any order counts as sorted; the checks fix the heap
  // sort's actual output for such ties.
  a.sort<cmp_numbers<numbered>>();
  EXPECT_EQ(ids(a), "ba");  // two equal elements are exchanged
  a.clear();
  a.append(&x1);
  a.append(&x2);
  a.append(&x3);
  a.sort<cmp_numbers<numbered>>();
  // Three equal elements come out as b, c, a, so the sort does not keep input order.
  EXPECT_EQ(ids(a), "bca");
  dyn_arr<numbered*> one;
  one.append(&x1);
  one.sort<cmp_numbers<numbered>>();
  EXPECT_EQ(ids(one), "a");
  dyn_arr<numbered*> none;
  none.sort<cmp_numbers<numbered>>();
  EXPECT_EQ(none.size(), 0u);
}

TEST(HeapSort, SortsRandomArrays) {
  // A fixed seed makes each run the same; taking values mod 50 gives many repeats at the larger
  // sizes.
  std::mt19937 rng(7);
  for (unsigned n : {2u, 3u, 10u, 257u, 1000u}) {
    dyn_arr<unsigned> a;
    std::vector<unsigned> ref;
    for (unsigned i = 0; i < n; ++i) {
      unsigned x = rng() % 50;
      a.append(x);
      ref.push_back(x);
    }
    a.sort();
    std::sort(ref.begin(), ref.end());
    EXPECT_EQ(values_of(a), ref);
  }
}

TEST(SortedSets, Operations) {
  dyn_arr<unsigned> d = arr_of({1, 1, 2, 2, 2, 3});
  // Collapses each run of equal values in a sorted array to one.
  d.remove_duplicates();
  EXPECT_EQ(values_of(d), (std::vector<unsigned>{1, 2, 3}));

  dyn_arr<unsigned> i1 = arr_of({1, 1, 2});
  // Every copy in the receiver whose value occurs in the argument stays: both 1s survive, though
  // the argument holds a single 1.
  i1.intersect(arr_of({1, 2}));
  EXPECT_EQ(values_of(i1), (std::vector<unsigned>{1, 1, 2}));
  dyn_arr<unsigned> i2 = arr_of({1, 2});
  i2.intersect(dyn_arr<unsigned>());
  EXPECT_TRUE(i2.empty());

  dyn_arr<unsigned> s1 = arr_of({1, 1, 2, 3});
  // setminus removes every copy of a value found in the argument, so both 1s go.
  s1.setminus(arr_of({1, 3}));
  EXPECT_EQ(values_of(s1), std::vector<unsigned>{2});
  dyn_arr<unsigned> s2 = arr_of({1, 4, 5, 6});
  s2.setminus(arr_of({4}));
  EXPECT_EQ(values_of(s2), (std::vector<unsigned>{1, 5, 6}));
  dyn_arr<unsigned> s3 = arr_of({1, 2});
  s3.setminus(dyn_arr<unsigned>());
  EXPECT_EQ(values_of(s3), (std::vector<unsigned>{1, 2}));

  // is_subseteq counts repeats: {1,1} is not within {1,2} but is within {1,1,2}; an empty array is
  // within any array.
  EXPECT_TRUE(dyn_arr<unsigned>().is_subseteq(arr_of({1})));
  EXPECT_TRUE(dyn_arr<unsigned>().is_subseteq(dyn_arr<unsigned>()));
  EXPECT_FALSE(arr_of({1, 1}).is_subseteq(arr_of({1, 2})));
  EXPECT_TRUE(arr_of({1, 1}).is_subseteq(arr_of({1, 1, 2})));
  EXPECT_TRUE(arr_of({2, 5}).is_subseteq(arr_of({1, 2, 3, 5})));
  EXPECT_FALSE(arr_of({4}).is_subseteq(arr_of({1, 2, 3, 5})));

  // overlap asks for at least one shared value; an empty array overlaps nothing.
  EXPECT_FALSE(arr_of({1, 2}).overlap(dyn_arr<unsigned>()));
  EXPECT_TRUE(arr_of({1, 3}).overlap(arr_of({2, 3})));
  EXPECT_FALSE(arr_of({1, 3}).overlap(arr_of({2, 4})));

  // silex_cmp compares sizes first, so {3} is below {1,2}; arrays of equal size then compare
  // element by element, making {1,3} greater than {1,2}.
  EXPECT_EQ(arr_of({3}).silex_cmp(arr_of({1, 2})), -1);
  EXPECT_EQ(arr_of({1, 2}).silex_cmp(arr_of({3})), 1);
  EXPECT_EQ(dyn_arr<unsigned>().silex_cmp(dyn_arr<unsigned>()), 0);
  EXPECT_EQ(arr_of({1, 3}).silex_cmp(arr_of({1, 2})), 1);
  EXPECT_EQ(arr_of({1, 2}).silex_cmp(arr_of({1, 2})), 0);

  typedef cmp_sorted_dyn_arr_silex<unsigned> silex;
  // cmp_3way with the silex comparator gives the same three-way answers.
  EXPECT_EQ((cmp_3way<silex, dyn_arr<unsigned>>(arr_of({1, 2}), arr_of({1, 2}))), 0);
  EXPECT_EQ((cmp_3way<silex, dyn_arr<unsigned>>(arr_of({9}), arr_of({1, 2}))), -1);
}

TEST(Permutations, IndirectSortAndApply) {
  dyn_arr<unsigned> a = arr_of({30, 10, 20, 10}), perm;
  // perm receives the indices that sort a, and a stays as it was; the two 10s at indices 1 and 3
  // come out as 1, 3.
  a.indirect_sort(perm);
  EXPECT_EQ(values_of(perm), (std::vector<unsigned>{1, 3, 2, 0}));
  EXPECT_EQ(values_of(a), (std::vector<unsigned>{30, 10, 20, 10}));
  // Position j takes the old element at perm[j], so position 0 takes a[1] = 10.
  a.apply_permutation(perm);
  EXPECT_EQ(values_of(a), (std::vector<unsigned>{10, 10, 20, 30}));

  // p = {2, 0, 1} makes position 0 take 'c', giving c, a, b; the inverse sends element i to
  // position p[i] instead: a to 2, b to 0, c to 1, giving b, c, a.
  dyn_arr<unsigned> abc = arr_of({'a', 'b', 'c'}), p = arr_of({2, 0, 1});
  abc.apply_permutation(p);
  EXPECT_EQ(values_of(abc), (std::vector<unsigned>{'c', 'a', 'b'}));
  dyn_arr<unsigned> abc2 = arr_of({'a', 'b', 'c'});
  abc2.apply_permutation_inverse(p);
  EXPECT_EQ(values_of(abc2), (std::vector<unsigned>{'b', 'c', 'a'}));

  dyn_arr<unsigned> empty, out = arr_of({1});
  // Sorting an empty array empties the output, discarding its earlier content.
  empty.indirect_sort(out);
  EXPECT_TRUE(out.empty());

  // random permutations: apply followed by apply_inverse is the identity
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    std::vector<unsigned> pv(30);
    for (unsigned i = 0; i < 30; ++i) pv[i] = i;
    std::shuffle(pv.begin(), pv.end(), rng);
    dyn_arr<unsigned> q(pv.data(), 30), x, orig;
    for (unsigned i = 0; i < 30; ++i) x.append(100 + i);
    orig = x;
    x.apply_permutation(q);
    for (unsigned j = 0; j < 30; ++j) ASSERT_EQ(x[j], orig[pv[j]]);
    x.apply_permutation_inverse(q);
    // Applying the inverse after the permutation restores the original order.
    EXPECT_EQ(values_of(x), values_of(orig));
  }
}

TEST(Comparators, NumbersZeroLastAndCausal) {
  numbered a{0, 'a'}, b{2, 'b'}, c{1, 'c'}, d{0, 'd'};
  // cmp_numbers0 puts number 0 last: 1 is less than 0, 0 is not less than 2, and two zeros are
  // equal.
  EXPECT_TRUE(cmp_numbers0<numbered>::less(&c, &a));
  EXPECT_FALSE(cmp_numbers0<numbered>::less(&a, &b));
  EXPECT_TRUE(cmp_numbers0<numbered>::eq(&a, &d));
  // cmp_causal also places 0 after non-zero numbers, but orders two zeros by address, so distinct
  // objects are never equal.
  EXPECT_TRUE(cmp_causal<numbered>::less(&b, &a));
  EXPECT_TRUE(cmp_causal<numbered>::less(&c, &b));
  EXPECT_EQ(cmp_causal<numbered>::less(&a, &d), &a < &d);
  EXPECT_FALSE(cmp_causal<numbered>::eq(&a, &d));
}
