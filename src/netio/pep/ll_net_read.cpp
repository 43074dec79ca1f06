// LLNet's PEP reader: the low-level read, then the sort when this read went well.
#include "net/ll_net.h"
#include "netio/pep/pep_read.h"

void LLNet::read_llnet(const std::string& file) {
  if (read_pep_ll(this, file)) sort_nodes();
}
