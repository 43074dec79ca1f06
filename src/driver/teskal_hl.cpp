// The library interface to high-level nets: the reader.
#include "netio/hl/hl_net.h"
#include "teskal.h"

void* TESKAL_read_hl_net(const char* file) {
  HLNet* net = new HLNet();
  net->read_hlnet(file ? file : "");
  return static_cast<abstract_object*>(net);
}
