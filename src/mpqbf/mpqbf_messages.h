// Message texts of the 2QBF unraveller; each returns the whole text, without "Error:" and without
// a final line break.
#pragma once

#include <string>

// The option "order" holds a value that selects no adequate order.
std::string unknown_adequate_order(int order);
