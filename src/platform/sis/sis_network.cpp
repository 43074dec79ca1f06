/*
 * Frees in a chain: deleting the network destroys its list, which deletes each node, and each
 * node's destructor frees its factored form.
 */
#include "platform/sis/sis_network.h"

#include "platform/sis/sis_factor.h"

node_struct::~node_struct() { ft_free(factored); }

network_struct::network_struct() : nodes(lsCreate()) {}

network_struct::~network_struct() {
  lsDestroy(nodes, [](lsGeneric node) { delete static_cast<node_t*>(node); });
}

void network_free(network_t* network) { delete network; }

char* node_name(node_t* node) { return node->name.data(); }

int node_num_fanin(node_t* node) { return static_cast<int>(node->fanin.size()); }

node_t* node_get_fanin(node_t* node, int i) {
  // Out-of-range indices, negative ones included, give null.
  return i >= 0 && i < node_num_fanin(node) ? node->fanin[i] : nullptr;
}
