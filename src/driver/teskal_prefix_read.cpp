// The library's readers of prefix files: a new prefix without a net, filled from the file (the
// prefix makes its net and owns it). A file that cannot be read ends the process.
#include "core/error.h"
#include "teskal.h"
#include "unfold/ll_prefix.h"
#include "unfold/stg_prefix.h"

void* TESKAL_read_ll_prefix(const char* file) {
  LLMCIProcess<event, LLNet>* prefix = new LLMCIProcess<event, LLNet>(nullptr);
  prefix->readMCI(file ? file : "");
  return static_cast<abstract_object*>(prefix);
}

void* TESKAL_read_stg_prefix(const char* file) {
  STGPrefix* prefix = new STGPrefix(nullptr);
  prefix->readMCI(file ? file : "");
  if (error_level(0) < 2) prefix->parse_signals();
  return static_cast<abstract_object*>(prefix);
}
