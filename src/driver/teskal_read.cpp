// The library's net readers and transformations on net handles: thin forwarders to the net
// classes. A handle is the address of the object as an abstract_object.
#include "net/ll_net.h"
#include "teskal.h"

void* TESKAL_read_ll_net(const char* file) {
  LLNet* net = new LLNet();
  net->read_llnet(file ? file : "");
  return static_cast<abstract_object*>(net);
}

void TESKAL_replicate_places(void* net) {
  static_cast<pro_net*>(static_cast<abstract_object*>(net))->replicate_read_places();
}
