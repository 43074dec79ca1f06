/*
 * Writes a forest of set tries to a text file as numbered trees with their node counts and
 * weights, each null root printed as an empty tree.
 */
#include "unfold/set_forest.h"

#include "core/error.h"
#include "core/messages.h"
#include "net/pro_net.h"

void print_set_forest(const std::string& file, const dyn_arr<index_set_tree*>& roots) {
  FILE* f = fopen(file.c_str(), "w");
  if (!f) {
    Warning(cannot_open_file_outp(file));
    return;
  }
  for (unsigned i = 0; i < roots.size(); ++i) {
    const index_set_tree* r = roots[i];
    if (!r) {
      // A null slot still gets its number, so tree numbers keep matching slot positions.
      fprintf(f, "\n\nTree %u: nodes=0, weight=0, unoptimised weight=0\n()", i + 1);
      continue;
    }
    fprintf(f, "\n\nTree %u: nodes=%u, weight=%u, unoptimised weight=%u", i + 1, r->node_count(), r->weight(),
            r->weight_unoptimised(0));
    r->print(f, 0);
  }
  bool ok = check_written_stream(f);
  // A failing fclose raises an Error only when the stream check before it passed.
  if (fclose(f) != 0 && ok) Error(write_error());
}
