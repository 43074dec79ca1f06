// The normalisations of a checked finite control process before translation: fcp2safe gives each
// thread its own copies of the declarations it shares with earlier threads,
// PiCalculusProcess::enforce_noclash (declared with the process) makes every name text unique,
// and PiCalculusProcess::drop_restrictions removes the restrictions of the main expression.
// All change the process in place; names they make are appended to the process's name list,
// which owns them.
#pragma once

#include <unordered_map>

#include "picalc/pi_process.h"

namespace pi_calc {

// Process identifier to the identifier of the thread's own copy.
typedef std::unordered_map<const NameInfo*, NameInfo*> pid_map;

// Gives every thread its own copies of the declarations that an earlier thread reaches; the
// thread's expression and every declaration it reaches are rewritten to call the thread's copies,
// so that afterwards no declaration is reached from two threads.
void fcp2safe(PiCalculusProcess& process);

// Rewrites one expression for a thread: every name bound in it (and, when params is given, every
// formal parameter of that list) is replaced by a new name object with the same text and kind,
// the uses follow, and calls of identifiers in ids go to their images. New names are appended to
// names.
void fcp2safe_aux(TPiExpr* e, name_arr& names, const pid_map& ids, name_arr* params);

}  // namespace pi_calc
