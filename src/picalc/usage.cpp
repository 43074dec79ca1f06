/*
 * Writes the morvel help text, a banner and then the +/- options, to standard error.
 */
#include "picalc/usage.h"

#include <cstdio>

#include "core/error.h"

#ifndef MORVEL_VERSION
// Fallback when the build defines no MORVEL_VERSION.
#define MORVEL_VERSION "0.1"
#endif

void print_usage() {
  // The whole text is one literal joined at compile time from adjacent strings and the two macros.
  // It goes through "%s", so a percent sign in it is never read as a format directive.
  print_message(stderr, "%s",
                "\nmorvel pi-Calculus(FCP) to Petri net converter, version " MORVEL_VERSION
                " Compiled " __DATE__
                "\n  Copyright (c) 2026 the teskal developers."
                "\n  Free software, distributed under the terms of the MIT licence; no warranty.\n"
                "  Usage:\n"
                "    morvel [options] filename\n"
                "  Options: use +option or -option to switch the option on/off\n"
                "    +/-r  replicates the additional names pool for each concurrent process;\n"
                "          this reduces the number of conflicts and thus the size of the\n"
                "          unfolding prefix at the expence of increasing the size of the\n"
                "          net (off by default).\n"
                "    +/-s split communication actions to reduce the net size (on by default).\n"
                "    +/-t create a transition that loops at the proper termination state (off by default).");
}
