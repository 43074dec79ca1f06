// Conversions between cubes, covers and BDDs, the nodes of a BDD by level, and a hash value and
// a strict order of BDDs. Cover variable i stands for entry i of an array of projection
// functions (bdd_manager::ith_var). Every BDD returned carries one reference of the caller's;
// arrays and covers filled or returned here belong to the caller.
#pragma once

#include "core/dyn_arr.h"
#include "sat/bdd_intf.h"
#include "sat/cover.h"

// The product of the cube's literals over vars.
BDD cube2bdd(bdd_manager& m, const BoolCube& cube, const dyn_arr<BDD>& vars);
// The sum of the cover's products over vars; the constant zero for no cube.
BDD cov2bdd(bdd_manager& m, const Cover& cover, const dyn_arr<BDD>& vars);
// Replaces cover and vars by a cover of f over f's support, vars ascending by variable index;
// minimised (minimize) when asked to.
void bdd2cov(bdd_manager& m, BDD f, Cover& cover, dyn_arr<BDD>& vars, bool minimise);
// Every node of f, the constants included, by ascending level (constants last); nodes of one
// level in the order of their enumeration. The nodes live as long as f does.
dyn_arr<BDD> collect_bdd_nodes(bdd_manager& m, BDD f);
// Depends on the function and its support only, not on the other variables of the manager.
unsigned bdd_hash(bdd_manager& m, BDD f);
// A strict total order: by the ascending list of support indices (fewer first, then the first
// smaller index), then by the least assignment telling f and g apart, where g is 1.
bool cmp_bdds_less_aux(bdd_manager& m, BDD f, BDD g);
