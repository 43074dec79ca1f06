// The usage text of the morvel command line.
#pragma once

// Writes the usage text to the standard error stream in one write.
void print_usage();
