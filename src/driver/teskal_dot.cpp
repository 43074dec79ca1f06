// The library interface to drawings and to the nodes of low-level prefixes. Handles are object
// addresses, as everywhere in the interface.
#include "net/pro_net.h"
#include "teskal.h"
#include "unfold/prefix_nodes.h"

namespace {

// Each function below casts down from abstract_object to the concrete node type without checking,
// so a handle must be of the kind its parameter names.
abstract_object* as_object(void* handle) { return static_cast<abstract_object*>(handle); }
void* as_handle(abstract_object* object) { return object; }

}  // namespace

void TESKAL_write_dot(void* net, const char* file, bool place_names, bool place_numbers, bool condition_numbers,
                      bool transition_names, bool transition_numbers, bool event_numbers, bool implicit_places) {
  dot_options o;
  o.place_names = place_names;
  o.place_numbers = place_numbers;
  o.transition_names = transition_names;
  o.transition_numbers = transition_numbers;
  o.condition_numbers = condition_numbers;
  o.event_numbers = event_numbers;
  o.keep_implicit_places = implicit_places;
  static_cast<pro_net*>(as_object(net))->write_dot(file, o);
}

void* TESKAL_new_condition(unsigned number, void* place_handle, unsigned postset_capacity) {
  // A place handle is an abstract_object address, so it goes through pro_node on its way down to
  // place. The new condition starts with a null pre-event.
  place* p = static_cast<place*>(static_cast<pro_node*>(as_object(place_handle)));
  return as_handle(new condition(number, p, nullptr, postset_capacity));
}

void* TESKAL_new_event(unsigned number, void* transition_handle, unsigned preset_capacity, unsigned postset_capacity) {
  transition* t = static_cast<transition*>(static_cast<pro_node*>(as_object(transition_handle)));
  event* e = new event(number, t);
  // The caller's capacities size the preset and postset up front, as the condition constructor
  // takes its postset capacity.
  e->preset.reserve_bulk(preset_capacity);
  e->postset.reserve_bulk(postset_capacity);
  return as_handle(e);
}

void* TESKAL_get_condition_preset(void* condition_handle) {
  condition* c = static_cast<condition*>(static_cast<pro_node*>(as_object(condition_handle)));
  // Gives a null handle for a condition with no pre-event, as every condition from
  // TESKAL_new_condition starts.
  return c->pre_event ? as_handle(c->pre_event) : nullptr;
}
