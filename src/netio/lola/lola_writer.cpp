// The LoLA net writer: all places in one safe place declaration, the initial marking, and one
// declaration per transition with the places it consumes and produces (arc weight 1 each).
#include <cstdio>

#include "net/ll_net.h"

namespace {

// A place inside a list: " <number>", or a line feed, a tab and the name.
void write_place(FILE* out, const place* p, bool numbers) {
  if (numbers) {
    fprintf(out, " %u", p->number);
  } else {
    fputs("\n\t", out);
    fwrite(p->name.data(), 1, p->name.size(), out);
  }
}

void write_arcs(FILE* out, const dyn_arr<place*>& arcs, bool numbers) {
  for (unsigned k = 0; k < arcs.size(); ++k) {
    if (k) fputc(',', out);
    write_place(out, arcs[k], numbers);
    fputs(" : 1", out);
  }
}

}  // namespace

void LLNet::write_lola(FILE* out, bool numbers) const {
  fputs("PLACE SAFE:", out);
  for (unsigned i = 0; i < places.size(); ++i) {
    if (i) fputc(',', out);
    write_place(out, places[i], numbers);
  }
  fputs(";\n", out);

  // Each marked place with its real token count, so that an unsafe initial marking is not
  // silently written as a safe one.
  fputs("\nMARKING", out);
  unsigned k = 0;
  for (const place* p : places) {
    unsigned tokens = p->initial_marking.size();
    if (!tokens) continue;
    if (k++) fputc(',', out);
    write_place(out, p, numbers);
    fprintf(out, " : %u", tokens);
  }
  fputs(";\n", out);

  for (const transition* t : transitions) {
    fputs("\nTRANSITION ", out);
    if (numbers)
      fprintf(out, "%u", t->number);
    else
      fwrite(t->name.data(), 1, t->name.size(), out);
    fputs("\nCONSUME", out);
    write_arcs(out, t->preset, numbers);
    fputs(";\nPRODUCE", out);
    write_arcs(out, t->postset, numbers);
    fputs(";\n", out);
  }
  check_written_stream(out);
}
