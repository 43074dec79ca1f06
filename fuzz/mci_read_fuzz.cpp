// Fuzz target of the prefix-file reader. Every input is read from memory, as from a file (whose
// size is known) and as from a pipe (whose size is not), into a low-level prefix and into an STG
// prefix (whose signals are then rebuilt), through the reading that returns its error instead of
// ending the process. A file that reads must give a sound prefix, and writing it must give a
// file that reads back. When the names of the places and of the transitions are distinct, the
// bytes also settle: writing, reading and writing again gives the same bytes from the second
// writing on. (The first may differ: a file can give a cut-off's transition other arcs than its
// own postset, or hold conditions of cut-offs that have consumers.)
//
// Messages go to stderr; for long runs pass -close_fd_mask=2.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>

#include "unfold/ll_prefix.h"
#include "unfold/stg_prefix.h"

namespace {

// The bytes as a stream that cannot be sought, as a pipe.
struct unsized_bytes {
  const std::string* bytes;
  size_t at;
};
ssize_t read_unsized(void* cookie, char* buf, size_t size) {
  unsized_bytes* s = static_cast<unsized_bytes*>(cookie);
  size_t n = std::min(size, s->bytes->size() - s->at);
  s->bytes->copy(buf, n, s->at);
  s->at += n;
  return ssize_t(n);
}

// Reads the bytes into a new prefix, from a stream whose size is known (as a file's) or not;
// null when the reader refused them.
template <class P>
std::unique_ptr<P> read_bytes(const std::string& bytes, bool sized) {
  unsized_bytes cookie{&bytes, 0};
  FILE* in;
  if (!sized)
    in = fopencookie(&cookie, "r", cookie_io_functions_t{read_unsized, nullptr, nullptr, nullptr});
  else if (bytes.empty())
    in = fopen("/dev/null", "rb");
  else
    in = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!in) abort();
  auto p = std::make_unique<P>(nullptr);
  const bool ok = read_mci_prefix(*p, in, "input").empty();
  fclose(in);
  if (!ok) return nullptr;
  if (!p->pro_net::is_well_formed() || !p->original_net) abort();
  if constexpr (std::is_same_v<P, STGPrefix>) p->parse_signals();
  return p;
}

template <class P>
std::string written(const P& prefix) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  if (!out) abort();
  prefix.writeMCI(out);
  fclose(out);
  std::string s(buf, len);
  free(buf);
  return s;
}

template <class N>
bool distinct_names(const dyn_arr<N*>& nodes) {
  std::unordered_set<std::string> seen;
  for (N* n : nodes)
    if (!seen.insert(n->name).second) return false;
  return true;
}

template <class P>
void check(const std::string& data) {
  std::unique_ptr<P> first = read_bytes<P>(data, true);
  // Without the size the reader has less to go by: it takes every file it takes with the size,
  // and reads the same prefix.
  std::unique_ptr<P> streamed = read_bytes<P>(data, false);
  if (!first) return;
  if (!streamed || written(*streamed) != written(*first)) {
    fprintf(stderr, "a file reads differently without its size\n");
    abort();
  }
  const bool settles = distinct_names(first->original_net->places) && distinct_names(first->original_net->transitions);
  std::string bytes = written(*first);
  std::string previous;
  for (int round = 1; round <= 2; ++round) {
    std::unique_ptr<P> again = read_bytes<P>(bytes, true);
    if (!again) {
      fprintf(stderr, "a written prefix file does not read back\n");
      abort();
    }
    previous = bytes;
    bytes = written(*again);
  }
  if (settles && bytes != previous) {
    fprintf(stderr, "a written prefix file reads back differently\n");
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  check<LLMCIProcess<event, LLNet>>(input);
  check<STGPrefix>(input);
  return 0;
}
