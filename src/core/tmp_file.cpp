/*
 * Creates temporary files with mkstemp, records each name in one function-local list shared by the
 * whole process, and later removes every recorded file and empties the list; tmp_file_names
 * exposes that list read-only. A name is recorded only once its stream has opened.
 */
#include "core/tmp_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/error.h"

namespace {
std::vector<std::string>& file_names() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

const std::vector<std::string>& tmp_file_names() { return file_names(); }

FILE* create_tmp_file() {
  const char* dir = getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/teskal-XXXXXX";
  // mkstemp replaces the six X's in place and opens the file exclusively, so name then holds the
  // file's real path.
  int fd = mkstemp(name.data());
  FILE* f = fd >= 0 ? fdopen(fd, "w+") : nullptr;
  if (!f) {
    if (fd >= 0) {
      close(fd);
      remove(name.c_str());
    }
    Error("failed to create a temporary file (" + name + ")");
    return nullptr;
  }
  file_names().push_back(name);
  return f;
}

void cleanup_tmp_files() {
  for (const std::string& name : file_names()) {
    if (remove(name.c_str()) == 0) continue;
    const char* reason;
    switch (errno) {
      case EACCES: reason = "the file is either read-only or open"; break;
      case ENOENT: reason = "the file name or path was not found, or the path specifies a directory"; break;
      default: reason = "the reason is unknown";
    }
    Warning("Failed to delete a temporary file " + name + ": " + reason);
  }
  file_names().clear();
}
