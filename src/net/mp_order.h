// The orders in which merged processes sort their nodes: cmp_MPconditions (by the label place's
// number, then by depth) and cmp_MPevents (by the label transition's number, then presets, then
// postsets, each compared size first and then by node number). Generic over the mp-condition
// and mp-event classes, which provide label, depth, preset and postset.
#pragma once

#include "core/dyn_arr.h"

template <class C>
struct cmp_MPconditions {
  static bool less(const C* a, const C* b) {
    unsigned pa = a->label->number, pb = b->label->number;
    return pa < pb || (pa == pb && a->depth < b->depth);
  }
  static bool eq(const C* a, const C* b) { return a->label->number == b->label->number && a->depth == b->depth; }
};

template <class E>
struct cmp_MPevents {
  static bool less(const E* a, const E* b) {
    unsigned ta = a->label->number, tb = b->label->number;
    if (ta != tb) return ta < tb;
    int c = silex(a->preset, b->preset);
    if (c) return c < 0;
    return silex(a->postset, b->postset) < 0;
  }

 private:
  template <class N>
  static int silex(const dyn_arr<N*>& x, const dyn_arr<N*>& y) {
    return x.template silex_cmp<cmp_numbers<N>>(y);
  }
};
