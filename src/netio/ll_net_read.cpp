// Stand-in for the PEP low-level net reader while that reader is not part of the library: every
// read is reported as a failure, so that no caller mistakes an empty net for a read one.
#include "core/error.h"
#include "net/ll_net.h"

void LLNet::read_llnet(const std::string& file) { Error("reading PEP net files is not available: " + file); }
