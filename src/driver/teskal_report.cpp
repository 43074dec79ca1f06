// The reporting, release and processor-count functions of the library interface: thin
// forwarders to the process-wide levels and message output.
#include <unistd.h>

#include "core/error.h"
#include "driver/shared_nets.h"
#include "net/nnl_entity.h"
#include "teskal.h"

unsigned TESKAL_error_level(int level) { return error_level(static_cast<unsigned>(level)); }

unsigned TESKAL_error(const std::string& text) {
  print_message(stderr, "\nError: %s\n", text.c_str());
  return error_level(2);
}

unsigned TESKAL_warning(const std::string& text) {
  print_message(stderr, "\nWarning: %s\n", text.c_str());
  return error_level(1);
}

int TESKAL_verbosity_level(int level) { return verbosity_level(level); }

void TESKAL_free_memory(void* handle) { release_handle(static_cast<abstract_object*>(handle)); }

static_assert(_SC_NPROCESSORS_CONF == 83, "the configured-processor query of sysconf");

int TESKAL_number_of_processors() { return static_cast<int>(sysconf(_SC_NPROCESSORS_CONF)); }
