// Fuzz target of the ".mp" reader. Every input is read as a file into a low-level and into an STG
// merged process. Whatever the outcome, the merged process must have a net and stand every later
// use (writing, drawing, statistics, the per-place lists). A read that succeeds must give a
// structurally sound merged process and net, and writing it, reading that and writing again must
// give the same bytes.
//
// The error level is process-wide and only rises; this harness alone sets it back to 0 before each
// read so that every read is judged by its own outcome. Messages go to stderr; for long runs pass
// -close_fd_mask=2.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/error.h"
#include "mproc/merged_process.h"

namespace {

std::string input_path, drawing_path;

void remove_files() {
  unlink(input_path.c_str());
  unlink(drawing_path.c_str());
}

std::string temp_file(const char* stem) {
  const char* dir = getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/" + stem + "-XXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) abort();
  close(fd);
  return tmpl;
}

void write_input(const std::string& text) {
  FILE* f = fopen(input_path.c_str(), "wb");
  if (!f || fwrite(text.data(), 1, text.size(), f) != text.size() || fclose(f) != 0) abort();
}

template <class MP>
std::string written(const MP& mp) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  if (!out) abort();
  mp.writeMP(out);
  fclose(out);
  std::string s(buf, len);
  free(buf);
  return s;
}

// Reads the input file; true when the read reported nothing.
template <class MP>
bool read(MP& mp) {
  err_lev.store(0);
  mp.readMP(input_path);
  return error_level(0) == 0;
}

void ignore(const char*) {}

template <class MP>
void check(const std::string& text) {
  write_input(text);
  MP mp;
  bool ok = read(mp);
  std::unique_ptr<typename MP::NET> net(mp.get_original_net());
  if (!net) abort();
  if (!ok && (mp.get_number_of_places() || mp.get_number_of_transitions() || net->places.size())) abort();
  mp.print_statistics(ignore);
  mp.write_dot(drawing_path, dot_options());
  dyn_arr<dyn_arr<typename MP::CONDITION*>*> lists;
  mp.find_place_instances(lists, false);
  for (auto* l : lists) delete l;
  delete mp.get_non_postcutoffs();
  const std::string first = written(mp);
  if (!ok) return;
  if (!mp.pro_net::is_well_formed() || !net->pro_net::is_well_formed()) abort();
  write_input(first);
  MP again;
  bool back = read(again);
  std::unique_ptr<typename MP::NET> again_net(again.get_original_net());
  if (!back || written(again) != first) {
    fprintf(stderr, "a written merged process reads back differently:\n%s", first.c_str());
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (input_path.empty()) {
    input_path = temp_file("mp_read_fuzz");
    drawing_path = temp_file("mp_read_fuzz_dot");
    atexit(remove_files);
  }
  std::string text(reinterpret_cast<const char*>(data), size);
  check<ll_merged_process>(text);
  check<stg_merged_process>(text);
  return 0;
}
