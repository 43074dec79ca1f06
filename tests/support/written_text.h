// Capturing what a writer puts on a FILE*: runs write(f) on an in-memory stream and hands back the text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

template <class F>
std::string written_text(F&& write) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  write(f);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}
