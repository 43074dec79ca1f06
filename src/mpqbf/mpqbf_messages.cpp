/*
 * Builds the text reported when the option "order" selects no encoding.
 */
#include "mpqbf/mpqbf_messages.h"

std::string unknown_adequate_order(int order) {
  // The quoted range 0 to 4 must match adequate_order_known.
  return "the option \"order\" is " + std::to_string(order) + ", which selects no adequate order (0 to 4)";
}
