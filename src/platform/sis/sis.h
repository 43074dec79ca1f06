// Our logic-synthesis package: its start and end and the cube size of its two-level minimiser,
// process-wide state that minimisation (sis_espresso.h) and factoring (sis_factor.h) build on;
// one thread at a time may use the package.
#pragma once

// Sets the number of variables a cube of the minimiser holds.
void define_cube_size(int size);
void undefine_cube_size();
// The cube size in force (the number of binary variables of every cube), 0 when none is defined.
int cube_size();

// Starts the package; the argument is reserved for a network to read and is ignored when null.
void init_sis(void* arg);
void end_sis();
bool sis_initialised();

// Release the pools of set families and sparse matrices kept between calls.
void sf_cleanup();
void sm_cleanup();
