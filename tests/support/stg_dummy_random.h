// Random small STGs with dummy transitions, written as ".g" text so that a failing case can be
// printed and read again. The same generator state gives the same text on every platform.
#pragma once

#include <random>
#include <string>

// A few token-carrying cycles (or one-shot lines), one per component, whose edges rise and fall
// in turn; dummy transitions are strung in before edges, fork and join pairs of edges of two
// signals, and the extras add choices between dummies and edges, dummy loops and self-loops,
// dummies that read or join another component's place, and dummies that produce nothing. Every
// transition keeps the token count of each component, so the nets are safe. Some STGs have
// inputs and dummies only; many, not all, are consistent.
std::string random_dummy_stg(std::mt19937& rng);
