// Capturing what a writer puts on a FILE*: runs write(f) on an in-memory stream and hands back the text;
// and counting what a text holds.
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

// How many times what occurs in text, overlapping occurrences included.
inline unsigned occurrences(const std::string& text, const std::string& what) {
  unsigned n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}
