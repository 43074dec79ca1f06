// Factored forms of internal nodes: trees of AND and OR over leaves that name fanins by index,
// with inversions only directly over leaves and constants only as a whole tree. factor_good gives
// a node its form; the node owns it.
#pragma once

#include "platform/sis/sis_network.h"

enum ft_type_t {
  FACTOR_0 = 0,
  FACTOR_1 = 1,
  FACTOR_AND = 2,
  FACTOR_OR = 3,
  FACTOR_INV = 4,
  FACTOR_LEAF = 5
};

struct ft_struct {
  ft_type_t type;
  int index;  // a leaf's fanin
  int len;    // children: two or more under AND and OR, one under INV
  ft_t** next_level;
};

// Replaces the node's factored form by one found by algebraic division: by the kernel that
// saves most literals, the quotient then made cube-free and divided again, recursively on
// quotient, divisor and remainder. The form never has more literals than the node's sum of
// products.
void factor_good(node_t* node);
// The leaves of the node's factored form (factoring it first when it has none); 0 for a node that
// is not internal.
int factor_num_literal(node_t* node);
void ft_free(ft_t* f);
