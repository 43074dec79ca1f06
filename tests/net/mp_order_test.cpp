/*
 * Checks the merged-process comparators on small local types, for conditions and for events,
 * through direct less and eq calls and one sort.
 */
#include "net/mp_order.h"

#include <gtest/gtest.h>

namespace {

// These types give only numbers, labels, depth and presets and postsets, enough for
// cmp_MPconditions and cmp_MPevents to compile against them here.
struct lbl {
  unsigned number;
};
struct mp_cond {
  unsigned number;
  lbl* label;
  unsigned depth;
};
struct mp_ev {
  unsigned number;
  lbl* label;
  dyn_arr<mp_cond*> preset, postset;
};

}  // namespace

TEST(MergedProcessOrder, ConditionsByPlaceThenDepth) {
  lbl p1{1}, p2{2};
  mp_cond a{1, &p2, 0}, b{2, &p1, 5}, c{3, &p1, 2}, d{4, &p2, 0};
  typedef cmp_MPconditions<mp_cond> C;
  // Worked order: c and b share p1, so depth 2 comes before 5; b's p1 precedes a's p2; a and d
  // match on label and depth, so eq holds and neither is less.
  EXPECT_TRUE(C::less(&c, &b));
  EXPECT_TRUE(C::less(&b, &a));
  EXPECT_FALSE(C::less(&a, &d));
  EXPECT_FALSE(C::less(&d, &a));
  EXPECT_TRUE(C::eq(&a, &d));
  EXPECT_FALSE(C::eq(&b, &c));
  dyn_arr<mp_cond*> arr;
  for (mp_cond* x : {&a, &b, &c}) arr.append(x);
  arr.sort<C>();
  EXPECT_EQ(arr[0], &c);
  EXPECT_EQ(arr[1], &b);
  EXPECT_EQ(arr[2], &a);
}

TEST(MergedProcessOrder, EventsByTransitionThenPresetThenPostset) {
  lbl t1{1}, t2{2}, p{1};
  mp_cond c1{1, &p, 0}, c2{2, &p, 1}, c3{3, &p, 2};
  mp_ev big{1, &t1, {}, {}}, small{2, &t1, {}, {}}, later{3, &t2, {}, {}}, post{4, &t1, {}, {}};
  big.preset.append(&c1);
  big.preset.append(&c2);
  small.preset.append(&c3);  // fewer conditions first, whatever their numbers
  later.preset.append(&c1);
  post.preset.append(&c3);
  post.postset.append(&c1);  // same transition and preset as small: the postset decides
  typedef cmp_MPevents<mp_ev> E;
  EXPECT_TRUE(E::less(&small, &big));
  EXPECT_FALSE(E::less(&big, &small));
  EXPECT_TRUE(E::less(&big, &later));
  EXPECT_TRUE(E::less(&small, &post));
  EXPECT_FALSE(E::less(&post, &small));
  EXPECT_FALSE(E::less(&small, &small));
}
