// The option map (name to int) lives in the public header, since clients fill it; this header is
// how the library's own code reaches it.
#pragma once

#include "teskal.h"
