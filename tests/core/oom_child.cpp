// Child program for the memory-overflow tests, built without sanitizers: it starts the library,
// limits its address space and then exhausts memory in the way its argument names.
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/dyn_arr.h"
#include "teskal.h"

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "new";
  TESKAL_init();
  rlimit lim{size_t(512) << 20, size_t(512) << 20};
  setrlimit(RLIMIT_AS, &lim);
  if (!strcmp(mode, "new")) {
    std::vector<char*> blocks;
    for (;;) {
      char* p = new char[1 << 20];
      memset(p, 1, 1 << 20);
      blocks.push_back(p);
    }
  } else if (!strcmp(mode, "dyn_arr")) {
    dyn_arr<unsigned long> a;
    for (;;) a.append(1);
  }
  TESKAL_done();
  return 0;
}
