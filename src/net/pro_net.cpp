/*
 * Writes a net to a named file with error reporting, and answers two queries on the net's node
 * arrays.
 */
#include "net/pro_net.h"

#include "core/error.h"
#include "core/messages.h"

void pro_net::write_fname(const std::string& file, const std::string& format) const {
  FILE* f = fopen(file.c_str(), "wb");
  if (!f) {
    Error(cannot_open_file_outp(file));
    return;
  }
  write_file(f, format);
  // A flush failure is reported here, so a failing fclose adds an error only when none was
  // reported yet.
  bool ok = check_written_stream(f);
  if (fclose(f) != 0 && ok) Error(write_error());
}

bool check_written_stream(FILE* out) {
  if (fflush(out) == 0 && !ferror(out)) return true;
  Error(write_error());
  clearerr(out);
  return false;
}

bool pro_net::is_place_node(const pro_node* node) const {
  unsigned n = node->number;
  // The number must be in range, and the place stored at that position must be this very node.
  return n >= 1 && n <= get_number_of_places() && get_places()[n - 1] == node;
}

unsigned pro_net::compute_maxTpreset() const {
  unsigned m = 0;
  node_span tr = get_transitions();
  for (pro_node* t : tr)
    if (t->preset_numit() > m) m = t->preset_numit();
  return m;
}
