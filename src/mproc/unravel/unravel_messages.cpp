/*
 * Builds the unraveller's two validation message texts, each returned whole.
 */
#include "mproc/unravel/unravel_messages.h"

std::string base_not_in_configuration() { return "the base event is not in the configuration"; }

std::string ext_in_conflict_with_configuration() { return "the extension is in conflict with the configuraion"; }
