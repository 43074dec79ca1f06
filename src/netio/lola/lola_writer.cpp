// The LoLA net writer: all places in one safe place declaration, the initial marking, and one
// declaration per transition with the places it consumes and produces (arc weight 1 each).
#include <cstdio>

#include "net/ll_net.h"
#include "net/node_prefetch.h"
#include "netio/text_writer.h"

namespace {

// A place inside a list: " <number>", or a line feed, a tab and the name.
void write_place(text_writer& out, const place* p, bool numbers) {
  if (numbers) {
    out.put(' ');
    out.put_number(p->number);
  } else {
    out.put("\n\t");
    out.put(p->name);
  }
}

void write_arcs(text_writer& out, const dyn_arr<place*>& arcs, bool numbers) {
  for (unsigned k = 0; k < arcs.size(); ++k) {
    if (k) out.put(',');
    write_place(out, arcs[k], numbers);
    out.put(" : 1");
  }
}

}  // namespace

void LLNet::write_lola(FILE* stream, bool numbers) const {
  text_writer out(stream);
  out.put("PLACE SAFE:");
  for (unsigned i = 0; i < places.size(); ++i) {
    prefetch_ahead(places, i, numbers ? 0u : unsigned(node_prefetch::NAME));
    if (i) out.put(',');
    write_place(out, places[i], numbers);
  }
  out.put(";\n");

  // Each marked place with its real token count, so that an unsafe initial marking is not
  // silently written as a safe one.
  out.put("\nMARKING");
  unsigned k = 0;
  for (unsigned i = 0; i < places.size(); ++i) {
    prefetch_ahead(places, i, 0);
    const place* p = places[i];
    unsigned tokens = p->initial_marking.size();
    if (!tokens) continue;
    if (k++) out.put(',');
    write_place(out, p, numbers);
    out.put(" : ");
    out.put_number(tokens);
  }
  out.put(";\n");

  for (unsigned j = 0; j < transitions.size(); ++j) {
    prefetch_ahead(transitions, j, node_prefetch::ARRAYS | node_prefetch::ENDS | (numbers ? 0u : unsigned(node_prefetch::NAME)));
    const transition* t = transitions[j];
    out.put("\nTRANSITION ");
    if (numbers)
      out.put_number(t->number);
    else
      out.put(t->name);
    out.put("\nCONSUME");
    write_arcs(out, t->preset, numbers);
    out.put(";\nPRODUCE");
    write_arcs(out, t->postset, numbers);
    out.put(";\n");
  }
  out.flush();
  check_written_stream(stream);
}
