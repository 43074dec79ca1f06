// Message texts of the SAT unraveller's validation that the shared message table lacks; each
// builder returns the whole text, without "Error:" and without a final line break.
#pragma once

#include <string>

std::string base_not_in_configuration();
std::string ext_in_conflict_with_configuration();
