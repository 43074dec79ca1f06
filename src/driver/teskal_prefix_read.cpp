// The library's readers of prefix files: a new prefix without a net, filled from the file. The
// net made for it is shared (driver/shared_nets.h): the prefix holds it, and so do the merged
// processes made from the prefix. A file that cannot be read ends the process.
#include "driver/shared_nets.h"
#include "teskal.h"
#include "unfold/ll_prefix.h"
#include "unfold/stg_prefix.h"

namespace {

// The prefix, handed out with the net its reading made, which it no longer owns alone.
template <class P>
void* read_prefix(P* prefix) {
  share_new_net(prefix, prefix->own_net.release());
  return static_cast<abstract_object*>(prefix);
}

}  // namespace

void* TESKAL_read_ll_prefix(const char* file) {
  auto* prefix = new LLMCIProcess<event, LLNet>(nullptr);
  prefix->readMCI(file ? file : "");
  return read_prefix(prefix);
}

void* TESKAL_read_stg_prefix(const char* file) {
  STGPrefix* prefix = new STGPrefix(nullptr);
  prefix->read_fname(file ? file : "", "");  // readMCI, then parse_signals
  return read_prefix(prefix);
}
