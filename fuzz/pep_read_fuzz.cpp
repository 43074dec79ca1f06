// Fuzz target of the PEP net reader. Every input is read as a file in low-level mode and in
// high-level mode (the high-level grammar with low-level nodes). A low-level read that succeeds
// must give a structurally sound net; when its names are distinct and writable, writing it, reading
// that and writing again must give the same bytes.
//
// The error level is process-wide and only rises, so after the first bad input it stays at 2; the
// reader judges its success by its own read, so every input is still read, sorted and checked.
// Messages go to stderr; for long runs pass -close_fd_mask=2.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>

#include "net/ll_net.h"
#include "netio/pep/pep_read.h"

namespace {

std::string input_path;

void remove_input() { unlink(input_path.c_str()); }

// The file every input is written to, made once per process.
const std::string& input_file() {
  if (input_path.empty()) {
    const char* dir = getenv("TMPDIR");
    std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/pep_read_fuzz-XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) abort();
    close(fd);
    input_path = tmpl;
    atexit(remove_input);
  }
  return input_path;
}

void write_input(const uint8_t* data, size_t size) {
  FILE* f = fopen(input_file().c_str(), "wb");
  if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0) abort();
}

// Reads the input file into net as LLNet::read_llnet does, telling whether the read went well.
bool read_ll(LLNet& net) {
  bool ok = read_pep_ll(&net, input_file());
  if (ok) net.sort_nodes();
  return ok;
}

template <class N>
bool distinct_writable_names(const dyn_arr<N*>& nodes) {
  std::unordered_set<std::string> seen;
  for (N* n : nodes)
    if (n->name.find_first_of(std::string("\"\r\n\0", 4)) != std::string::npos || !seen.insert(n->name).second)
      return false;
  return true;
}

std::string written(const LLNet& net) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  if (!out) abort();
  net.write_llnet(out);
  fclose(out);
  std::string s(buf, len);
  free(buf);
  return s;
}

void check_round_trip(const LLNet& net) {
  if (!distinct_writable_names(net.places) || !distinct_writable_names(net.transitions)) return;
  const std::string first = written(net);
  write_input(reinterpret_cast<const uint8_t*>(first.data()), first.size());
  LLNet again;
  if (!read_ll(again)) {
    fprintf(stderr, "a written net does not read back:\n%s", first.c_str());
    abort();
  }
  if (written(again) != first) {
    fprintf(stderr, "a written net reads back differently:\n%s", first.c_str());
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  write_input(data, size);
  {
    LLNet net;
    if (read_ll(net)) {
      if (!net.pro_net::is_well_formed()) abort();
      check_round_trip(net);
    }
  }
  write_input(data, size);
  {
    LLNet net;
    const std::string& file = input_file();
    read_pep_file(file, [&](FILE* in) { return std::make_unique<peplexer>(&net, SCAN_HL, file, in); });
  }
  return 0;
}
