// Structural checks of a parsed process before translation: whether it is a finite control
// process, whether its choices are guarded, and how many threads share a declaration. The orbit
// of an expression (PiCalculusProcess::get_orbit) is implemented here too. Nothing is changed or
// handed out.
#pragma once

#include "picalc/pi_process.h"

namespace pi_calc {

// True when no parallel composition can be reached from any thread, also through calls.
bool is_fcp(const PiCalculusProcess& process);

// True when every branch of every choice, in the main expression and in every declaration body,
// is a prefix, a match or a mismatch.
bool has_guarded_choices(const PiCalculusProcess& process);

// The largest number of threads whose orbits share one process identifier (0 when no thread calls
// anything).
unsigned get_fcp_orbit_intersection_bound(const PiCalculusProcess& process);

}  // namespace pi_calc
