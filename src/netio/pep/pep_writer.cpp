// The PEP low-level net writer: header, place and transition records laid out by node rank,
// then the arcs grouped by transition. Records are numbered by position and arcs by node number,
// so the net must be numbered by position (as sorting and dead-node removal leave it).
#include <cstdio>
#include <string>

#include "core/error.h"
#include "net/ll_net.h"
#include "net/node_prefetch.h"
#include "net/node_ranks.h"
#include "netio/text_writer.h"

namespace {

// A PEP name stands between double quotes on one line: it cannot hold a double quote or a line
// end, and the C text of a record cannot hold a NUL.
bool pep_writable(const std::string& name) {
  for (char c : name)
    if (c == '"' || c == '\r' || c == '\n' || c == '\0') return false;
  return true;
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
  for (unsigned i = 0; i < nodes.size(); ++i) {
    prefetch_ahead(nodes, i, node_prefetch::NAME);
    if (!pep_writable(nodes[i]->name)) {
      Error(pep_unwritable_name(nodes[i]->name));
      return false;
    }
  }
  return true;
}

// Id, quoted name, position and fields of one record, and the line feed: fields is the number
// of bytes the fields may take, and put_fields writes them from a pointer and returns the end.
// The name goes in on its own, as it may be longer than the writer's buffer.
template <class Fields>
void write_record(text_writer& out, unsigned position, const std::string& name, unsigned rank, size_t fields,
                  Fields put_fields) {
  char* o = text_writer::decimal(out.room(10 + 1), position);
  *o++ = '"';
  out.commit(o);
  out.put(name);
  o = out.room(1 + 10 + 1 + 10 + fields + 1);
  *o++ = '"';
  o = text_writer::decimal(o, 20 + 60 * (position - 1));
  *o++ = '@';
  o = text_writer::decimal(o, 70 * rank);
  o = put_fields(o);
  *o++ = '\n';
  out.commit(o);
}

// "first" sep "second" and the line feed.
void write_arc(text_writer& out, unsigned first, char sep, unsigned second) {
  char* o = text_writer::decimal(out.room(2 * 10 + 2), first);
  *o++ = sep;
  o = text_writer::decimal(o, second);
  *o++ = '\n';
  out.commit(o);
}

}  // namespace

void LLNet::write_llnet(FILE* stream) const {
  // A name the format cannot hold would give a file that reads back as another net (or not at
  // all): nothing is written then.
  if (!all_writable(places) || !all_writable(transitions)) return;

  const net_arc_index arcs(places, transitions);
  dyn_arr<unsigned> place_rank, transition_rank;
  ::compute_node_ranks(arcs, place_rank, transition_rank);

  text_writer out(stream);
  out.put("PEP\nPTNet\nFORMAT_N\n");
  out.put("PL\n");
  for (unsigned i = 0; i < places.size(); ++i) {
    prefetch_ahead(places, i, node_prefetch::NAME);
    const place* p = places[i];
    // "M" and "m" with their counts, and "e" or "x".
    write_record(out, i + 1, p->name, place_rank[p->number - 1], 2 * 11 + 1, [p](char* o) {
      if (p->initial_marking.size()) {
        *o++ = 'M';
        o = text_writer::decimal(o, p->initial_marking.size());
      }
      if (p->current_marking.size()) {
        *o++ = 'm';
        o = text_writer::decimal(o, p->current_marking.size());
      }
      if (p->entry_exit == 0)
        *o++ = 'e';
      else if (p->entry_exit == 2)
        *o++ = 'x';
      return o;
    });
  }
  out.put("TR\n");
  for (unsigned j = 0; j < transitions.size(); ++j) {
    prefetch_ahead(transitions, j, node_prefetch::NAME);
    const transition* t = transitions[j];
    write_record(out, j + 1, t->name, transition_rank[t->number - 1], 0, [](char* o) { return o; });
  }
  out.put("TP\n");
  for (unsigned j = 0; j < transitions.size(); ++j)
    for (const unsigned* p = arcs.transition_post.begin(j); p != arcs.transition_post.end(j); ++p)
      write_arc(out, j + 1, '<', *p + 1);
  out.put("PT\n");
  for (unsigned j = 0; j < transitions.size(); ++j)
    for (const unsigned* p = arcs.transition_pre.begin(j); p != arcs.transition_pre.end(j); ++p)
      write_arc(out, *p + 1, '>', j + 1);
  out.flush();
  check_written_stream(stream);
}
