/*
 * Keeps the package state in two file-level variables that every caller shares.
 */
#include "platform/sis/sis.h"

#include "platform/sis/sis_pools.h"

namespace {
int g_cube_size = 0;
bool g_initialised = false;
}  // namespace

// Zero or negative sizes become 0, which cube_size reports as no size defined.
void define_cube_size(int size) { g_cube_size = size > 0 ? size : 0; }
void undefine_cube_size() { g_cube_size = 0; }
int cube_size() { return g_cube_size; }

void init_sis(void*) { g_initialised = true; }
void end_sis() { g_initialised = false; }
bool sis_initialised() { return g_initialised; }

void sf_cleanup() { sis_pools::set_family_pool().release_all(); }
void sm_cleanup() { sis_pools::sparse_matrix_pool().release_all(); }
