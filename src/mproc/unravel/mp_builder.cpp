/*
 * Defines the builder's global buffer and instantiates both builder kinds.
 */
#include "mproc/unravel/mp_builder.h"

char correct_mp_file[1000] = {};

template class MPbuilder<ll_merged_process>;
template class MPbuilder<stg_merged_process>;
