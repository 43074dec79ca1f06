// The BDD manager of the Boolean-function tools, over BuDDy. BuDDy keeps one node table per
// process: the first manager starts it (it then runs until the process ends) and every manager
// stands for that table, its variables and its error hook. A BDD is BuDDy's node number; every
// BDD a call here returns carries one reference, which belongs to the caller (deref).
// One thread at a time may use BuDDy.
#pragma once

#include <bdd.h>

#include <functional>
#include <vector>

#include "core/dyn_arr.h"

class bdd_manager {
 public:
  // Starts BuDDy when it is not running yet and makes sure it has at least nvars variables.
  explicit bdd_manager(unsigned nvars = 0);
  bdd_manager(const bdd_manager&) = delete;
  bdd_manager& operator=(const bdd_manager&) = delete;

  // ---- variables ----
  unsigned read_size() const;
  // Adds variables until there are at least n; new variables go below the existing ones.
  void ensure_size(unsigned n);
  // The projection functions of variable i and of its complement (adding variables up to i).
  // BuDDy keeps them referenced for good, so they need no reference of the caller's.
  BDD ith_var(unsigned i);
  BDD nith_var(unsigned i);

  // ---- nodes ----
  static BDD one() { return 1; }
  static BDD zero() { return 0; }
  static bool is_const(BDD f) { return f < 2; }
  // A node's variable index and children; not for the constants.
  static unsigned index(BDD f);
  static BDD then_child(BDD f);
  static BDD else_child(BDD f);
  // The position of a node's variable in the order, top first; the constants sort last.
  static unsigned level(BDD f);

  // ---- operations; each result carries one reference of the caller's ----
  BDD ref(BDD f);
  void deref(BDD f);
  BDD apply_not(BDD f);
  BDD apply_and(BDD f, BDD g);
  BDD apply_or(BDD f, BDD g);
  BDD apply_xor(BDD f, BDD g);
  // f with the variables of the cube of literals fixed to its values.
  BDD cofactor(BDD f, BDD cube);
  // f with variable i fixed to value: the child when i is f's top variable.
  BDD cofactor_var(BDD f, unsigned i, bool value);

  // ---- queries ----
  // inputs[k] is the value of variable k, for every variable f depends on.
  static bool eval(BDD f, const std::vector<int>& inputs);
  // The variable indices f depends on, ascending.
  std::vector<unsigned> support(BDD f);
  // Calls back once per cube of a disjoint cover of f (BuDDy's enumeration of its paths to
  // one) with the profile of read_size() entries: 0 or 1 a value, 2 don't care. BuDDy's
  // enumeration is not reentrant: fn must not enumerate cubes itself.
  void for_each_cube(BDD f, const std::function<void(const std::vector<unsigned>& profile)>& fn);
  // Every node of f once, constants included, in a depth-first order from f, then-child first.
  dyn_arr<BDD> nodes(BDD f);
};
