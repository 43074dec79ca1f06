// The object behind a handle the library interface was given, checked against the class a
// function takes. The object stays the client's.
#pragma once

#include <string>

#include "core/error.h"
#include "net/nnl_entity.h"

// The object of class T behind the handle, or null for a null handle or an object of another
// class.
template <class T>
T* object_of(void* handle) {
  return handle ? dynamic_cast<T*>(static_cast<abstract_object*>(handle)) : nullptr;
}

// The object of class T behind the handle, or null with an Error naming the function, what it
// was given and the kind it takes ("f: the net given is not a low-level net").
template <class T>
T* checked_object_of(void* handle, const char* function, const char* given, const char* kind) {
  T* object = object_of<T>(handle);
  if (!object) Error(std::string(function) + ": the " + given + " given is not " + kind);
  return object;
}

// The net of class N behind the handle, or null (with an Error naming the factory and the kind
// it takes) for a null handle or an object of another kind.
template <class N>
N* net_of(void* handle, const char* factory, const char* kind) {
  return checked_object_of<N>(handle, factory, "net", kind);
}
