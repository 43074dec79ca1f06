// The two-level minimiser's calls: heuristic minimisation, complement and unate complement of
// covers in positional notation (sis_set.h). They work on the cube structure that
// define_cube_size set up; every family they return is new and owned by the caller.
#pragma once

#include "platform/sis/sis_set.h"

// Switches of espresso. Our cubes are all binary, so unwrap_onset (which splits a multiple-valued
// output part) and skip_make_sparse (which lowers such a part) change nothing; single_expand
// stops after the first EXPAND and IRREDUNDANT; recompute_onset first simplifies F.
extern int recompute_onset;
extern int unwrap_onset;
extern int skip_make_sparse;
extern int single_expand;

// A cover G of prime, irredundant cubes with F within G within F + D and G disjoint from R, where
// R is the complement of F + D. D may overlap F: the points of F are covered all the same.
// F is consumed; D and R stay the caller's.
pcover espresso(pcover F, pcover D, pcover R);

// The complement of the cubes of T; the cube list is consumed, its family stays the caller's.
pcover complement(pcube* T);

// Unate complementation. massive_count(T) counts, for every part, the cubes of T that lack it.
// map_cover_to_unate(T) gives one column to every part some cube lacks and one set to every cube:
// the columns of the parts the cube lacks (its literals). unate_compl(A) consumes A and returns its
// minimal hitting sets (the complement of the unate function A stands for). map_unate_to_cover(A)
// maps sets over the columns of the last map_cover_to_unate back to cubes, each column restricting
// its variable to the part it stands for; a set that restricts a variable to both parts gives no
// cube. On a unate cover the result is its complement as the set of all its primes, on any other
// cover still its complement.
void massive_count(pcube* T);
pset_family map_cover_to_unate(pcube* T);
pset_family unate_compl(pset_family A);
pcover map_unate_to_cover(pset_family A);
