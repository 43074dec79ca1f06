// Our logic-synthesis package: the start and end of the package and the cube size of its
// two-level minimiser. Minimisation and factoring build on this state.
#pragma once

// Sets the number of variables a cube of the minimiser holds.
void define_cube_size(int size);
void undefine_cube_size();
// The cube size in force, 0 when none is defined.
int cube_size();

// Starts the package; the argument is reserved for a network to read and is ignored when null.
void init_sis(void* arg);
void end_sis();
bool sis_initialised();

// Release the pools of set families and sparse matrices kept between calls.
void sf_cleanup();
void sm_cleanup();
