// The net behind a handle the library interface was given, checked against the kind of net a
// factory takes. The net stays the client's.
#pragma once

#include <string>

#include "core/error.h"
#include "net/nnl_entity.h"

// The net of class N behind the handle, or null (with an Error naming the factory and the kind
// it takes) for a null handle or an object of another kind.
template <class N>
N* net_of(void* handle, const char* factory, const char* kind) {
  N* net = handle ? dynamic_cast<N*>(static_cast<abstract_object*>(handle)) : nullptr;
  if (!net) Error(std::string(factory) + ": the net given is not " + kind);
  return net;
}
