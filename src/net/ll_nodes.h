// place and transition: the nodes of the low-level net. They add nothing to place_node and
// transition_node but their memory, which comes from the pool (core/pooled.h); the net that
// holds them owns and deletes them.
#pragma once

#include "core/pooled.h"
#include "net/pt_nodes.h"

class transition;

class place : public place_node<transition>, public pooled<place> {
 public:
  using place_node<transition>::place_node;
};

class transition : public transition_node<place>, public pooled<transition> {
 public:
  using transition_node<place>::transition_node;
};
