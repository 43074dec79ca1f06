// Two-level tools of covers over the logic-synthesis package: conversion to and from its set
// families (positional notation, two bits per variable), and heuristic minimisation. Every call
// defines the package's cube size from the cover it gets and leaves it so. Families and covers
// returned are new and belong to the caller (sf_free, delete).
#pragma once

#include <memory>

#include "platform/sis/sis_set.h"
#include "sat/cover.h"

// One set of 2n bits per cube: value 0 sets bit 2i, value 1 bit 2i + 1, don't care both.
pset_family Cover2Espresso(const Cover& cover);
// A cover over the package's current cube size; a variable with neither bit is read as value 0.
std::unique_ptr<Cover> Espresso2Cover(const set_family* family);

// A prime, irredundant cover of the function that is 1 on on and 0 on off, don't care elsewhere:
// it contains on and is disjoint from off. Its cubes are sorted: fewer set bits first, then by
// the lowest bit where two cubes differ, the one with 0 there first.
std::unique_ptr<Cover> minimize(const Cover& on, const Cover& off);
// Replaces f's cubes by a minimised cover of the same function.
void minimize(Cover& f);
