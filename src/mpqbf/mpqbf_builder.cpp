/*
 * Compiles the builder once for both merged-process kinds that the header declares extern.
 */
#include "mpqbf/mpqbf_builder.h"

template class MPQBFbuilder<ll_merged_process>;
template class MPQBFbuilder<stg_merged_process>;
