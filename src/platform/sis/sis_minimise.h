// The passes of the two-level minimiser on working covers. expand makes every cube prime
// against the off-set R and drops the cubes the new primes contain; irredundant drops cubes
// covered by the others and D; reduce shrinks each cube to the smallest one that keeps the
// function; last_gasp tries primes grown from cubes reduced one at a time.
#pragma once

#include "platform/sis/sis_cover.h"

namespace sis {

void expand(cover& F, const cover& R);
void irredundant(cover& F, const cover& D);
void reduce(cover& F, const cover& D);
cover last_gasp(const cover& F, const cover& D, const cover& R);

// The full loop: expand and irredundant, then, unless single is set, reduce-expand-irredundant
// and last_gasp while the number of cubes (then of literals) falls.
void minimise(cover& F, const cover& D, const cover& R, bool single);

}  // namespace sis
