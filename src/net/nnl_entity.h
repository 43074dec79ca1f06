// The roots of the class tree: abstract_object (nets, nodes, builders; deleted through its
// virtual destructor) and nnl_entity, a named entity (net nodes, STG signals). Names and labels
// are handed out as copies or as pointers that the caller does not own.
#pragma once

#include <string>

class abstract_object {
 public:
  virtual ~abstract_object() = default;
};

class nnl_entity : public abstract_object {
 public:
  // The entity's name; empty for an entity without a name of its own.
  virtual std::string get_name() const { return std::string(); }
  // The entity this one is an occurrence of (an event's transition, a transition's signal), not
  // owned; null when there is none.
  virtual nnl_entity* get_label() const { return nullptr; }
};
