// MPbuilder: where the cut-off constraint generator is created, bound and driven, and the
// correction of cut-off configurations: acyclicity first (lazy mode), then cut-off events.
#pragma once

#include "core/error.h"
#include "mproc/unravel/mp_builder.h"

// ---- the generator's spot: creation, release, binding, the cut-off check ----
#include "mproc/unravel/mp_builder_correction.h"
// ---- end of the generator's spot ----

template <class MP>
bool MPbuilder<MP>::generate_correction_constraints(ev_cond_group& g) {
  if (base::generate_correction_constraints(g)) return true;
  if (!handle_cutoff_configuraiton(g)) return false;
  print_message(stderr, "\nThe configuration is CUT_OFF, new constraints have been added");
  return true;
}
