// The PEP low-level net writer: header, place and transition records laid out by node rank,
// then the arcs grouped by transition. Records are numbered by position and arcs by node number,
// so the net must be numbered by position (as sorting and dead-node removal leave it).
#include <cstdio>
#include <string>

#include "core/error.h"
#include "net/ll_net.h"

namespace {

// A PEP name stands between double quotes on one line: it cannot hold a double quote or a line
// end, and the C text of a record cannot hold a NUL.
bool pep_writable(const std::string& name) {
  return name.find_first_of(std::string("\"\r\n\0", 4)) == std::string::npos;
}

std::string pep_unwritable_name(const std::string& name) {
  std::string shown;
  for (char c : name) {
    if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return "the name " + shown + " cannot be written to a PEP file: it holds a double quote or a line end";
}

template <class N>
bool all_writable(const dyn_arr<N*>& nodes) {
  for (N* n : nodes)
    if (!pep_writable(n->name)) {
      Error(pep_unwritable_name(n->name));
      return false;
    }
  return true;
}

// Id, quoted name and position of one record, without the line feed.
void write_record_head(FILE* out, unsigned position, const std::string& name, unsigned rank) {
  fprintf(out, "%u\"", position);
  fwrite(name.data(), 1, name.size(), out);
  fprintf(out, "\"%u@%u", 20 + 60 * (position - 1), 70 * rank);
}

}  // namespace

void LLNet::write_llnet(FILE* out) const {
  // A name the format cannot hold would give a file that reads back as another net (or not at
  // all): nothing is written then.
  if (!all_writable(places) || !all_writable(transitions)) return;

  dyn_arr<unsigned> place_rank, transition_rank;
  compute_node_ranks(place_rank, transition_rank);

  fputs("PEP\nPTNet\nFORMAT_N\n", out);
  fputs("PL\n", out);
  for (unsigned i = 0; i < places.size(); ++i) {
    const place* p = places[i];
    write_record_head(out, i + 1, p->name, place_rank[p->number - 1]);
    if (p->initial_marking.size()) fprintf(out, "M%u", p->initial_marking.size());
    if (p->current_marking.size()) fprintf(out, "m%u", p->current_marking.size());
    if (p->entry_exit == 0)
      fputc('e', out);
    else if (p->entry_exit == 2)
      fputc('x', out);
    fputc('\n', out);
  }
  fputs("TR\n", out);
  for (unsigned j = 0; j < transitions.size(); ++j) {
    const transition* t = transitions[j];
    write_record_head(out, j + 1, t->name, transition_rank[t->number - 1]);
    fputc('\n', out);
  }
  fputs("TP\n", out);
  for (unsigned j = 0; j < transitions.size(); ++j)
    for (const place* p : transitions[j]->postset) fprintf(out, "%u<%u\n", j + 1, p->number);
  fputs("PT\n", out);
  for (unsigned j = 0; j < transitions.size(); ++j)
    for (const place* p : transitions[j]->preset) fprintf(out, "%u>%u\n", p->number, j + 1);
  check_written_stream(out);
}
