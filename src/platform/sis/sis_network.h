// Boolean networks of the logic-synthesis package: primary inputs and internal nodes, each
// internal node a sum of products over its fanins, read from equation text. The network owns
// its nodes, a node its function and factored form; network_free releases them all.
#pragma once

#include <string>
#include <vector>

#include "platform/sis/sis_list.h"

enum node_type_t { PRIMARY_INPUT = 0, PRIMARY_OUTPUT = 1, INTERNAL = 2 };

typedef struct ft_struct ft_t;
typedef struct node_struct node_t;
typedef struct network_struct network_t;

// A product of fanin literals, ascending: 2 * fanin index, plus 1 when the fanin is complemented.
using node_cube = std::vector<int>;

struct node_struct {
  std::string name;
  node_type_t type = PRIMARY_INPUT;
  std::vector<node_t*> fanin;
  std::vector<node_cube> sop;  // an internal node's function: the sum of these products
  ft_t* factored = nullptr;    // set by factor_good
  ~node_struct();
};

struct network_struct {
  lsList nodes;  // every node, in the order of creation
  network_struct();
  ~network_struct();
};

// Reads equations "name = expression;". An expression combines names and the constants 0 and 1
// with "+" or "|" (or), "*", "&" or juxtaposition (and), a postfix "'" or a prefix "!" (not) and
// parentheses. A name is any run of other characters than blanks and "=;+|*&!'()". Each
// equation gives an internal node over the names of its expression, in the order of their first
// occurrence: primary inputs, or nodes of earlier equations. Null when the text is not such a
// sequence of equations or defines a name twice.
network_t* read_eqn_string(const char* text);
void network_free(network_t* network);

char* node_name(node_t* node);
int node_num_fanin(node_t* node);
// Fanin i, null when there is none.
node_t* node_get_fanin(node_t* node, int i);
