// Library start-up and shut-down.
#include <new>

#include "core/error.h"
#include "core/tmp_file.h"
#include "driver/shared_nets.h"
#include "platform/sis/sis.h"
#include "teskal.h"

void TESKAL_init() {
  // One reserve at a time: a second start keeps the reserve of the first.
  if (!memory_pool.load()) {
    void* fresh = malloc(8192);
    void* none = nullptr;
    if (!memory_pool.compare_exchange_strong(none, fresh)) free(fresh);
  }
  std::set_new_handler(NewHandler);
  define_cube_size(64);
  init_sis(nullptr);
}

void TESKAL_done() {
  end_sis();
  sf_cleanup();
  sm_cleanup();
  undefine_cube_size();
  if (void* reserve = memory_pool.load()) {
    free(reserve);
    memory_pool.store(nullptr);
  }
  release_client_nets();
  cleanup_tmp_files();
}
