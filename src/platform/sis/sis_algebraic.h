// Algebraic operations on sums of products whose cubes are ascending lists of literals
// (node_cube): cube-free parts, weak division and kernels. Internal to the factoriser.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/sis/sis_network.h"

namespace sis {

using alg_cover = std::vector<node_cube>;

int literal_count(const alg_cover& F);
// Drops repeated cubes and cubes containing another one, keeping the order of the rest.
void make_minimal(alg_cover& F);
// The literals every cube has.
node_cube common_cube(const alg_cover& F);
// The cubes containing c, with c's literals taken out.
alg_cover divide_by_cube(const alg_cover& F, const node_cube& c);
// The weak quotient Q of F by D (the largest set of cubes whose product with D lies in F) and
// the remainder: the cubes of F outside Q times D. Q and D have disjoint supports.
alg_cover weak_divide(const alg_cover& F, const alg_cover& D, alg_cover* remainder);
// Kernels (cube-free quotients by a cube) of a cube-free F other than F itself, at most limit.
std::vector<alg_cover> kernels(const alg_cover& F, size_t limit);

}  // namespace sis
