#include "core/stream_text.h"

#include <sys/stat.h>

size_t stream_size_left(FILE* in) {
  struct stat st;
  const long at = ftell(in);
  if (fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode) || at < 0 || st.st_size <= at) return 0;
  return size_t(st.st_size - at);
}

std::string read_stream_text(FILE* in, size_t expected) {
  // Room for one byte beyond the guess, so that a file of the size guessed ends in the first
  // read; a longer one doubles the room as it goes.
  std::string text(expected + 1, '\0');
  size_t got = 0;
  for (;;) {
    const size_t want = text.size() - got;
    const size_t n = fread(text.data() + got, 1, want, in);
    got += n;
    if (n < want) break;  // the end of the stream, or a read that failed
    text.resize(2 * text.size() + 65536);
  }
  text.resize(got);
  return text;
}
