// The library interface to nets and nodes of every kind: each function converts the handle and
// makes one virtual call. Handles are object addresses; the node arrays handed out are the
// objects' own.
#include "core/error.h"
#include "net/ll_nodes.h"
#include "net/pro_net.h"
#include "teskal.h"

namespace {

pro_net* as_net(void* handle) { return static_cast<pro_net*>(static_cast<abstract_object*>(handle)); }
pro_node* as_node(void* handle) { return static_cast<pro_node*>(static_cast<abstract_object*>(handle)); }
void* as_handle(abstract_object* object) { return object; }

// A node array as an array of node handles: each element is the address of its node.
void* const* as_handles(node_span nodes) { return static_cast<void* const*>(nodes.storage()); }

}  // namespace

void TESKAL_write_net(void* net, const std::string& file, const std::string& format) {
  as_net(net)->write_fname(file, format);
}

void TESKAL_write_net(void* net, FILE* out, const std::string& format) {
  as_net(net)->write_file(out, format);
  check_written_stream(out);
}

void TESKAL_print_statistics(void* net, TESKAL_print_callback print) { as_net(net)->print_statistics(print); }

unsigned TESKAL_get_number_of_places(void* net) { return as_net(net)->get_number_of_places(); }
unsigned TESKAL_get_number_of_transitons(void* net) { return as_net(net)->get_number_of_transitions(); }
void* const* TESKAL_get_places(void* net) { return as_handles(as_net(net)->get_places()); }
void* const* TESKAL_get_transitons(void* net) { return as_handles(as_net(net)->get_transitions()); }
bool TESKAL_is_well_formed(void* net) { return as_net(net)->is_well_formed(); }
void TESKAL_clean_up(void* net) { as_net(net)->clean_up(true); }

unsigned TESKAL_get_preset_size(void* node) { return as_node(node)->preset_numit(); }
unsigned TESKAL_get_postset_size(void* node) { return as_node(node)->postset_numit(); }
void* const* TESKAL_get_preset(void* node) { return as_handles(as_node(node)->preset_items()); }
void* const* TESKAL_get_postset(void* node) { return as_handles(as_node(node)->postset_items()); }

void* TESKAL_new_ll_place(const char* name, unsigned number, unsigned preset_capacity, unsigned postset_capacity) {
  return as_handle(new place(name, number, preset_capacity, postset_capacity));
}

void* TESKAL_new_ll_transition(const char* name, unsigned number, unsigned preset_capacity, unsigned postset_capacity) {
  return as_handle(new transition(name, number, preset_capacity, postset_capacity));
}
