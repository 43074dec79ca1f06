// The SAT back end of a solver kind, as the facade creates it.
#pragma once

#include <memory>

#include "sat/sat_wrapper.h"

enum : unsigned { SOLVER_KIND_ZCHAFF = 0, SOLVER_KIND_DEFAULT = 1 };

// A new back end of the kind, or null when there is none of that kind.
std::unique_ptr<sat_wrapper> make_sat_backend(unsigned kind);
