// Writing test nets to files in tests of the net writers: the bytes a net gives in a format,
// and the small example net of the writers' documentation. Nets built here belong to the caller.
#pragma once

#include <string>

#include "net/ll_net_builder.h"
#include "support/proc.h"

// Writes the net to a file through write_fname and returns the file's bytes.
inline std::string written(const LLNet& net, const std::string& format) {
  temp_dir dir;
  std::string file = dir.file("net." + format);
  net.write_fname(file, format);
  return read_file(file);
}

// Places p1 (one initial token) and p2, transition t1 from p1 to p2.
inline void build_example(LLNet& net) {
  place *p1 = add_ll_place(net, "p1", 1), *p2 = add_ll_place(net, "p2");
  add_ll_transition(net, "t1", {p1}, {p2});
}
