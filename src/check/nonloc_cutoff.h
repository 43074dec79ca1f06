// The non-local cut-off checkers and their three factories, as the unfolder includes them; the
// declarations live with the checkers in check/nonlocal/nonloc_cutoff.h.
#pragma once

#include "check/nonlocal/nonloc_cutoff.h"
